#pragma once

#include "editor/text/LineRunsMaker.h"
#include "editor/text/TextLine.h"

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QVariant>
#include <QString>
#include <memory>
#include <vector>

class GapBuffer;

// A line whose symbol table an edit dropped: the record it had (an identity
// only: by the time a queued notice arrives the record may serve another line)
// and the table it held.
struct RemovedLineSymbols {
    const TextLine *line = nullptr;
    std::shared_ptr<LineSymbolTable> symbols;
};
// Key 2 of a kind-4 notice.
using TextLineList = QList<RemovedLineSymbols>;
Q_DECLARE_METATYPE(TextLineList)

// The document split into lines. Invariants after setText and after every
// replace: at least one line; line 0 starts at 0; each line starts where the
// previous one ends; every line but the last ends with its end-of-line sequence
// (CR LF, a lone CR or a lone LF; a CR directly followed by an LF is always one
// CR LF); the last line has delimiterLength 0 and may be empty; the lengths add
// up to the buffer's length.
//
// Line starts live in one flat array with one pending shift ("from line
// stepLine on, add stepDelta"), so an edit that keeps the line count costs O(1)
// plus the distance the shift point moves, and lookups are a binary search.
// Lengths and end-of-line lengths sit in a second flat array, so setText makes
// no per-line objects: a line's record (TextLine: runs, flags, context) is made
// the first time the line is asked for, in chunks that never move.
//
// The three per-line arrays share one gap of unused cells, kept where lines
// were last added or removed (as the text's own gap): lines [0, gapAt) sit at
// their index, lines from gapAt on gapLength cells further. Adding or removing
// lines moves only the cells between the gap and the edit, and the sampled
// starts that speed up lookups are addressed by cell, so only the cells moved
// or rewritten are sampled again.
//
// Colouring does not need a record either: a line the highlighter colours
// while nobody holds its record keeps what colouring left in its third cell
// (end context, block marks, "coloured"), and its runs are dropped; asking
// for the line later makes its record from that cell and its runs again
// through the LineRunsMaker (the highlighter). A line whose colouring holds
// more than that (symbols, placeholders) gets a record at once.
//
// Owner's calling order: construct, setText for each new text, then replace /
// remove / insert for each edit, each after the GapBuffer made the same edit.
// Changes are announced on the message bus with this object as type and sender:
// kind 1 line count (key 2 Count), kind 2 lines changed (key 2 first, key 3
// count), kind 3 longest line (key 2 index, -1 for none), kind 4 line symbols
// removed (key 2 TextLineList; queued when it spans more than three lines).
class LineManager
{
public:
    enum Notice { LineCountChanged = 1, LinesChanged = 2, LongestLineChanged = 3, LineSymbolsRemoved = 4 };

    LineManager(GapBuffer *storage, int32_t tabWidth);
    virtual ~LineManager() = default;

    LineManager(const LineManager &) = delete;
    LineManager &operator=(const LineManager &) = delete;

    // Rebuilds the table for the first `length` characters of the buffer.
    void setText(int32_t length);
    void clear();
    // The line, or null outside [0, Count). The record stays where it is while
    // its line exists; its geometry is current until the next edit.
    TextLine *getLine(int32_t index) const;
    void insert(int32_t offset, const QString &text) { replace(offset, 0, text); }
    void remove(int32_t offset, int32_t length) { replace(offset, length, QString()); }
    // Follows the buffer having replaced `length` characters at `offset` by `text`.
    void replace(int32_t offset, int32_t length, const QString &text);

    // The line holding a character offset. offset == TextLength + extra maps to
    // the last line; the editor passes extra 0.
    int32_t getLineNumberForOffset(int32_t offset, int32_t extra) const;

    // The line's record when it has one (geometry current, runs as they are),
    // else null; never makes one. Lines coloured without a record have no
    // symbols, placeholders, icon or fold.
    TextLine *existingLine(int32_t index) const;
    // A fresh record of the line's geometry that belongs to no line, to colour
    // into and hand to keepColouring.
    void detachedLine(int32_t index, TextLine &line) const;
    // Keeps what colouring `coloured` (a detached line of line `index`, coloured
    // with `definition`) gave: in the line's cell when that holds all of it,
    // else as the line's record. A line that has a record is coloured in place
    // instead.
    void keepColouring(int32_t index, TextLine &&coloured, const void *definition);
    // What colouring left open at the line's end, record or not; null outside the table.
    HighlightContext *endContext(int32_t index) const;
    // A syntax definition coloured the line since it was made, record or not:
    // only then does its end context say what the next line starts in.
    bool lineIsColoured(int32_t index) const;
    bool lineIsBlockStart(int32_t index) const { return index >= 0 && index < Count() && (blockMarksAt(index) & 1); }
    bool lineIsVisible(int32_t index) const { return index >= 0 && index < Count() && isVisible(index); }
    // Colouring found symbols on the line: its record holds them, or they are
    // found again from its text when asked for (the record's table is then null).
    bool lineHasSymbols(int32_t index) const;
    // A new definition: every line's symbols go (their removal announced), and
    // what lines without a record kept of their colouring is forgotten.
    void forgetColouring();
    // Who makes dropped runs again; null: such lines are painted plain until recoloured.
    void setRunsMaker(LineRunsMaker *maker) { mRunsMaker = maker; }
    LineRunsMaker *runsMaker() const { return mRunsMaker; }
    // Lines that have a record now (for measuring and tests).
    size_t recordCount() const { return size_t(slotsUsed) - freeSlots.size(); }

    int32_t Count() const { return int32_t(starts.size()) - gapLength; }
    // Line geometry without handing out the line object.
    int32_t lineOffset(int32_t index) const { return startOf(index); }
    int32_t lineLength(int32_t index) const { return lengthAt(index); }

    void rescanLenghts();
    // The longest line, or null when none is known.
    TextLine *getLongestLine() const;
    int32_t LongestLineIdx() const { return longestLineIndex; }
    void MarkAllLinesAsChanged() { NotifyLineChangedRange(0, Count()); }
    void clearDirtyLines();
    void clearLineIcons();

    int32_t TabWidth() const { return mTabwidth; }
    void setTabWidth(int32_t value);

    // What a typed Return inserts: LF on this platform.
    QString lineEnding;

    // Folding and visible rows.
    int32_t toggleLineFolding(int32_t line);
    void foldAll();
    void unfoldAll();
    void revealLine(int32_t line);
    int32_t invisibleLines();
    int32_t getNumberOfLinesNeededToView(int32_t row);
    int32_t getNumberOfVisibleLinesUpToLine(int32_t line);
    int32_t nextVisibleLine(int32_t line);
    int32_t previousVisibleLine(int32_t line);
    int32_t nextBlockEndLine(int32_t line, bool fromInside) const;
    int32_t previousBlockStartLine(int32_t line, bool fromInside) const;

protected:
    int32_t TextLength() const;
    int32_t findLineNumberForOffset(int32_t offset) const;
    int32_t getNumberOfAffectedLines(int32_t line, int32_t offset, int32_t length) const;
    // Lays lines from `firstLine` on out again starting at `offset` (lengths unchanged).
    void fixOffsets(int32_t firstLine, int32_t offset);
    void appendLine(int32_t start, int32_t length, int32_t delimiterLength);
    // Removes lines [from, to).
    void RemoveLineSlice(int32_t from, int32_t to);
    void RemoveLineSymbols(int32_t first, int32_t last);
    // Makes the lines of [startOffset, startOffset + length) at `startLine`, in
    // place of the `replacing` lines there; returns how many it made. The symbols
    // of the last `announced` replaced lines were announced as removed already.
    // `lineEnds`, when given, lists the range's CR and LF (GapBuffer::takeLoadedLineEnds)
    // so that its cells need not be read.
    int32_t createLines(int32_t startLine, int32_t startOffset, int32_t length, int32_t replacing = 0,
                        int32_t announced = 0, const std::vector<uint32_t> *lineEnds = nullptr);
    int32_t calcInvisibleLines();
    // Shows the hidden lines from `line` on unless a folded line stands right above them.
    void showLinesHiddenWithoutFold(int32_t line);

    void NotifyLineCountChanged();
    void NotifyLineChangedRange(int32_t first, int32_t count);
    void NotifyMaxLineLengthChanged(int32_t index);

    GapBuffer *TextStorage;
    int32_t longestLineIndex = -1;
    int32_t longestLineLength = 0;
    bool needsLongestRescan = false;
    int32_t currentInvisibleLines = -1;
    bool unhidLines = false; // set by showLinesHiddenWithoutFold during an edit
    QHash<int32_t, int32_t> neededCache;
    QHash<int32_t, int32_t> visibleCache;

private:
    // A line's third cell: with kRecordBit, the slot of its record; else what
    // colouring left (a context index, kColoured and the block marks), 0 for
    // nothing known.
    static constexpr uint32_t kRecordBit = 1u << 31;
    static constexpr uint32_t kContextMask = 0xFFFF;
    static constexpr uint32_t kColoured = 1u << 16;
    static constexpr uint32_t kMarkShift = 17; // bit 17 block start, bit 18 block end
    static constexpr uint32_t kSymbols = 1u << 19;
    static constexpr uint32_t kBlank = 0;
    // A line's length is kept in the low 30 bits of its geometry cell, its
    // end-of-line length in the top two.
    static constexpr int kDelimiterShift = 30;
    static constexpr uint32_t kLengthMask = (1u << kDelimiterShift) - 1;
    // Records are few (lines on screen, folded or edited ones): small chunks.
    static constexpr int kChunkShift = 8;

    // The cell of line `index` in the three per-line arrays.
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
    int32_t startOf(int32_t index) const
    {
        return starts[physical(index)] + (index >= stepLine ? stepDelta : 0);
    }
    int32_t lengthAt(int32_t index) const { return int32_t(geometry[physical(index)] & kLengthMask); }
    int32_t delimiterAt(int32_t index) const { return int32_t(geometry[physical(index)] >> kDelimiterShift); }
    static uint32_t packGeometry(int32_t length, int32_t delimiterLength)
    {
        return uint32_t(length) | uint32_t(delimiterLength) << kDelimiterShift;
    }
    // The line's record when it has one, else null; its geometry may be stale.
    TextLine *existingRecord(int32_t index) const
    {
        const uint32_t cell = cells[physical(index)];
        return (cell & kRecordBit) ? &recordAt(cell & ~kRecordBit) : nullptr;
    }
    // Bit 0 block start, bit 1 block end, record or not.
    uint32_t blockMarksAt(int32_t index) const
    {
        const uint32_t cell = cells[physical(index)];
        if (!(cell & kRecordBit))
            return (cell >> kMarkShift) & 3;
        const TextLine &l = recordAt(cell & ~kRecordBit);
        return uint32_t(l.isBlockStart) | uint32_t(l.isBlockEnd) << 1;
    }
    // The index of a context in `contexts`, added when new; -1 when the table is full.
    int32_t contextIndex(HighlightContext *context) const;
    // Blanks every cell that holds colouring, for colouring with `definition` next.
    void forgetCells(const void *definition);
    // Brings a record's geometry up to date with the table.
    void placeLine(int32_t index, TextLine &line) const;
    void setEndContext(int32_t index, HighlightContext *context);
    // The line's record, made when missing; its geometry may be stale.
    TextLine &record(int32_t index) const;
    TextLine &recordAt(uint32_t slot) const
    {
        return chunks[slot >> kChunkShift][slot & ((1u << kChunkShift) - 1)];
    }
    void releaseRecord(uint32_t slot);
    // Sets a line's length and end-of-line length, marking it dirty when its length changed.
    void setLineGeometry(int32_t index, int32_t length, int32_t delimiterLength);
    // What the folding code reads of a line without a record.
    bool isVisible(int32_t index) const
    {
        const TextLine *l = existingRecord(index);
        return !l || l->visible;
    }
    bool isBlockStartAt(int32_t index) const { return (blockMarksAt(index) & 1) != 0; }
    bool isBlockEndAt(int32_t index) const { return (blockMarksAt(index) & 2) != 0; }
    // Drops lines [from, to) from the three arrays, releasing their records.
    void eraseLines(int32_t from, int32_t to);
    // Adds delta to the start of every line from `line` on.
    void shiftFrom(int32_t line, int32_t delta);
    // Adds delta to the stored starts of lines [from, to).
    void addToStored(int32_t from, int32_t to, int32_t delta);
    void eraseStarts(int32_t from, int32_t to);
    // Moves the gap to line `at` and widens it to at least `lines` cells.
    void openGap(int32_t at, int32_t lines);
    void moveGap(int32_t at);
    // Gives back most of a gap that removed lines made wide.
    void narrowGap();
    // Cells a widened gap gets beyond what is asked for: a multiple of the
    // sample step, so that samples past the gap only move with it.
    int32_t gapRoom() const;
    void noteInsertedLine(int32_t index);
    // Makes line `index`, now `length` long and longer than the longest, the
    // longest; the longest before becomes the runner-up.
    void takeLongest(int32_t index, int32_t length);
    // Line `index` (not the longest) is now `length` long: the runner-up follows.
    void noteRunnerUp(int32_t index, int32_t length);
    // Finds the longest line again after it was removed or shortened.
    void findLongestAgain();
    void sendNotice(int kind, const QVariant &key2, const QVariant &key3 = QVariant());
    // Last index in [from, to) whose stored start is <= target, or from - 1;
    // the stored starts of [from, to) must take the same part of the shift.
    int32_t searchStored(int32_t from, int32_t to, int32_t target) const;
    // As searchStored over the cells [first, last), which hold no gap.
    int32_t searchCells(size_t first, size_t last, int32_t target) const;
    // Samples again the cells [first, last) of `starts` after they changed.
    void patchSamples(size_t first, size_t last) const;
    void startsChanged() { samplesValid = false; }

    // Per line, at cell physical(line): the stored start; the length and
    // end-of-line length; the line's record slot or what colouring left (see
    // kRecordBit). Cells [gapAt, gapAt + gapLength) belong to no line.
    std::vector<int32_t> starts;
    std::vector<uint32_t> geometry;
    mutable std::vector<uint32_t> cells;
    int32_t gapAt = 0;
    int32_t gapLength = 0;
    // The end contexts cells name, index 0 being none, and the definition
    // they were coloured with: cells made with another one are forgotten.
    mutable std::vector<HighlightContext *> contexts{nullptr};
    const void *cellsDefinition = nullptr;
    LineRunsMaker *mRunsMaker = nullptr;
    // Records in chunks of 1 << kChunkShift; released slots are reused.
    mutable std::vector<std::unique_ptr<TextLine[]>> chunks;
    mutable std::vector<uint32_t> freeSlots;
    mutable uint32_t slotsUsed = 0;
    // The stored start in every 64th cell (whatever a gap cell holds): a small
    // array that stays in cache narrows a lookup to one run of 64 starts. Built
    // lazily after a new text; kept up to date by every change of a cell.
    static constexpr int32_t kSampleShift = 6;
    mutable std::vector<int32_t> samples;
    mutable bool samplesValid = false;
    // A line at least as long as every line but the longest, or -1 when not
    // known: when the longest line is split or removed (typing makes the line
    // typed into the longest, and each Return splits it) it takes its place
    // without a pass over every line.
    int32_t runnerUpIndex = -1;
    int32_t runnerUpLength = 0;
    int32_t stepLine = 0;
    int32_t stepDelta = 0;
    int32_t mTabwidth = 0;
};
