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

void LineFolding::reset(int32_t count)
{
    hidden.reset(count);
    folds.reset(count);
    unhid = false;
}

void LineFolding::linesInserted(int32_t at, int32_t count)
{
    hidden.insert(at, count);
    folds.insert(at, count);
}

void LineFolding::linesErased(int32_t from, int32_t to)
{
    hidden.erase(from, to);
    folds.erase(from, to);
}

void LineFolding::linesRemade(int32_t from, int32_t count)
{
    hidden.mark(from, from + count, false);
    folds.unfold(from, from + count);
}

void LineFolding::lineColoured(int32_t index, const LineColouring &)
{
    if (!isFolded(index))
        return;
    const int32_t end = matchingLine(index, 1, 2);
    if (end < 0)
        return;
    if (isVisible(end) || !(blockMarks(index) & 1))
        unfold(index);
    else if (end != folds.foldEnd(index))
        folds.fold(index, end);
}

int32_t LineFolding::toggle(int32_t line)
{
    if (line < 0 || line >= count())
        return -1;
    const uint32_t marks = blockMarks(line);
    if (marks == 0)
        return -1;
    int32_t start = line;
    int32_t end = -1;
    if (marks & 1) {
        end = nextBlockEndLine(line, false);
        if (end < 0) {
            record(line).isBlockStart = false;
            return -1;
        }
    } else {
        start = previousBlockStartLine(line, false);
        if (start < 0) {
            record(line).isBlockEnd = false;
            return -1;
        }
        end = line;
    }
    if (isFolded(start))
        unfold(start);
    else
        fold(start, end);
    return start;
}

void LineFolding::unfold(int32_t start)
{
    folds.unfold(start, start + 1);
    if (isVisible(start)) {
        // Every line the fold hid comes back, also past a block end that edits
        // moved up since; blocks inside that are folded themselves stay folded.
        // A block whose start an outer fold hides stays hidden until that one unfolds.
        showLinesHiddenWithoutFold(start + 1);
        unhid = false;
    }
    changed();
}

void LineFolding::fold(int32_t start, int32_t end)
{
    folds.fold(start, end);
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
    // Folds stay as they are; every other start with a partner is folded.
    // The folds are laid out in one go, then outer blocks hide their lines
    // before the blocks inside them, each with its own notice.
    const std::vector<std::pair<int32_t, int32_t>> kept = folds.allFolds();
    std::vector<std::pair<int32_t, int32_t>> made;
    auto next = kept.begin();
    for (size_t k = 0; k < starts.size(); ++k) {
        const int32_t start = starts[k];
        while (next != kept.end() && next->first < start)
            ++next;
        if (next != kept.end() && next->first == start)
            continue;
        if (ends[k] < 0)
            record(start).isBlockStart = false;
        else
            made.emplace_back(start, ends[k]);
    }
    if (made.empty())
        return;
    std::vector<std::pair<int32_t, int32_t>> all(kept.size() + made.size());
    std::merge(kept.begin(), kept.end(), made.begin(), made.end(), all.begin());
    folds.assign(all);
    for (const auto &[start, end] : made) {
        hidden.mark(start + 1, end + 1, true);
        changed();
    }
}

void LineFolding::unfoldAll()
{
    const bool anyHidden = invisibleLines() > 0;
    folds.reset(count());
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
        // Only folded lines stop the walk: the lines between them are shown as they are.
        const int32_t folded = folds.nextFold(i, runEnd);
        if (folded < 0) {
            i = runEnd;
            continue;
        }
        i = folded;
        int32_t end = nextBlockEndLine(i, true);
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
        folds.unfold(i, i + 1);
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
    if (hidden.lines() != count() || folds.lines() != count())
        return "kept for " + std::to_string(hidden.lines()) + " and " + std::to_string(folds.lines())
               + " lines of " + std::to_string(count());
    if (std::string problem = hidden.check(); !problem.empty())
        return "hidden lines: " + problem;
    if (std::string problem = folds.check(); !problem.empty())
        return "folds: " + problem;
    for (const MarkedLineRuns::Run &run : hidden.markedRuns()) {
        if (run.first == 0 || !isFolded(run.first - 1))
            return "line " + std::to_string(run.first) + " is hidden without a fold above it";
    }
    return {};
}
