#pragma once

#include "editor/text/LineRecords.h"
#include "editor/text/LineStarts.h"
#include "editor/text/MarkedLineRuns.h"

#include <cstdint>
#include <functional>
#include <string>

// Folded blocks and the lines they hide. A block runs from a block-start line
// to its matching block-end line; folding it hides every line after the start
// up to and including the end. A line that is both a start and an end counts
// as neither when depths are counted, ends a search at depth 0, and folds as a
// start. Folds live in the line records (a line without one is unfolded);
// which lines are hidden lives in `hidden`, runs of lines that follow the
// table's lines as they are added and removed, so that rows and lines map in
// O(log runs) and no edit makes anything count from line 0. A line record's
// `visible` repeats what `hidden` says as of when the record was handed out.
//
// Invariant (check(), between edits): `hidden` has one entry per line; every
// hidden line follows a hidden line or a folded one (line 0 shows).
class LineFolding
{
public:
    // `shownLinesChanged` is called whenever a fold changes which lines show.
    LineFolding(const LineStarts &lines, LineRecords &records, std::function<void()> shownLinesChanged);
    LineFolding(const LineFolding &) = delete;
    LineFolding &operator=(const LineFolding &) = delete;

    bool isVisible(int32_t index) const { return hidden.marked() == 0 || !hidden.isMarked(index); }
    int32_t invisibleLines() const { return hidden.marked(); }

    // The table's lines changed: `count` new lines (shown) before line `at`;
    // lines [from, to) gone; lines [from, from + count) made again (shown);
    // `count` lines in all, none hidden.
    void linesInserted(int32_t at, int32_t count) { hidden.insert(at, count); }
    void linesErased(int32_t from, int32_t to) { hidden.erase(from, to); }
    void linesRemade(int32_t from, int32_t count) { hidden.mark(from, from + count, false); }
    void reset(int32_t count) { hidden.reset(count); }

    // True once after an edit showed lines that a fold no longer hid.
    bool takeUnhid()
    {
        const bool was = unhid;
        unhid = false;
        return was;
    }

    int32_t toggle(int32_t line);
    void foldAll();
    void unfoldAll();
    void reveal(int32_t line);
    // Shows the hidden lines from `line` on unless a folded line stands right above them.
    void showLinesHiddenWithoutFold(int32_t line);
    int32_t linesNeededToView(int32_t row) const;
    int32_t visibleLinesUpTo(int32_t line) const;
    int32_t nextVisibleLine(int32_t line) const;
    int32_t previousVisibleLine(int32_t line) const;
    int32_t nextBlockEndLine(int32_t line, bool fromInside) const;
    int32_t previousBlockStartLine(int32_t line, bool fromInside) const;

    // Empty when the invariant holds, else what is broken.
    std::string check() const;

private:
    // Bit 0 block start, bit 1 block end.
    uint32_t blockMarks(int32_t index) const { return records.blockMarks(lines.physical(index)); }
    // The first line from `line` on in direction `step` (1 or -1) whose marks
    // hold `target` (2: an end, 1: a start) outside any block nested in between; -1 for none.
    int32_t matchingLine(int32_t line, int32_t step, uint32_t target) const;
    TextLine *existing(int32_t index) const { return records.existing(lines.physical(index)); }
    TextLine &record(int32_t index) { return records.record(lines.physical(index)); }
    bool isFolded(int32_t index) const
    {
        const TextLine *l = existing(index);
        return l && l->folded;
    }
    int32_t count() const { return lines.count(); }
    // Folds the block [start, end] found to match.
    void fold(int32_t start, int32_t end);

    const LineStarts &lines;
    LineRecords &records;
    std::function<void()> changed;
    // Marked: hidden.
    MarkedLineRuns hidden;
    bool unhid = false; // set by showLinesHiddenWithoutFold during an edit
};
