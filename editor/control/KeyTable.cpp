#include "editor/control/KeyTable.h"

#include <QKeyEvent>

QString KeyTable::keyText(const QKeyEvent &event)
{
    return keyText(event.key(), event.text());
}

QString KeyTable::keyText(int qtKey, const QString &text)
{
    switch (qtKey) {
    case Qt::Key_Home: return codeText(Home);
    case Qt::Key_Enter: return codeText(Enter);
    case Qt::Key_End: return codeText(End);
    case Qt::Key_Backspace: return codeText(Backspace);
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return codeText(Tab);
    case Qt::Key_PageUp: return codeText(PageUp);
    case Qt::Key_PageDown: return codeText(PageDown);
    case Qt::Key_Return: return codeText(Return);
    case Qt::Key_Escape: return codeText(Escape);
    case Qt::Key_Left: return codeText(Left);
    case Qt::Key_Right: return codeText(Right);
    case Qt::Key_Up: return codeText(Up);
    case Qt::Key_Down: return codeText(Down);
    case Qt::Key_Delete: return codeText(ForwardDelete);
    default: break;
    }
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F35)
        return codeText(FunctionKey);
    if (qtKey >= Qt::Key_Shift && qtKey <= Qt::Key_ScrollLock)
        return QString(); // lone modifiers and lock keys
    if (!text.isEmpty())
        return text;
    // Ctrl+letter gives a control character or no text on some platforms; the
    // handler refuses Command and Control keys, so the letter itself is enough.
    if (qtKey >= Qt::Key_Space && qtKey <= Qt::Key_AsciiTilde)
        return QString(QChar(char16_t(qtKey))).toLower();
    return QString();
}

KeyTable::Modifiers KeyTable::modifiers(Qt::KeyboardModifiers mods)
{
    Modifiers m;
    m.shift = mods.testFlag(Qt::ShiftModifier);
    m.option = mods.testFlag(Qt::AltModifier);
    m.command = mods.testFlag(Qt::ControlModifier);
    m.control = mods.testFlag(Qt::MetaModifier);
    return m;
}
