// Mouse handling: presses place the caret or arm a text drag, drags select text or
// whole lines with autoscroll, a quick second click selects by the double-click rules.
#include "editor/control/CodeEditField.h"

#include "editor/control/KeyTable.h"
#include "editor/control/Ticks.h"
#include "editor/text/GapBuffer.h"
#include "editor/text/LineManager.h"
#include "editor/text/TextLine.h"
#include "editor/text/TextPlaceholder.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
// Autoscroll steps while the pointer rests outside the editor with the button down.
constexpr int kAutoscrollRepeatMs = 50;
} // namespace

void CodeEditField::mousePressEvent(QMouseEvent *event)
{
    commitPreedit();
    if (event->button() == Qt::MiddleButton) {
        CurrentEventID = 0;
        pastePrimarySelection(event->position().toPoint().x(), event->position().toPoint().y());
        event->accept();
        return;
    }
    eventModifiers = event->modifiers();
    const bool contextual = event->button() == Qt::RightButton;
    const bool taken = MousePress(event->position().toPoint().x(), event->position().toPoint().y(), contextual);
    eventModifiers.reset();
    event->setAccepted(taken);
}

// Qt turns the second press of a double click into its own event; for the editor
// it is a press like any other, the release decides about the double click.
void CodeEditField::mouseDoubleClickEvent(QMouseEvent *event)
{
    mousePressEvent(event);
}

void CodeEditField::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    if (event->buttons() & Qt::LeftButton) {
        lastDragPoint = p;
        MouseDrag(p.x(), p.y());
        updateAutoscroll();
    } else {
        MouseMoveOver(p.x(), p.y());
    }
}

void CodeEditField::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::MiddleButton)
        return;
    if (autoscrollTimer)
        autoscrollTimer->stop();
    MouseRelease(event->position().toPoint().x(), event->position().toPoint().y());
}

// One notch (120 eighths of a degree) scrolls the desktop's wheelScrollLines()
// units; a touchpad's pixel movement scrolls as far as it moved. Partial
// movements add up until they make a whole unit. Turning away from the user
// scrolls up; with Shift a vertical turn scrolls across, down going right.
void CodeEditField::wheelEvent(QWheelEvent *event)
{
    constexpr double kPixelsPerHorizontalUnit = 5;
    QPoint pixels = event->pixelDelta();
    QPoint angle = event->angleDelta();
    if (event->modifiers().testFlag(Qt::ShiftModifier)) {
        if (pixels.x() == 0)
            pixels = QPoint(pixels.y(), 0);
        if (angle.x() == 0)
            angle = QPoint(angle.y(), 0);
    }
    QPointF units;
    if (!pixels.isNull())
        units = QPointF(pixels.x() / kPixelsPerHorizontalUnit, double(pixels.y()) / std::max(TextHeight(), 1));
    else
        units = QPointF(angle) * QApplication::wheelScrollLines() / 120.0;
    // A turn the other way drops what the last direction left over.
    if (units.x() * wheelRemainder.x() < 0)
        wheelRemainder.setX(0);
    if (units.y() * wheelRemainder.y() < 0)
        wheelRemainder.setY(0);
    wheelRemainder += units;
    const int dx = int(std::trunc(wheelRemainder.x()));
    const int dy = int(std::trunc(wheelRemainder.y()));
    wheelRemainder -= QPointF(dx, dy);
    if (dx != 0 || dy != 0)
        MouseWheel(-dx, -dy);
    event->accept();
}

void CodeEditField::leaveEvent(QEvent *event)
{
    // The pointer left the fold column for another widget: no block is pointed at.
    if (MouseOverBlock) {
        MouseOverBlock.reset();
        Redraw(false);
    }
    QWidget::leaveEvent(event);
}

void CodeEditField::updateAutoscroll()
{
    const bool outside = lastDragPoint.y() < 0 || lastDragPoint.y() > height() || lastDragPoint.x() < LineNumOffset()
                         || lastDragPoint.x() > width();
    if (!outside || DragTextOnDrag) {
        if (autoscrollTimer)
            autoscrollTimer->stop();
        return;
    }
    if (!autoscrollTimer) {
        autoscrollTimer = new QTimer(this);
        autoscrollTimer->setInterval(kAutoscrollRepeatMs);
        connect(autoscrollTimer, &QTimer::timeout, this, [this] {
            if (!(QApplication::mouseButtons() & Qt::LeftButton)) {
                autoscrollTimer->stop();
                return;
            }
            MouseDrag(lastDragPoint.x(), lastDragPoint.y());
        });
    }
    if (!autoscrollTimer->isActive())
        autoscrollTimer->start();
}

bool CodeEditField::MousePress(int x, int y, bool contextualClick)
{
    CurrentEventID = 0;
    Dragging = false;
    if (!hasFocus)
        setFocus(Qt::MouseFocusReason);
    DragTextOnDrag = false;
    if (raise(onMouseDown, x, y))
        return true;
    if (contextualClick)
        return false;

    setIgnoreRepaint(true);
    const int pos = CharPosAtXY(x, y);
    LineManager *lm = lines();
    if (currentModifiers().shift) {
        changeSelection(std::min(pos, CaretPos()), std::abs(pos - CaretPos()), false);
    } else if (x < LineNumOffset()) {
        selectedLine = lm->getLineNumberForOffset(pos, 0);
        if (EnableLineFoldings() && x >= LineNumOffset() - BlockStartImage().width() - 2) {
            ToggleLineFold(selectedLine);
            CreateMouseOverBlockHighlight(selectedLine);
        } else {
            SelectLine(selectedLine, false);
            raise(onGutterClicked, selectedLine, x, y);
        }
    } else if (SelLength() > 0 && SelStart() <= pos && pos <= SelStart() + SelLength()) {
        DragTextOnDrag = true;
    } else {
        selectedLine = -1;
        changeSelection(pos, 0, false);
    }
    updateDesiredColumn(-1);
    lastMouseDownX = x;
    lastMouseDownY = y;
    setIgnoreRepaint(false);
    Redraw(false);
    return true;
}

void CodeEditField::MouseRelease(int x, int y)
{
    Dragging = false;
    if (x <= LineNumOffset() || checkDoubleClick(x, y))
        return;
    raise(onMouseUp, x, y);
    if (DragTextOnDrag) {
        DragTextOnDrag = false;
        if (!DragTextSelection)
            changeSelection(CharPosAtXY(x, y), 0, false);
        DragSource = nullptr;
        DragTextSelection.reset();
        InvalidateAllLines();
        Redraw(false);
    }
}

// The second quick click selects by the double-click rules, the third the
// line under the pointer; the fourth starts a new run.
bool CodeEditField::checkDoubleClick(int x, int y)
{
    const int interval = Ticks::fromMilliseconds(QApplication::doubleClickInterval());
    const int now = Ticks::now();
    const bool quick
        = now - lastClickTicks <= interval && std::abs(x - lastMouseUpX) <= 4 && std::abs(y - lastMouseUpY) <= 4;
    clickCount = quick && clickCount < 3 ? clickCount + 1 : 1;
    if (clickCount == 2) {
        handleDoubleClick();
    } else if (clickCount == 3) {
        SelectLine(LineNumAtCharPos(CharPosAtXY(x, y)), false);
        Redraw(false);
    }
    lastClickTicks = now;
    lastMouseUpX = x;
    lastMouseUpY = y;
    return clickCount > 1;
}

void CodeEditField::handleDoubleClick()
{
    const int caret = CaretPos();
    // The character clicked: the one after the caret, or the one before it
    // where that is white space or the end of the text.
    int at = caret;
    QString ch = TextStorage()->getCharAt(caret);
    if (ch.isEmpty() || IsWhitespace(ch)) {
        at = std::max(caret - 1, 0);
        ch = TextStorage()->getCharAt(at);
    }

    int start = caret;
    int length = 0;
    auto line = lines()->getLine(CaretLine());
    if (line && line->PlaceholderForOffset(caret + 1)) {
        start = caret + 1;
        length = 0;
    } else if (IsBlockChar(ch)) {
        QString partner;
        if (QStringLiteral("([{").contains(ch)) {
            const int close = NextBlockChar(ch, caret, partner);
            // An unmatched bracket selects nothing rather than a range reaching the text's start.
            start = close < 0 ? caret : caret + 1;
            length = close < 0 ? 0 : close - caret - 1;
        } else {
            const int open = PreviousBlockChar(ch, caret, partner);
            start = open < 0 ? caret : open + 1;
            length = open < 0 ? 0 : caret - start;
        }
    } else {
        // The run of the clicked character's kind around it. Each scan steps
        // over the character next to where it starts: started beside the
        // clicked character, that is the clicked one itself. Started from a
        // caret at the run's edge, it would be the next run's first character.
        if (IsWhitespace(ch)) {
            start = previousNonWhitespace(at + 1);
            length = nextNonWhitespace(at, -1) - start;
        } else if (IsAlpha(ch)) {
            start = previousNonAlpha(at + 1);
            length = nextNonAlpha(at) - start;
        } else {
            start = previousAlpha(at + 1);
            length = nextAlpha(at) - start;
        }
    }
    changeSelection(start, std::max(length, 0), true);
    Redraw(false);
}

void CodeEditField::MouseDrag(int x, int y)
{
    if (std::abs(lastMouseDownX - x) < 4 && std::abs(lastMouseDownY - y) < 4)
        return;
    Dragging = true;
    if (DragTextOnDrag) {
        HandleTextDrag(x, y);
        return;
    }
    setIgnoreRepaint(true);
    HandleDragOnGutter(x, y);
    HandleVerticalMouseDrag(x, y);
    HandleHorizontalMouseDrag(x, y);
    setIgnoreRepaint(false);
    Redraw(false);
}

void CodeEditField::HandleDragOnGutter(int x, int y)
{
    const int pos = CharPosAtXY(x, y);
    LineManager *lm = lines();
    if (selectedLine >= 0 && x < LineNumOffset()) {
        const int line = lm->getLineNumberForOffset(pos, 0);
        auto first = lm->getLine(std::min(selectedLine, line));
        auto last = lm->getLine(std::max(selectedLine, line));
        if (first && last)
            changeSelection(
                first->offset(), last->offset() + last->length() - first->offset() - last->delimiterLength, false);
        return;
    }
    changeSelection(std::min(pos, CaretPos()), std::abs(pos - CaretPos()), false);
}

void CodeEditField::HandleVerticalMouseDrag(int, int y)
{
    if (y >= 0 && y <= height())
        return;
    const int rows = int((y < 0 ? double(y) : double(y - height())) / TextHeight());
    if (lastDragTicks + 5 < Ticks::now()) {
        changeScrollValues(ScrollPositionX(), ScrollPosition() + rows);
        lastDragTicks = Ticks::now();
    }
}

void CodeEditField::HandleHorizontalMouseDrag(int x, int)
{
    if (x < LineNumOffset())
        changeScrollValues(ScrollPositionX() + x - LineNumOffset(), ScrollPosition());
    else if (x > width())
        changeScrollValues(ScrollPositionX() + x - width(), ScrollPosition());
}

void CodeEditField::MouseMoveOver(int x, int y)
{
    raise(onMouseMove, x, y);
    if (x > LineNumOffset()) {
        if (!cursorIsIbeam) {
            setCursor(Qt::IBeamCursor);
            cursorIsIbeam = true;
        }
        // Also the outline a fold click left, which no move over the gutter preceded.
        if (MouseOverBlock) {
            MouseOverBlock.reset();
            Redraw(false);
        }
        return;
    }
    setCursor(Qt::ArrowCursor);
    cursorIsIbeam = false;
    if (EnableLineFoldings() && HighlightBlocksOnMouseOverGutter
        && x >= LineNumOffset() - BlockStartImage().width() - 2) {
        CreateMouseOverBlockHighlight(lines()->getLineNumberForOffset(CharPosAtXY(x, y), 0));
    } else if (MouseOverBlock) {
        MouseOverBlock.reset();
        Redraw(false);
    }
}

bool CodeEditField::MouseWheel(int deltaX, int deltaY)
{
    MouseOverBlock.reset();
    changeScrollValues(ScrollPositionX() + 5 * deltaX, ScrollPosition() + deltaY);
    return false;
}
