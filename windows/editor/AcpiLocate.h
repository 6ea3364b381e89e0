#pragma once

#include <QString>

class CodeEditField;

// The Locate search of one editor: the first whole-word occurrence of a
// device's term. The editor window and both editors of the compare window run it.
class AcpiLocate
{
public:
    // The character offset of the first occurrence of `word` in `text` that has
    // no word character (ASCII letter, digit or underscore) right before or right
    // after it; 0 when there is none. Every character of the word stands for
    // itself; letters match in their own case only.
    static int FindWholeWord(const QString &text, const QString &word);

    enum class Result {
        EmptyEditor, // the empty-editor notice was shown; nothing changed
        NoRow, // the label is no device ("Select...", a separator): nothing changed
        Located, // caret before the hit (0 when none), its line the fourth row
    };
    // Finds the device of the popup row `label` in `code`.
    static Result locate(CodeEditField &code, const QString &label);
};
