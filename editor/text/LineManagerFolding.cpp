#include "editor/text/LineManager.h"


// Folding: a block runs from a block-start line to its matching block-end line;
// folding it hides every line after the start up to and including the end. A
// line that is both a start and an end counts as neither when depths are
// counted, ends a search at depth 0, and folds as a start.

int32_t LineManager::nextBlockEndLine(int32_t line, bool fromInside) const
{
    if (line < 0 || line >= Count())
        return -1;
    if (!fromInside && !isBlockStartAt(line))
        return -1;
    int32_t depth = 0;
    const int32_t last = Count() - 1;
    for (int32_t i = line + 1; i <= last; ++i) {
        const uint32_t marks = blockMarksAt(i);
        if (depth == 0 && (marks & 2))
            return i;
        if (marks == 1)
            ++depth;
        else if (marks == 2)
            --depth;
    }
    return -1;
}

int32_t LineManager::previousBlockStartLine(int32_t line, bool fromInside) const
{
    if (line < 0 || line >= Count())
        return -1;
    if (!fromInside && !isBlockEndAt(line))
        return -1;
    int32_t depth = 0;
    for (int32_t i = line - 1; i >= 0; --i) {
        const uint32_t marks = blockMarksAt(i);
        if (depth == 0 && (marks & 1))
            return i;
        if (marks == 2)
            ++depth;
        else if (marks == 1)
            --depth;
    }
    return -1;
}

int32_t LineManager::toggleLineFolding(int32_t line)
{
    if (line < 0 || line >= Count())
        return -1;
    if (!isBlockStartAt(line) && !isBlockEndAt(line))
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
        unhidLines = false;
    }
    // A block whose start an outer fold hides stays hidden until that one unfolds.
    currentInvisibleLines = -1;
    NotifyLineCountChanged();
    return start;
}

void LineManager::foldAll()
{
    for (int32_t i = 0; i < Count(); ++i) {
        const TextLine *l = existingRecord(i);
        if (isBlockStartAt(i) && !(l && l->folded))
            toggleLineFolding(i);
    }
}

void LineManager::unfoldAll()
{
    const int32_t hiddenBefore = invisibleLines();
    for (int32_t i = 0; i < Count(); ++i) {
        if (TextLine *line = existingRecord(i)) {
            line->folded = false;
            line->visible = true;
        }
    }
    currentInvisibleLines = -1;
    if (hiddenBefore != invisibleLines())
        NotifyLineCountChanged();
}

void LineManager::revealLine(int32_t line)
{
    for (int32_t i = std::min(line, Count() - 1); i >= 0; --i) {
        const TextLine *l = existingRecord(i);
        if (l && l->folded)
            toggleLineFolding(i);
        if (isVisible(i))
            break;
    }
}

int32_t LineManager::invisibleLines()
{
    if (currentInvisibleLines < 0)
        currentInvisibleLines = calcInvisibleLines();
    return currentInvisibleLines;
}

int32_t LineManager::calcInvisibleLines()
{
    neededCache.clear();
    visibleCache.clear();
    int32_t hidden = 0;
    for (int32_t i = 0; i < Count(); ++i)
        hidden += isVisible(i) ? 0 : 1;
    return hidden;
}

int32_t LineManager::getNumberOfVisibleLinesUpToLine(int32_t line)
{
    if (invisibleLines() == 0)
        return line;
    if (auto it = visibleCache.constFind(line); it != visibleCache.cend())
        return it.value();
    int32_t row;
    // A painter asks for consecutive lines: build on the answer for the line above.
    if (auto above = visibleCache.constFind(line - 1); above != visibleCache.cend() && line < Count()) {
        row = above.value() + (isVisible(line) ? 1 : 0);
    } else {
        int32_t hidden = 0;
        for (int32_t i = 0; i <= line && i < Count(); ++i)
            hidden += isVisible(i) ? 0 : 1;
        row = line - hidden;
    }
    visibleCache.insert(line, row);
    return row;
}

int32_t LineManager::getNumberOfLinesNeededToView(int32_t row)
{
    if (invisibleLines() == 0)
        return row;
    if (auto it = neededCache.constFind(row); it != neededCache.cend())
        return it.value();
    int32_t answer = Count() - 1;
    if (auto above = neededCache.constFind(row - 1); above != neededCache.cend()) {
        // The next row shows the next visible line after the one above.
        for (int32_t i = above.value() + 1; i < Count(); ++i) {
            if (isVisible(i)) {
                answer = i;
                break;
            }
        }
    } else {
        int32_t shown = 0;
        for (int32_t i = 0; i < Count(); ++i) {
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

int32_t LineManager::nextVisibleLine(int32_t line)
{
    if (invisibleLines() == 0)
        return line;
    for (int32_t i = std::max(line, 0); i < Count(); ++i) {
        if (isVisible(i))
            return i;
    }
    return previousVisibleLine(line);
}

int32_t LineManager::previousVisibleLine(int32_t line)
{
    if (invisibleLines() == 0)
        return line;
    for (int32_t i = std::min(line, Count() - 1); i >= 0; --i) {
        if (isVisible(i))
            return i;
    }
    return -1;
}
