// Interim definitions of drawing-half members that the document services call,
// so the control links before the drawing half lands. That half replaces this
// whole file with its own definitions: delete it when defining these members.
#include "editor/control/CodeEditField.h"

#include "editor/control/EditFieldGlobals.h"
#include "editor/text/LineManager.h"
#include "editor/text/TextLine.h"

void CodeEditField::Redraw(bool)
{
    if (IgnoreRepaint() || !isVisible())
        return;
    repaint();
}

void CodeEditField::InvalidateLine(int line)
{
    fullRefresh = fullRefresh || line < 0;
    invalidLines().insert(line);
}

void CodeEditField::InvalidateAllLines()
{
    InvalidateLine(-1);
}

void CodeEditField::changeScrollValues(int horizontal, int topRow)
{
    mScrollPositionX = qMax(0, horizontal);
    mscrollPosition = qBound(0, topRow, qMax(0, LineCount() - MaxVisibleLines()));
}

void CodeEditField::LineCountChanged(int)
{
    setLineNumOffset(0);
    raise(onLineCountChanged, LineCount());
    InvalidateAllLines();
}

void CodeEditField::MaxLineLengthChanged(int) {}
void CodeEditField::CalculateMaxHorizontalSB() {}
void CodeEditField::CalculateMaxVerticalSB() {}

void CodeEditField::enableBlinker(bool on)
{
    CaretState = on && !ReadOnly();
}

void CodeEditField::XYAtCharPos(int offset, int& x, int& y)
{
    x = LeftMarginOffset() + LineNumOffset() - ScrollPositionX();
    y = (LineNumAtCharPos(offset) - ScrollPosition() + 1) * TextHeight();
}

const QImage& CodeEditField::BlockStartImage()
{
    return EditFieldGlobals::bundlePicture(QStringLiteral("blockStartMarker"));
}

void CodeEditField::ClearDirtyLines()
{
    lines()->clearDirtyLines();
    InvalidateAllLines();
    Redraw(false);
}

int CodeEditField::OpeningBlockLineForLine(int line)
{
    const int opening = lines()->previousBlockStartLine(line, true);
    if (opening < 1 && lines()->getLine(line)->isBlockStart)
        return line;
    return opening;
}
