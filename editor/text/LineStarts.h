#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Where each line of the document starts, how long it is and how long its
// end-of-line sequence is.
//
// Invariant (check()): line 0 starts at 0; each line starts where the one
// before it ends; every line but the last ends with an end-of-line sequence of
// one or two characters inside its length, the last with none; the lengths add
// up to the text's length. The stored arrays, the gap, the pending shift and
// the samples describe exactly that table.
//
// Starts sit in one flat array with one pending shift ("from line stepLine on,
// add stepDelta"), so an edit that keeps the line count costs O(1) plus the
// distance the shift point moves, and a lookup is a binary search. Lengths and
// end-of-line lengths share a second array. Both, and one more column the
// owner keeps per line (the companion, given at construction), share one gap
// of unused cells kept where lines were last added or removed: lines
// [0, gapAt) sit at their index, lines from gapAt on gapLength cells further.
// Adding or removing lines moves only the cells between the gap and the edit.
// Every 64th stored start is sampled (whatever a gap cell holds): a small array
// that stays in cache narrows a lookup to one run of 64 starts; only the cells
// moved or rewritten are sampled again.
class LineStarts
{
public:
    // One line of a split text: its length, end-of-line sequence included.
    struct Split {
        int32_t length;
        int32_t delimiter;
    };
    // Splits [a b] (one text in two runs) into lines: each ends after CR LF, a
    // lone CR or a lone LF; the part after the last end follows with delimiter
    // 0, so n line ends give n + 1 entries.
    static std::vector<Split> split(std::span<const uint8_t> a, std::span<const uint8_t> b);
    static std::vector<Split> split(std::span<const char32_t> a, std::span<const char32_t> b);
    // As split for a text of `total` characters whose CR and LF are listed in
    // `lineEnds` as (index << 1) | (is CR), in text order.
    static std::vector<Split> splitAtEnds(const std::vector<uint32_t> &lineEnds, size_t total);

    // `companion` is moved with the gap; a new line's companion cell is 0.
    explicit LineStarts(std::vector<uint32_t> &companion) : column(companion) { }
    LineStarts(const LineStarts &) = delete;
    LineStarts &operator=(const LineStarts &) = delete;

    int32_t count() const { return int32_t(starts.size()) - gapLength; }
    int32_t startOf(int32_t index) const { return starts[physical(index)] + (index >= stepLine ? stepDelta : 0); }
    int32_t lengthAt(int32_t index) const { return int32_t(geometry[physical(index)] & kLengthMask); }
    int32_t delimiterAt(int32_t index) const { return int32_t(geometry[physical(index)] >> kDelimiterShift); }
    // The cell of line `index` in the arrays and in the companion.
    size_t physical(int32_t index) const { return size_t(index) + (index >= gapAt ? size_t(gapLength) : 0); }
    // Calls f(first, last) for each run of cells [first, last) that holds lines
    // [from, to): one run, or two when the gap lies inside.
    template <typename F> void forRuns(int32_t from, int32_t to, F &&f) const
    {
        if (from >= to)
            return;
        if (to <= gapAt || gapLength == 0) {
            f(size_t(from), size_t(to));
        } else if (from >= gapAt) {
            f(size_t(from + gapLength), size_t(to + gapLength));
        } else {
            f(size_t(from), size_t(gapAt));
            f(size_t(gapAt + gapLength), size_t(to + gapLength));
        }
    }
    // The line holding `offset`, on the table as it stands; -1 for an empty table.
    int32_t find(int32_t offset) const;
    // The greatest line length, in one pass over the lengths.
    int32_t greatestLength() const;

    void clear();
    // Room for `lines` lines, so that the first lines typing adds move nothing.
    void reserve(size_t lines);
    // A new last line.
    void append(int32_t start, int32_t length, int32_t delimiterLength);
    // The `n` lines `splits` gives as new last lines, the first starting at `start`.
    void append(const Split *splits, int32_t n, int32_t start);
    // Line `index` is now `length` long, its end-of-line sequence `delimiterLength`;
    // the lines after it keep their starts.
    void setGeometry(int32_t index, int32_t length, int32_t delimiterLength)
    {
        geometry[physical(index)] = pack(length, delimiterLength);
    }
    // Lays the `n` lines `splits` gives over lines [first, first + n), the
    // first starting at `start`; returns where the last one ends.
    int32_t overwrite(int32_t first, const Split *splits, int32_t n, int32_t start);
    // Inserts the `n` lines `splits` gives before line `at`, the first starting
    // at `start`; returns where the last one ends. The lines after keep their starts.
    int32_t insert(int32_t at, const Split *splits, int32_t n, int32_t start);
    // Removes lines [from, to); the lines after keep their starts.
    void erase(int32_t from, int32_t to);
    // Adds delta to the start of every line from `line` on.
    void shiftFrom(int32_t line, int32_t delta);
    // The line the gap stands before; -1 while there is no gap.
    int32_t gapLine() const { return gapLength > 0 ? gapAt : -1; }
    // Moves the gap toward line `line` (clamped to the table) by at most
    // `maxLines` lines, opening it at the table's end first when there is
    // none; true once it stands there. The lines do not change.
    bool moveGapToward(int32_t line, int32_t maxLines);

    // Empty when the invariant holds for a text of `textLength` characters,
    // else what is broken.
    std::string check(int32_t textLength) const;

private:
    // A line's length is kept in the low 30 bits of its geometry cell, its
    // end-of-line length in the top two.
    static constexpr int kDelimiterShift = 30;
    static constexpr uint32_t kLengthMask = (1u << kDelimiterShift) - 1;
    static constexpr int32_t kSampleShift = 6;
    static uint32_t pack(int32_t length, int32_t delimiterLength)
    {
        return uint32_t(length) | uint32_t(delimiterLength) << kDelimiterShift;
    }

    // Adds delta to the stored starts of lines [from, to).
    void addToStored(int32_t from, int32_t to, int32_t delta);
    // Moves the gap to line `at` and widens it to at least `lines` cells.
    void openGap(int32_t at, int32_t lines);
    void moveGap(int32_t at);
    // Gives back most of a gap that removed lines made wider than half the
    // table, so that a paste of many lines and its Undo move no cell twice.
    void narrowGap();
    // Cells a widened gap gets beyond what is asked for, an eighth of the
    // table: a multiple of the sample step, so that samples past the gap only
    // move with it.
    int32_t gapRoom() const;
    // Last index in [from, to) whose stored start is <= target, or from - 1;
    // the stored starts of [from, to) must take the same part of the shift.
    int32_t searchStored(int32_t from, int32_t to, int32_t target) const;
    // As searchStored over the cells [first, last), which hold no gap.
    int32_t searchCells(size_t first, size_t last, int32_t target) const;
    // Samples again the cells [first, last) after they changed.
    void patchSamples(size_t first, size_t last) const;

    // Per line, at cell physical(line): the stored start; the length and
    // end-of-line length. Cells [gapAt, gapAt + gapLength) belong to no line.
    std::vector<int32_t> starts;
    std::vector<uint32_t> geometry;
    std::vector<uint32_t> &column;
    int32_t gapAt = 0;
    int32_t gapLength = 0;
    int32_t stepLine = 0;
    int32_t stepDelta = 0;
    // The stored start of every 64th cell; built lazily after a new text, kept
    // up to date by every change of a cell.
    mutable std::vector<int32_t> samples;
    mutable bool samplesValid = false;
};
