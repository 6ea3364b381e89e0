#include "editor/text/LineFolding.h"

#include <algorithm>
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
    startLine.folded = !startLine.folded;
    if (startLine.folded) {
        for (int32_t i = start + 1; i <= end; ++i)
            record(i).visible = false;
    } else if (startLine.visible) {
        // Every line the fold hid comes back, also past a block end that edits
        // moved up since; blocks inside that are folded themselves stay folded.
        showLinesHiddenWithoutFold(start + 1);
        unhid = false;
    }
    // A block whose start an outer fold hides stays hidden until that one unfolds.
    hiddenCount = -1;
    changed();
    return start;
}

void LineFolding::foldAll()
{
    for (int32_t i = 0; i < count(); ++i) {
        const TextLine *l = existing(i);
        if ((blockMarks(i) & 1) && !(l && l->folded))
            toggle(i);
    }
}

void LineFolding::unfoldAll()
{
    const int32_t hiddenBefore = invisibleLines();
    for (int32_t i = 0; i < count(); ++i) {
        if (TextLine *line = existing(i)) {
            line->folded = false;
            line->visible = true;
        }
    }
    hiddenCount = -1;
    if (hiddenBefore != invisibleLines())
        changed();
}

void LineFolding::reveal(int32_t line)
{
    for (int32_t i = std::min(line, count() - 1); i >= 0; --i) {
        const TextLine *l = existing(i);
        if (l && l->folded)
            toggle(i);
        if (isVisible(i))
            break;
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
    const TextLine *head = existing(line - 1);
    if (head && (head->folded || !head->visible))
        return;
    for (int32_t i = line; i < count() && !isVisible(i);) {
        TextLine &l = record(i);
        l.visible = true;
        unhid = true;
        const int32_t end = l.folded ? nextBlockEndLine(i, true) : -1;
        if (end > i) {
            i = end + 1;
            continue;
        }
        l.folded = false;
        ++i;
    }
    hiddenCount = -1;
}

int32_t LineFolding::invisibleLines()
{
    if (hiddenCount < 0)
        hiddenCount = countHidden();
    return hiddenCount;
}

int32_t LineFolding::countHidden()
{
    neededCache.clear();
    visibleCache.clear();
    int32_t hidden = 0;
    for (int32_t i = 0; i < count(); ++i)
        hidden += isVisible(i) ? 0 : 1;
    return hidden;
}

int32_t LineFolding::visibleLinesUpTo(int32_t line)
{
    if (invisibleLines() == 0)
        return line;
    if (auto it = visibleCache.constFind(line); it != visibleCache.cend())
        return it.value();
    int32_t row;
    // A painter asks for consecutive lines: build on the answer for the line above.
    if (auto above = visibleCache.constFind(line - 1); above != visibleCache.cend() && line < count()) {
        row = above.value() + (isVisible(line) ? 1 : 0);
    } else {
        int32_t hidden = 0;
        for (int32_t i = 0; i <= line && i < count(); ++i)
            hidden += isVisible(i) ? 0 : 1;
        row = line - hidden;
    }
    visibleCache.insert(line, row);
    return row;
}

int32_t LineFolding::linesNeededToView(int32_t row)
{
    if (invisibleLines() == 0)
        return row;
    if (auto it = neededCache.constFind(row); it != neededCache.cend())
        return it.value();
    int32_t answer = count() - 1;
    if (auto above = neededCache.constFind(row - 1); above != neededCache.cend()) {
        // The next row shows the next visible line after the one above.
        for (int32_t i = above.value() + 1; i < count(); ++i) {
            if (isVisible(i)) {
                answer = i;
                break;
            }
        }
    } else {
        int32_t shown = 0;
        for (int32_t i = 0; i < count(); ++i) {
            shown += isVisible(i) ? 1 : 0;
            if (shown > row) {
                answer = i;
                break;
            }
        }
    }
    neededCache.insert(row, answer);
    return answer;
}

int32_t LineFolding::nextVisibleLine(int32_t line)
{
    if (invisibleLines() == 0)
        return line;
    for (int32_t i = std::max(line, 0); i < count(); ++i) {
        if (isVisible(i))
            return i;
    }
    return previousVisibleLine(line);
}

int32_t LineFolding::previousVisibleLine(int32_t line)
{
    if (invisibleLines() == 0)
        return line;
    for (int32_t i = std::min(line, count() - 1); i >= 0; --i) {
        if (isVisible(i))
            return i;
    }
    return -1;
}

std::string LineFolding::check() const
{
    if (unhid)
        return "lines shown again were not announced";
    const int32_t n = count();
    // hiddenUpTo[i]: hidden lines among [0, i]; shown: the visible lines in order.
    std::vector<int32_t> hiddenUpTo(size_t(std::max(n, 0)));
    std::vector<int32_t> shown;
    int32_t hidden = 0;
    for (int32_t i = 0; i < n; ++i) {
        if (isVisible(i)) {
            shown.push_back(i);
        } else {
            const TextLine *above = i > 0 ? existing(i - 1) : nullptr;
            if (!above || (above->visible && !above->folded))
                return "line " + std::to_string(i) + " is hidden without a fold above it";
            ++hidden;
        }
        hiddenUpTo[size_t(i)] = hidden;
    }
    if (hiddenCount < 0)
        return {};
    if (hiddenCount != hidden)
        return "the hidden count " + std::to_string(hiddenCount) + " differs from the " + std::to_string(hidden)
               + " hidden lines";
    if (hiddenCount == 0)
        return {};
    for (auto it = visibleCache.cbegin(); it != visibleCache.cend(); ++it) {
        const int32_t line = it.key();
        const int32_t row = line - (n > 0 && line >= 0 ? hiddenUpTo[size_t(std::min(line, n - 1))] : 0);
        if (it.value() != row)
            return "the row cached for line " + std::to_string(line) + " is not its row";
    }
    for (auto it = neededCache.cbegin(); it != neededCache.cend(); ++it) {
        const int32_t row = it.key();
        const int32_t line = row < 0 ? 0 : size_t(row) < shown.size() ? shown[size_t(row)] : n - 1;
        if (it.value() != line)
            return "the line cached for row " + std::to_string(row) + " is not the line it shows";
    }
    return {};
}
