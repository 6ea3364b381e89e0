#include "editor/text/LineFolding.h"

#include <algorithm>
#include <string>
#include <vector>

LineFolding::LineFolding(const LineStarts &lines, LineRecords &records, std::function<void()> shownLinesChanged)
    : lines(lines), records(records), changed(std::move(shownLinesChanged))
{
}

int32_t LineFolding::matchingLine(int32_t line, int32_t step, uint32_t target) const
{
    // Lines marked the other way open a nested block, lines marked `target` close one.
    const uint32_t opening = 3 - target;
    int32_t depth = 0;
    for (int32_t i = line + step; i >= 0 && i < count(); i += step) {
        const uint32_t marks = blockMarks(i);
        if (depth == 0 && (marks & target))
            return i;
        if (marks == opening)
            ++depth;
        else if (marks == target)
            --depth;
    }
    return -1;
}

int32_t LineFolding::nextBlockEndLine(int32_t line, bool fromInside) const
{
    if (line < 0 || line >= count())
        return -1;
    if (!fromInside && !(blockMarks(line) & 1))
        return -1;
    return matchingLine(line, 1, 2);
}

int32_t LineFolding::previousBlockStartLine(int32_t line, bool fromInside) const
{
    if (line < 0 || line >= count())
        return -1;
    if (!fromInside && !(blockMarks(line) & 2))
        return -1;
    return matchingLine(line, -1, 1);
}

int32_t LineFolding::toggle(int32_t line)
{
    if (line < 0 || line >= count())
        return -1;
    if (blockMarks(line) == 0)
        return -1;
    TextLine &l = record(line);
    int32_t start = line;
    int32_t end = -1;
    if (l.isBlockStart) {
        end = nextBlockEndLine(line, false);
        if (end < 0) {
            l.isBlockStart = false;
            return -1;
        }
    } else {
        start = previousBlockStartLine(line, false);
        if (start < 0) {
            l.isBlockEnd = false;
            return -1;
        }
        end = line;
    }

    TextLine &startLine = record(start);
    if (!startLine.folded) {
        fold(start, end);
        return start;
    }
    startLine.folded = false;
    if (isVisible(start)) {
        // Every line the fold hid comes back, also past a block end that edits
        // moved up since; blocks inside that are folded themselves stay folded.
        // A block whose start an outer fold hides stays hidden until that one unfolds.
        showLinesHiddenWithoutFold(start + 1);
        unhid = false;
    }
    changed();
    return start;
}

void LineFolding::fold(int32_t start, int32_t end)
{
    record(start).folded = true;
    hidden.mark(start + 1, end + 1, true);
    changed();
}

void LineFolding::foldAll()
{
    // Every block start's partner, found in one pass as matchingLine pairs
    // them: an end closes the innermost open start, a line that both ends and
    // starts closes one and opens its own, and a start still open at the end
    // has no partner. Folding does not change any line's marks, and clearing
    // the mark of a start without a partner changes no other start's partner
    // (any start around it has none either), so the pairs found first hold
    // throughout.
    std::vector<int32_t> starts;
    std::vector<int32_t> ends;
    std::vector<size_t> open;
    for (int32_t i = 0; i < count(); ++i) {
        const uint32_t marks = blockMarks(i);
        if ((marks & 2) && !open.empty()) {
            ends[open.back()] = i;
            open.pop_back();
        }
        if (marks & 1) {
            open.push_back(starts.size());
            starts.push_back(i);
            ends.push_back(-1);
        }
    }
    // Outer blocks fold before the blocks inside them, each with its own notice.
    for (size_t k = 0; k < starts.size(); ++k) {
        const int32_t start = starts[k];
        if (isFolded(start))
            continue;
        if (ends[k] < 0)
            record(start).isBlockStart = false;
        else
            fold(start, ends[k]);
    }
}

void LineFolding::unfoldAll()
{
    const bool anyHidden = invisibleLines() > 0;
    for (int32_t i = 0; i < count(); ++i) {
        if (TextLine *line = existing(i))
            line->folded = false;
    }
    hidden.mark(0, count(), false);
    if (anyHidden)
        changed();
}

void LineFolding::reveal(int32_t line)
{
    int32_t i = std::min(line, count() - 1);
    // Lines [runFirst, i] are hidden: until a toggle changes something,
    // nothing needs asking again before the walk leaves them.
    int32_t runFirst = i >= 0 && !isVisible(i) ? hidden.runAt(i).first : i + 1;
    for (; i >= 0; --i) {
        bool toggled = false;
        if (isFolded(i)) {
            toggle(i);
            toggled = true;
        }
        if (toggled || i < runFirst) {
            if (isVisible(i))
                break;
            runFirst = hidden.runAt(i).first;
        }
    }
}

// Rebuilt lines come back visible and unfolded, and a joined line takes its
// fold with it. When that was a folded block's first line (or the rebuilt
// lines lay inside a folded block), the hidden lines after them no longer
// follow a folded line whose marker shows: they are shown again, apart from
// the blocks inside them that are folded themselves.
void LineFolding::showLinesHiddenWithoutFold(int32_t line)
{
    if (line <= 0 || line >= count() || isVisible(line))
        return;
    // A hidden line right after a hidden one belongs to the fold above that.
    if (isFolded(line - 1) || !isVisible(line - 1))
        return;
    // Lines [i, runEnd) are hidden; [shownFrom, i) are to be shown.
    int32_t runEnd = hidden.runAt(line).end;
    int32_t shownFrom = line;
    int32_t i = line;
    while (i < count()) {
        if (i >= runEnd) {
            if (isVisible(i))
                break;
            runEnd = hidden.runAt(i).end;
        }
        unhid = true;
        TextLine *l = existing(i);
        int32_t end = l && l->folded ? nextBlockEndLine(i, true) : -1;
        if (end > i) {
            hidden.mark(shownFrom, i + 1, false);
            // A block's end that starts a folded block of its own (`} else {`)
            // keeps that one hidden too.
            for (int32_t next; isFolded(end) && (next = nextBlockEndLine(end, true)) > end;)
                end = next;
            i = end + 1;
            shownFrom = i;
            continue;
        }
        if (l)
            l->folded = false;
        ++i;
    }
    hidden.mark(shownFrom, i, false);
}

int32_t LineFolding::visibleLinesUpTo(int32_t line) const
{
    if (invisibleLines() == 0)
        return line;
    // A hidden line shares the row of the visible line above it.
    return line - hidden.markedBefore(line < count() ? line + 1 : count());
}

int32_t LineFolding::linesNeededToView(int32_t row) const
{
    if (invisibleLines() == 0)
        return row;
    if (row < 0)
        return 0;
    const int32_t line = hidden.unmarkedLine(row);
    return line >= 0 ? line : count() - 1;
}

int32_t LineFolding::nextVisibleLine(int32_t line) const
{
    if (invisibleLines() == 0)
        return line;
    const int32_t from = std::max(line, 0);
    if (from < count()) {
        const MarkedLineRuns::Run run = hidden.runAt(from);
        if (!run.marked)
            return from;
        if (run.end < count())
            return run.end;
    }
    return previousVisibleLine(line);
}

int32_t LineFolding::previousVisibleLine(int32_t line) const
{
    if (invisibleLines() == 0)
        return line;
    const int32_t from = std::min(line, count() - 1);
    if (from < 0)
        return -1;
    // Runs next to each other differ: the line before a hidden run shows.
    const MarkedLineRuns::Run run = hidden.runAt(from);
    return run.marked ? run.first - 1 : from;
}

std::string LineFolding::check() const
{
    if (unhid)
        return "lines shown again were not announced";
    if (hidden.lines() != count())
        return "hidden lines are kept for " + std::to_string(hidden.lines()) + " lines of "
               + std::to_string(count());
    if (std::string problem = hidden.check(); !problem.empty())
        return "hidden lines: " + problem;
    for (const MarkedLineRuns::Run &run : hidden.markedRuns()) {
        if (run.first == 0 || !isFolded(run.first - 1))
            return "line " + std::to_string(run.first) + " is hidden without a fold above it";
    }
    return {};
}
