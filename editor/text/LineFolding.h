#pragma once

#include "editor/text/FoldRuns.h"
#include "editor/text/LinePart.h"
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
// start. The block marks live with the lines (LineRecords); everything of
// folding lives here, as runs that follow the table's lines as they are
// added, removed and made again: which lines are folded, with the end of the
// block each fold hides (`folds`), and which lines are hidden (`hidden`), so
// that rows and lines map in O(log runs), a folded row finds its block's end
// without walking it, and no edit makes anything count from line 0.
//
// Invariant (check(), between edits): both hold one entry per line; every
// hidden line follows a hidden line or a folded one (line 0 shows).
class LineFolding : public LinePart
{
public:
    // `shownLinesChanged` is called whenever a fold changes which lines show.
    LineFolding(const LineStarts &lines, LineRecords &records, std::function<void()> shownLinesChanged);
    LineFolding(const LineFolding &) = delete;
    LineFolding &operator=(const LineFolding &) = delete;

    // New and remade lines come back shown and unfolded; a fold whose block
    // gains or loses lines follows them (FoldRuns).
    void reset(int32_t count) override;
    void linesInserted(int32_t at, int32_t count) override;
    void linesErased(int32_t from, int32_t to) override;
    void linesRemade(int32_t from, int32_t count) override;
    // A fold that no longer matches its block is mended, by unfolding it: its
    // line no longer starts a block, or its block's end shows. Colouring never
    // folds a block, whatever hides its end (a fold around it, whose lines
    // colouring reaches like any other). A fold that stays takes its block's end.
    void lineColoured(int32_t index, const LineColouring &found) override;
    int32_t lineCount() const override { return hidden.lines(); }
    std::string check() const override;

    bool isVisible(int32_t index) const { return hidden.marked() == 0 || !hidden.isMarked(index); }
    int32_t invisibleLines() const { return hidden.marked(); }
    bool isFolded(int32_t index) const { return folds.isFolded(index); }
    // The last line of the block the line's fold hides, as the fold keeps it; -1 when not folded.
    int32_t foldEnd(int32_t index) const { return folds.foldEnd(index); }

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

private:
    // Bit 0 block start, bit 1 block end.
    uint32_t blockMarks(int32_t index) const { return records.blockMarks(lines.physical(index)); }
    // The first line from `line` on in direction `step` (1 or -1) whose marks
    // hold `target` (2: an end, 1: a start) outside any block nested in between; -1 for none.
    int32_t matchingLine(int32_t line, int32_t step, uint32_t target) const;
    TextLine &record(int32_t index) { return records.record(lines.physical(index)); }
    int32_t count() const { return lines.count(); }
    // Folds the block [start, end] found to match.
    void fold(int32_t start, int32_t end);
    // Unfolds the folded line `start`, showing what its fold hid.
    void unfold(int32_t start);

    const LineStarts &lines;
    LineRecords &records;
    std::function<void()> changed;
    // Marked: hidden.
    MarkedLineRuns hidden;
    FoldRuns folds;
    bool unhid = false; // set by showLinesHiddenWithoutFold during an edit
};
