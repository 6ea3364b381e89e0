// Code folding: the control's side of it. The line table pairs block starts
// and ends by nesting, keeps each folded line's flag and which lines are
// hidden; every operation here does nothing while EnableLineFoldings is off.
#include "CodeEditField.h"

#include "editor/text/LineManager.h"
#include "editor/text/TextLine.h"

void CodeEditField::ScrollLineToTop(int line, int rowsAbove)
{
    LineManager *table = lines();
    if (EnableLineFoldings() && line >= 0 && line < table->Count()) {
        if (!table->lineIsVisible(line)) {
            table->revealLine(line);
            InvalidateAllLines();
        }
        line = table->getNumberOfVisibleLinesUpToLine(line);
    }
    setScrollPosition(line - rowsAbove);
}

void CodeEditField::ToggleLineFold(int line)
{
    if (!EnableLineFoldings())
        return;
    LineManager *table = lines();
    const int start = table->toggleLineFolding(line);
    if (start < 0) {
        // Not a block line, or its partner is gone: the line table cleared the
        // stale flag, so the marker disappears at the next paint.
        InvalidateLine(line);
        return;
    }
    const int caretLine = table->getLineNumberForOffset(CaretPos(), 0);
    if (caretLine < table->Count() && !table->lineIsVisible(caretLine)) {
        if (auto first = table->getLine(start))
            changeSelection(first->offset(), 0, false);
    }
    InvalidateAllLines();
}

void CodeEditField::FoldAllLines()
{
    if (EnableLineFoldings())
        lines()->foldAll();
}

void CodeEditField::UnfoldAllLines()
{
    if (EnableLineFoldings())
        lines()->unfoldAll();
}

void CodeEditField::FoldBlockAtCaretPos()
{
    if (!EnableLineFoldings())
        return;
    const int start = OpeningBlockLineForLine(CaretLine());
    if (start >= 0)
        ToggleLineFold(start);
}

int CodeEditField::OpeningBlockLineForLine(int line)
{
    LineManager *table = lines();
    const int found = table->previousBlockStartLine(line, true);
    // <= 0, not < 0: a block start inside a block opened on line 0 is its own block.
    if (found <= 0) {
        auto L = table->getLine(line);
        if (L && L->isBlockStart)
            return line;
    }
    return found;
}

void CodeEditField::ReHighlight()
{
    lines()->MarkAllLinesAsChanged();
    Highlight();
}
