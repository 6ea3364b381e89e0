#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

// The key rule of the numeric fields: typed keys reach the field only when its
// KeyDown handler lets them. Pasting is not typing and is never filtered, so
// the Edit commands' shortcuts (copy, cut, paste, select all, undo, redo) pass.
class DigitKeyFilter : public QObject
{
public:
    // KeyDown: the key text (KeyTable's); true swallows the key.
    using KeyDown = std::function<bool(const QString &key)>;

    // Filters the keys typed into `field` for as long as it lives.
    static void install(QWidget *field, KeyDown keyDown);
    // The digit rule: backspace (8), forward delete (127) and "0" to "9" pass;
    // every other key is refused, arrows, Tab and Return included.
    static bool refuses(const QString &key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DigitKeyFilter(QWidget *field, KeyDown keyDown);

    KeyDown m_keyDown;
};
