#pragma once

#include "editor/text/LineRecords.h"
#include "editor/text/LineStarts.h"

#include <QHash>

#include <cstdint>
#include <functional>
#include <string>

// Folded blocks and the lines they hide. A block runs from a block-start line
// to its matching block-end line; folding it hides every line after the start
// up to and including the end. A line that is both a start and an end counts
// as neither when depths are counted, ends a search at depth 0, and folds as a
// start. Visibility and folds live in the line records: a line without one is
// visible and unfolded.
//
// Invariant (check(), between edits): every hidden line follows a hidden line
// or a folded one; the hidden count, when known (not -1), is the number of
// hidden lines, and the row caches it serves hold what a count from line 0
// gives. While nothing is hidden (count 0) every question about rows is
// answered at once, and edits keep that count without a pass over the lines.
class LineFolding
{
public:
    // `shownLinesChanged` is called whenever a fold changes which lines show.
    LineFolding(const LineStarts &lines, LineRecords &records, std::function<void()> shownLinesChanged);
    LineFolding(const LineFolding &) = delete;
    LineFolding &operator=(const LineFolding &) = delete;

    bool isVisible(int32_t index) const
    {
        const TextLine *l = existing(index);
        return !l || l->visible;
    }
    // Lines hidden, counted when not known.
    int32_t invisibleLines();
    // The hidden count and the row caches are stale (after an edit that joins or rebuilds lines).
    void forget() { hiddenCount = -1; }
    // Rebuilt lines come back visible and unfolded: the count only stays
    // valid when nothing was hidden before.
    void linesRebuilt()
    {
        if (hiddenCount != 0)
            hiddenCount = -1;
    }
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
    int32_t linesNeededToView(int32_t row);
    int32_t visibleLinesUpTo(int32_t line);
    int32_t nextVisibleLine(int32_t line);
    int32_t previousVisibleLine(int32_t line);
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
    int32_t count() const { return lines.count(); }
    int32_t countHidden();

    const LineStarts &lines;
    LineRecords &records;
    std::function<void()> changed;
    int32_t hiddenCount = -1;
    bool unhid = false; // set by showLinesHiddenWithoutFold during an edit
    QHash<int32_t, int32_t> neededCache;
    QHash<int32_t, int32_t> visibleCache;
};
