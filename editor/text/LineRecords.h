#pragma once

#include "editor/text/TextLine.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class LineStarts;

// The per-line cells of the line table and the pool of line records they
// name. A line's cell holds either, with kRecordBit, the slot of its record
// (TextLine: runs, flags, context), or what colouring left when the line has
// no record: an end context (an index into `contexts`), kColoured, the
// block marks and the changed-line mark (kChanged, the record's isDirty); 0
// for nothing known. (Which lines hold symbols is the line table's
// LineSymbolLines.) Cells are addressed as the line
// starts place them (LineStarts::physical), the column moving with their gap.
//
// Invariant (check()): every slot in use is either free, listed once, or
// named by exactly one line's cell; a cell without a record names a known
// context, context 0 being none, and holds colouring only of a line no
// longer than kLongestLineInCell (typing on it makes its record first);
// `changedCells` counts the cells holding kChanged. Records sit in chunks that
// never move, so a record stays where it is while its line exists; released
// records are reset.
class LineRecords
{
public:
    static constexpr uint32_t kRecordBit = 1u << 31;
    static constexpr uint32_t kContextMask = 0xFFFF;
    static constexpr uint32_t kColoured = 1u << 16;
    static constexpr uint32_t kMarkShift = 17; // bit 17 block start, bit 18 block end
    static constexpr uint32_t kChanged = 1u << 19;
    static constexpr uint32_t kBlank = 0;
    // A coloured line longer than this (characters) keeps its record, runs
    // and all: a line that keeps only its cell has its runs made again when
    // it is asked for, in one call that colours the whole line (about 1-2 ms
    // at this length).
    static constexpr int32_t kLongestLineInCell = 65536;

    LineRecords() = default;
    LineRecords(const LineRecords &) = delete;
    LineRecords &operator=(const LineRecords &) = delete;

    // The column of cells, to be moved with the line starts' gap.
    std::vector<uint32_t> &column() { return cells; }
    void clear();
    // The tab width a record gets when it is made.
    void setTabWidth(int32_t value) { tabWidth = value; }

    // The record of the line at `cell` when it has one, else null; its geometry may be stale.
    TextLine *existing(size_t cell) const
    {
        const uint32_t c = cells[cell];
        return (c & kRecordBit) ? &recordAt(c & ~kRecordBit) : nullptr;
    }
    // The line's record, made from what its cell holds when missing.
    TextLine &record(size_t cell);
    // Releases the line's record, if any, and forgets what its cell holds.
    void drop(size_t cell);
    // Records in use.
    size_t count() const { return size_t(slotsUsed) - freeSlots.size(); }

    // Bit 0 block start, bit 1 block end, record or not.
    uint32_t blockMarks(size_t cell) const
    {
        const uint32_t c = cells[cell];
        if (!(c & kRecordBit))
            return (c >> kMarkShift) & 3;
        const TextLine &l = recordAt(c & ~kRecordBit);
        return uint32_t(l.isBlockStart) | uint32_t(l.isBlockEnd) << 1;
    }
    // The changed-line mark, record or not: marking a line makes no record.
    bool isChanged(size_t cell) const
    {
        const uint32_t c = cells[cell];
        return (c & kRecordBit) ? recordAt(c & ~kRecordBit).isDirty : (c & kChanged) != 0;
    }
    void markChanged(size_t cell);
    // Takes every line's mark away: the records' (every slot; a free one is
    // reset already), and the cells' only while some cell holds one.
    void clearChanged(const LineStarts &layout);

    HighlightContext *endContext(size_t cell) const;
    bool isColoured(size_t cell) const;
    void setEndContext(size_t cell, HighlightContext *context);
    // Keeps what colouring with `definition` gave the line at `cell`: in the
    // cell when that holds all of it and the line is no longer than
    // kLongestLineInCell, else as the line's record.
    void keepColouring(const LineStarts &layout, size_t cell, TextLine &&coloured, const void *definition);
    // Blanks every line's cell that holds colouring, for colouring with `definition` next.
    void forgetCells(const LineStarts &layout, const void *definition);
    // The definition the cells were coloured with.
    const void *definition() const { return cellsDefinition; }

    // Empty when the invariant holds over the lines `layout` places, else what is broken.
    std::string check(const LineStarts &layout) const;

private:
    // Records are few (lines on screen, folded or edited ones): small chunks.
    static constexpr int kChunkShift = 8;

    TextLine &recordAt(uint32_t slot) const { return chunks[slot >> kChunkShift][slot & ((1u << kChunkShift) - 1)]; }
    // The index of a context in `contexts`, added when new; -1 when the table is full.
    int32_t contextIndex(HighlightContext *context);

    std::vector<uint32_t> cells;
    // The end contexts cells name, index 0 being none, and the definition
    // they were coloured with: cells made with another one are forgotten.
    std::vector<HighlightContext *> contexts {nullptr};
    const void *cellsDefinition = nullptr;
    // Records in chunks of 1 << kChunkShift; released slots are reused.
    std::vector<std::unique_ptr<TextLine[]>> chunks;
    std::vector<uint32_t> freeSlots;
    uint32_t slotsUsed = 0;
    size_t changedCells = 0;
    int32_t tabWidth = 0;
};
