/*
 * Keeps what is known of each line in a 32-bit cell and moves it into a pooled record once the
 * cell can't hold it. Colouring results come in through keepColouring, which picks cell or record;
 * record() turns a cell into a record, and drop() returns the slot for reuse. Contexts are stored
 * in cells as indices into a table that is valid for one definition, so a change of definition
 * blanks the cells first. Whole-table passes go through the line starts' runs, which give the cell
 * positions that belong to lines.
 */
#include "editor/text/LineRecords.h"

#include "editor/text/LineStarts.h"

void LineRecords::clear()
{
    // The tab width is left as it was, so records made after a clear still get it.
    cells.clear();
    contexts.assign(1, nullptr);
    cellsDefinition = nullptr;
    chunks.clear();
    freeSlots.clear();
    slotsUsed = 0;
    changedCells = 0;
}

TextLine &LineRecords::record(size_t at)
{
    uint32_t &cell = cells[at];
    if (cell & kRecordBit)
        return recordAt(cell & ~kRecordBit);
    // Copied first, because the slot number is about to overwrite the cell's findings.
    const uint32_t kept = cell;
    uint32_t slot;
    if (!freeSlots.empty()) {
        slot = freeSlots.back();
        freeSlots.pop_back();
    } else {
        slot = slotsUsed++;
        // With 256 records to a chunk, slot 255 still fits chunk 0 and slot 256 needs chunk 1.
        if ((slot >> kChunkShift) >= chunks.size())
            chunks.push_back(std::make_unique<TextLine[]>(size_t(1) << kChunkShift));
    }
    cell = slot | kRecordBit;
    // Released records were reset, fresh ones are new: only the tab width differs.
    TextLine &line = recordAt(slot);
    line.setTabWidth(tabWidth);
    // What colouring left in the cell moves into the record; the runs come
    // back when the line is handed out.
    line.Context = contexts[kept & kContextMask];
    line.isBlockStart = (kept >> kMarkShift) & 1;
    line.isBlockEnd = (kept >> kMarkShift) & 2;
    if (kept & kColoured) {
        line.highlighted = true;
        line.runsDropped = true;
    }
    line.isDirty = (kept & kChanged) != 0;
    // The mark now lives in isDirty, and changedCells counts only marks held in cells.
    changedCells -= line.isDirty ? 1 : 0;
    return line;
}

void LineRecords::drop(size_t at)
{
    const uint32_t cell = cells[at];
    cells[at] = kBlank;
    if (!(cell & kRecordBit)) {
        changedCells -= (cell & kChanged) ? 1 : 0;
        return;
    }
    const uint32_t slot = cell & ~kRecordBit;
    // Must be reset before reuse: record() clears nothing, and sets the context but not the runs.
    recordAt(slot).reset(0, 0, 0, 0);
    freeSlots.push_back(slot);
}

HighlightContext *LineRecords::endContext(size_t at) const
{
    const uint32_t cell = cells[at];
    if (cell & kRecordBit)
        return recordAt(cell & ~kRecordBit).Context;
    return contexts[cell & kContextMask];
}

bool LineRecords::isColoured(size_t at) const
{
    const uint32_t cell = cells[at];
    if (cell & kRecordBit)
        return recordAt(cell & ~kRecordBit).isHighlighted();
    return (cell & kColoured) != 0;
}

// Null is found at index 0, so it never adds an entry.
int32_t LineRecords::contextIndex(HighlightContext *context)
{
    // A definition has a handful of contexts: a scan from the last one added is short.
    for (size_t i = contexts.size(); i-- > 0;) {
        if (contexts[i] == context)
            return int32_t(i);
    }
    // Indices must fit in 16 bits: 65535 is the last one given out, and a full table of 65536
    // entries takes no more.
    if (contexts.size() > kContextMask)
        return -1;
    contexts.push_back(context);
    return int32_t(contexts.size() - 1);
}

void LineRecords::markChanged(size_t at)
{
    uint32_t &cell = cells[at];
    if (cell & kRecordBit) {
        recordAt(cell & ~kRecordBit).isDirty = true;
    } else if (!(cell & kChanged)) {
        // Counted only when the bit goes from clear to set, so marking a line twice counts once.
        cell |= kChanged;
        ++changedCells;
    }
}

void LineRecords::clearChanged(const LineStarts &layout)
{
    for (uint32_t slot = 0; slot < slotsUsed; ++slot)
        recordAt(slot).isDirty = false;
    if (changedCells == 0)
        return;
    layout.forRuns(0, layout.count(), [this](size_t first, size_t last) {
        for (size_t i = first; i < last; ++i) {
            // In a record's cell, bit 19 is part of the slot number; clearing it would name
            // another record.
            if (!(cells[i] & kRecordBit))
                cells[i] &= ~kChanged;
        }
    });
    changedCells = 0;
}

void LineRecords::setEndContext(size_t at, HighlightContext *context)
{
    uint32_t &cell = cells[at];
    // Both a line with a record and a full context table give -1, and the context then goes into
    // the record.
    const int32_t k = (cell & kRecordBit) ? -1 : contextIndex(context);
    if (k < 0) {
        record(at).Context = context;
        return;
    }
    // Only the index changes; the coloured, block and changed bits stay.
    cell = (cell & ~kContextMask) | uint32_t(k);
}

void LineRecords::forgetCells(const LineStarts &layout, const void *definition)
{
    layout.forRuns(0, layout.count(), [this](size_t first, size_t last) {
        for (size_t i = first; i < last; ++i) {
            // The changed mark comes from edits, not colouring, so it survives and changedCells
            // stays right.
            if (!(cells[i] & kRecordBit))
                cells[i] &= kChanged;
        }
    });
    // Done after the cells are blanked, as their old indices would otherwise point past the
    // shortened table.
    contexts.assign(1, nullptr);
    cellsDefinition = definition;
}

void LineRecords::keepColouring(const LineStarts &layout, size_t at, TextLine &&coloured, const void *definition)
{
    // Contexts of another definition may be gone: what cells hold of them is dropped.
    if (definition != cellsDefinition)
        forgetCells(layout, definition);
    // A cell has no room for an icon or placeholders, and a line that already has a record keeps
    // it.
    uint32_t &cell = cells[at];
    // Symbols are found again from the text when asked for, as the runs are made again.
    const bool small = !(cell & kRecordBit) && coloured.length() <= kLongestLineInCell && !coloured.icon()
                       && !coloured.HasPlaceholders();
    const int32_t k = small ? contextIndex(coloured.Context) : -1;
    if (k >= 0) {
        // Context 3 on a coloured block-start line gives 3 | 0x10000 | 0x20000 = 0x30003, plus the
        // changed bit if it was set.
        cell = (cell & kChanged) | uint32_t(k) | (coloured.highlighted ? kColoured : 0)
               | uint32_t(coloured.isBlockStart) << kMarkShift | uint32_t(coloured.isBlockEnd) << (kMarkShift + 1);
        return;
    }
    TextLine &line = record(at);
    line = std::move(coloured);
    // The move replaced the whole record, so the table's tab width is set again.
    line.setTabWidth(tabWidth);
}

std::string LineRecords::check(const LineStarts &layout) const
{
    if (contexts.empty() || contexts[0] != nullptr)
        return "context 0 is not none";
    if (size_t(slotsUsed) > chunks.size() << kChunkShift)
        return "slots in use lie beyond the chunks";
    // 1: free, 2: a line's.
    std::vector<uint8_t> owner(slotsUsed, 0);
    for (uint32_t slot : freeSlots) {
        if (slot >= slotsUsed || owner[slot] != 0)
            return "free slot " + std::to_string(slot) + " is out of range or listed twice";
        owner[slot] = 1;
    }
    std::string problem;
    // Counts text lines while i is the cell position; the two differ once the gap lies before a
    // line.
    int32_t line = 0;
    size_t changed = 0;
    layout.forRuns(0, layout.count(), [&](size_t first, size_t last) {
        for (size_t i = first; i < last && problem.empty(); ++i, ++line) {
            const uint32_t cell = cells[i];
            if (!(cell & kRecordBit)) {
                changed += (cell & kChanged) ? 1 : 0;
                if ((cell & kContextMask) >= contexts.size())
                    problem = "line " + std::to_string(line) + " names an unknown context";
                else if ((cell & kColoured) && layout.lengthAt(line) > kLongestLineInCell)
                    problem = "line " + std::to_string(line) + " is too long to keep its colouring in its cell";
                continue;
            }
            const uint32_t slot = cell & ~kRecordBit;
            // An owner of 1 here means the slot is also listed free, 2 that an earlier line
            // already names it.
            if (slot >= slotsUsed || owner[slot] != 0)
                problem = "line " + std::to_string(line) + " names a record that is free or another line's";
            else
                owner[slot] = 2;
        }
    });
    // Returned before the count is compared, since the walk stops counting at the first problem.
    if (!problem.empty())
        return problem;
    if (changed != changedCells)
        return std::to_string(changed) + " cells hold the changed mark, counted " + std::to_string(changedCells);
    // Catches leaked slots, which no line names and no later record() could reuse.
    for (uint32_t slot = 0; slot < slotsUsed; ++slot) {
        if (owner[slot] == 0)
            return "record " + std::to_string(slot) + " is neither free nor any line's";
    }
    return {};
}
