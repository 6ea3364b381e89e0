/*
 * Turns a widget's Enter and Leave events into two callbacks, which must both be callable because
 * they are invoked untested.
 */
#include "windows/editor/PointerHover.h"

#include <QEvent>
#include <QWidget>

PointerHover::PointerHover(QWidget *control, std::function<void()> enter, std::function<void()> exit)
    : QObject(control), m_enter(std::move(enter)), m_exit(std::move(exit))
{
    control->installEventFilter(this);
}

void PointerHover::install(QWidget *control, std::function<void()> enter, std::function<void()> exit)
{
    // The control is the parent and deletes the filter with itself, so no caller keeps the
    // pointer.
    new PointerHover(control, std::move(enter), std::move(exit));
}

bool PointerHover::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Enter)
        m_enter();
    else if (event->type() == QEvent::Leave)
        m_exit();
    // The event is passed on, so the control still gets its own hover handling.
    return QObject::eventFilter(watched, event);
}
