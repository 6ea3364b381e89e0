#include "editor/control/KeyTable.h"

#include <QKeyEvent>

QString KeyTable::keyText(const QKeyEvent &event)
{
    const bool commandHeld = event.modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    return keyText(event.key(), commandHeld ? QString() : event.text());
}

KeyTable::Key KeyTable::translate(const QKeyEvent &event)
{
    return translate(event.key(), event.modifiers(), event.text());
}

namespace {

// The Linux caret keys and the classic commands that do the same; Shift is
// kept and extends the selection as before. The Command key is Ctrl and
// Option is Alt, so a command is a code with Ctrl (edge of line or document)
// or Alt (by word). The classic scroll-only Home and End have no key here.
struct CaretCommand {
    int qtKey;
    bool ctrl; // the Linux key is taken with Ctrl
    KeyTable::Code code; // the classic key
    Qt::KeyboardModifier with; // and the classic modifier standing for it
};

constexpr CaretCommand kCaretCommands[] = {
    {Qt::Key_Home, false, KeyTable::Left, Qt::ControlModifier}, // line start
    {Qt::Key_End, false, KeyTable::Right, Qt::ControlModifier}, // line end
    {Qt::Key_Home, true, KeyTable::Up, Qt::ControlModifier}, // document start
    {Qt::Key_End, true, KeyTable::Down, Qt::ControlModifier}, // document end
    {Qt::Key_Left, true, KeyTable::Left, Qt::AltModifier}, // word left
    {Qt::Key_Right, true, KeyTable::Right, Qt::AltModifier}, // word right
    {Qt::Key_Backspace, true, KeyTable::Backspace, Qt::AltModifier}, // delete the word before
    {Qt::Key_Delete, true, KeyTable::ForwardDelete, Qt::AltModifier}, // delete the word after
};

} // namespace

KeyTable::Key KeyTable::translate(int qtKey, Qt::KeyboardModifiers modifiers, const QString &text)
{
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    for (const CaretCommand &c : kCaretCommands) {
        if (c.qtKey == qtKey && c.ctrl == ctrl && !modifiers.testFlag(Qt::AltModifier)
            && !modifiers.testFlag(Qt::MetaModifier))
            return {codeText(c.code), (modifiers & Qt::ShiftModifier) | c.with};
    }
    // Shift+Tab moves no focus out of the editor and types nothing.
    if (qtKey == Qt::Key_Backtab)
        return {QString(), modifiers, true};
    const bool commandHeld = ctrl || modifiers.testFlag(Qt::MetaModifier);
    const QString key = keyText(qtKey, commandHeld ? QString() : text);
    // Alt with a typing key belongs to the menus. AltGr is no Alt here: X11
    // reports it as a level shift, so its characters are typed.
    if (modifiers.testFlag(Qt::AltModifier) && !commandHeld && code(key) >= 32 && code(key) != ForwardDelete)
        return {QString(), modifiers};
    return {key, modifiers};
}

QString KeyTable::keyText(int qtKey, const QString &text)
{
    switch (qtKey) {
    case Qt::Key_Home:
        return codeText(Home);
    case Qt::Key_Enter:
        return codeText(Enter);
    case Qt::Key_End:
        return codeText(End);
    case Qt::Key_Backspace:
        return codeText(Backspace);
    case Qt::Key_Tab:
        return codeText(Tab);
    case Qt::Key_PageUp:
        return codeText(PageUp);
    case Qt::Key_PageDown:
        return codeText(PageDown);
    case Qt::Key_Return:
        return codeText(Return);
    case Qt::Key_Escape:
        return codeText(Escape);
    case Qt::Key_Left:
        return codeText(Left);
    case Qt::Key_Right:
        return codeText(Right);
    case Qt::Key_Up:
        return codeText(Up);
    case Qt::Key_Down:
        return codeText(Down);
    case Qt::Key_Delete:
        return codeText(ForwardDelete);
    default:
        break;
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
