// Lifecycle and focus: set-up when the window first shows the editor, release of
// the bus and the highlighter at close, and the caret blinker following the focus.
#include "editor/control/CodeEditField.h"

#include "editor/text/LinePaintServices.h"
#include "editor/text/MessageCenter.h"

#include <QFocusEvent>
#include <QGuiApplication>
#include <QPalette>
#include <QShowEvent>

void CodeEditField::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!opened)
        HandleOpen();
}

void CodeEditField::HandleOpen()
{
    opened = true;
    // The back buffer covers every pixel; Qt need not clear the widget first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setIgnoreRepaint(true);
    raise(onOpen);
    if (TextFont().isEmpty())
        setTextFont(QStringLiteral("SmallSystem"));
    setCursor(Qt::IBeamCursor);
    cursorIsIbeam = true;
    // A form that lets the editor take the focus by a click only (out of the
    // Tab chain) keeps that.
    if (focusPolicy() != Qt::ClickFocus)
        setFocusPolicy(Qt::StrongFocus);
    setFocus(Qt::OtherFocusReason);
    CalculateMaxVerticalSB();
    CalculateMaxHorizontalSB();
    setAcceptDrops(true);
    enableBlinker(hasFocus && SelLength() == 0);
    setIgnoreRepaint(false);
    if (TextSelectionColor() == QColor(0, 0, 0))
        setTextSelectionColor(QColor::fromRgb(LinePaintServices::SystemHighlightColor()));
}

void CodeEditField::HandleClose()
{
    if (closed)
        return;
    closed = true;
    MessageCenter::unregisterReceiver(this);
    if (highlighterRunning())
        stopHighlighter();
    caretBlinker.reset();
    setLines(nullptr);
    if (mCurrentfocusedfield == this)
        mCurrentfocusedfield = nullptr;
    raise(onClose);
}

void CodeEditField::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    hasFocus = true;
    raise(onGotFocus);
    enableBlinker(SelLength() == 0);
    Redraw(false);
    mCurrentfocusedfield = this;
}

void CodeEditField::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    CurrentEventID = 0;
    hasFocus = false;
    preeditString.clear();
    raise(onLostFocus);
    enableBlinker(false);
    Redraw(false);
}
