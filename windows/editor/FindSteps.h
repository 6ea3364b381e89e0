#pragma once

#include <QString>

#include <optional>

class CodeEditField;

// The editor window's find buttons over one editor and the texts of its fields,
// each with its order of tests and its notices. Replace and the tests of Go to
// line are the compare window's too.
class FindSteps
{
public:
    // The first occurrence in the whole text, selected on the fifth row.
    static void search(CodeEditField &code, const QString &word);
    // The next occurrence after the selection, wrapping to the start once.
    // The editor takes the keyboard focus first.
    static void next(CodeEditField &code, const QString &word);
    // Every occurrence replaced; the editor's text is tested before the fields.
    static void replace(CodeEditField &code, const QString &word, const QString &replacement);
    // The line number to show, or nothing after a notice: an empty editor, or
    // a field without a number (or 0).
    static std::optional<qint64> lineToGoTo(CodeEditField &code, const QString &lineText);
    static void goToLine(CodeEditField &code, const QString &lineText);
};
