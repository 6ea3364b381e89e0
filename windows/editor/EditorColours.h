#pragma once

#include <QColor>
#include <QString>

class CodeEditField;
class QLineEdit;

// The "Editor style" tools over one editor and its two colour fields, which
// hold the current colours' text forms. Only Set colors saves them, into the
// user's colour files that every editor window reads when it opens.
class EditorColours
{
public:
    // The pale yellow background of "Load default"; its text colour is black.
    static constexpr QRgb kDefaultBackground = 0xFCFD95;

    // A colour's text form: its 24-bit value in decimal ("16579989").
    static QString textForm(const QColor &colour);

    // The colour picker, starting at the editor's current colour; a cancelled
    // picker changes nothing. Nothing is saved.
    static void pickBackground(CodeEditField &code, QLineEdit *backcol);
    static void pickText(CodeEditField &code, QLineEdit *textcol);
    // The default colours, shown and put in the fields but not saved.
    static void loadDefault(CodeEditField &code, QLineEdit *backcol, QLineEdit *textcol);
    // Applies both fields (text without a number is black), rewrites them in
    // their text form and saves them. A file that cannot be written is named
    // in a message box, and nothing after it is written.
    static void setColors(CodeEditField &code, QLineEdit *backcol, QLineEdit *textcol);
};
