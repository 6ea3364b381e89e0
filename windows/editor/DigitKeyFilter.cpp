#include "windows/editor/DigitKeyFilter.h"

#include "editor/control/KeyTable.h"

#include <QKeyEvent>
#include <QWidget>

DigitKeyFilter::DigitKeyFilter(QWidget *field, KeyDown keyDown)
    : QObject(field)
    , m_keyDown(std::move(keyDown))
{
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
    return !(key.size() == 1 && code >= '0' && code <= '9');
}

bool DigitKeyFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    for (const QKeySequence::StandardKey command : {QKeySequence::Copy, QKeySequence::Cut, QKeySequence::Paste,
                                                    QKeySequence::SelectAll, QKeySequence::Undo,
                                                    QKeySequence::Redo}) {
        if (key->matches(command))
            return false;
    }
    // Tab is typing here too: it stays in the field instead of moving the focus.
    return m_keyDown(KeyTable::keyText(*key));
}
