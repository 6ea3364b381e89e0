// The block hover overlay: while the pointer rests on the fold column, the
// block of the line under it is left clear in a dimmed text area.
#include "CodeEditField.h"

#include "editor/text/LineManager.h"
#include "editor/text/TextLine.h"

void CodeEditField::CreateMouseOverBlockHighlight(int line)
{
    LineManager *table = lines();
    auto L = table->getLine(line);
    if (!L)
        return;
    const int start = L->isBlockStart ? line : OpeningBlockLineForLine(line);
    if (start < 0)
        return;
    auto startLine = table->getLine(start);
    if (!startLine)
        return;
    int x = 0;
    int y1 = 0;
    XYAtCharPos(start, startLine->offset(), x, y1);
    // A folded block ends where its fold says, as its row shows it: its
    // hidden lines are not walked.
    const int end = table->lineIsFolded(start) ? table->lineFoldEnd(start) : table->nextBlockEndLine(start, false);
    if (end < 0)
        return;
    auto endLine = table->getLine(end);
    if (!endLine)
        return;
    int y2 = 0;
    XYAtCharPos(end, endLine->offset(), x, y2);

    const int top = y1 - TextHeight() - 2;
    const int blockHeight = (y2 - y1) + TextHeight() + 4;
    // Only a change of the rectangle's top or height repaints, so moves within
    // one block cost nothing; the width follows the control at the next change.
    if (MouseOverBlock && MouseOverBlock->value(QStringLiteral("y")).toInt() == top
        && MouseOverBlock->value(QStringLiteral("h")).toInt() == blockHeight)
        return;
    MouseOverBlock = QVariantMap {
        {QStringLiteral("startLine"), start},
        {QStringLiteral("x"), LeftMarginOffset() - 3},
        {QStringLiteral("y"), top},
        {QStringLiteral("w"), width() - LineNumOffset() - LeftMarginOffset()},
        {QStringLiteral("h"), blockHeight},
    };
    Redraw(false);
}
