#pragma once

#include <QString>
#include <Qt>

class QKeyEvent;

// The one place where Qt keys become the key texts the editor dispatches on: a
// special key is a one-character text holding its classic key character code,
// a typed key is the text it produced. The Option key is Alt, the Command key is
// Ctrl and the Control key is Meta.
class KeyTable
{
public:
    enum Code : char16_t {
        Home = 1,
        Enter = 3,
        End = 4,
        Backspace = 8,
        Tab = 9,
        PageUp = 11,
        PageDown = 12,
        Return = 13,
        FunctionKey = 16,
        Escape = 27,
        Left = 28,
        Right = 29,
        Up = 30,
        Down = 31,
        ForwardDelete = 127,
    };

    struct Modifiers {
        bool shift = false;
        bool option = false;
        bool command = false;
        bool control = false;
    };

    // A key as the editor dispatches it: its key text and the modifiers it
    // carries, with the Linux caret keys turned into the classic commands that
    // do the same. An empty text is a key the editor leaves to the window;
    // `swallowed` is one it takes and does nothing with.
    struct Key {
        QString text;
        Qt::KeyboardModifiers modifiers;
        bool swallowed = false;
    };
    static Key translate(const QKeyEvent &event);
    static Key translate(int qtKey, Qt::KeyboardModifiers modifiers, const QString &text);

    // The key text for a key event; empty when the key gives neither a special
    // code nor text (a lone modifier, for instance). With Ctrl or Meta held the
    // text comes from the key alone: X11 hands Ctrl+H over as U+0008, which
    // would read as Backspace.
    static QString keyText(const QKeyEvent &event);
    static QString keyText(int qtKey, const QString &text);
    static QString codeText(Code code) { return QString(QChar(char16_t(code))); }
    static Modifiers modifiers(Qt::KeyboardModifiers mods);
    // The code of the key text's first character, 0 for an empty text.
    static int code(const QString &key) { return key.isEmpty() ? 0 : key.at(0).unicode(); }
};
