/*
 * Sits as an event filter on a field and asks a handler about key presses before the field sees
 * them. Edit shortcuts, and Tab without Ctrl or Alt, skip the handler.
 */
#include "windows/editor/DigitKeyFilter.h"

#include "editor/control/KeyTable.h"

#include <QKeyEvent>
#include <QWidget>

DigitKeyFilter::DigitKeyFilter(QWidget *field, KeyDown keyDown) : QObject(field), m_keyDown(std::move(keyDown))
{
    // The field is also this object's parent, which deletes the filter along with it.
    field->installEventFilter(this);
}

void DigitKeyFilter::install(QWidget *field, KeyDown keyDown)
{
    new DigitKeyFilter(field, std::move(keyDown));
}

bool DigitKeyFilter::refuses(const QString &key)
{
    const int code = KeyTable::code(key);
    if (code == KeyTable::Backspace || code == KeyTable::ForwardDelete)
        return false;
    // The length test keeps out longer key texts, whatever code they map to.
    return !(key.size() == 1 && code >= '0' && code <= '9');
}

bool DigitKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    for (const QKeySequence::StandardKey command : {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste,
             QKeySequence::SelectAll, QKeySequence::Undo, QKeySequence::Redo}) {
        if (key->matches(command))
            return false;
    }
    // Tab and Shift+Tab are no typing: they move the focus, as in every field.
    const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    // The handler's true ends the event here, so the field never receives the key.
    return m_keyDown(KeyTable::keyText(*key));
}
