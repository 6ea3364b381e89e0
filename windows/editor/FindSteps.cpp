/*
 * Runs the find, replace and go-to-line buttons as sequences of tests, each failed test showing
 * one notice and ending the step. TextSearch does the scanning, selecting and replacing, while
 * these methods choose where a scan starts and what happens when it finds nothing. The editor's
 * selection is the only state kept between calls: Next continues from wherever the last match or
 * the user left it. Search and Replace reset the editor to the top first.
 */
#include "windows/editor/FindSteps.h"

#include "app/Translations.h"
#include "editor/control/CodeEditField.h"
#include "platform/CautionDialog.h"
#include "windows/editor/NumericField.h"
#include "windows/editor/TextSearch.h"

namespace {

// Shared by Search and Next.
bool refusedForEmptyFields(CodeEditField &code, const QString &word)
{
    // The word is tested before the text, so with both empty only the notice about the search
    // field appears. Returning true means a notice was shown and the caller must stop.
    if (word.isEmpty()) {
        CautionDialog::show(QStringLiteral("There is no code on the editor to perform a search."),
            QStringLiteral("FIll the search field to begin. "), Translations::kOk());
        return true;
    }
    if (code.TextLength() == 0) {
        CautionDialog::show(QStringLiteral("There is no code on editor."),
            QStringLiteral("You must extract your DSDT first try opening a .dsl or .aml file. "), Translations::kOk());
        return true;
    }
    return false;
}

void wordNotFound()
{
    CautionDialog::show(
        QStringLiteral("Can´t find the word."), QStringLiteral("Try changing the word. "), Translations::kOk());
}

} // namespace

void FindSteps::search(CodeEditField &code, const QString &word)
{
    if (refusedForEmptyFields(code, word))
        return;
    TextSearch::resetToTop(code);
    // Search positions are 1-based with 0 meaning not found, while the selection is a 0-based
    // offset, hence the added 1. A selection at 4 of length 3 ends at offset 7, so the scan starts
    // at position 8, the first character after it.
    const int found = TextSearch::findFrom(code, word, code.SelStart() + code.SelLength() + 1);
    if (found > 0) {
        TextSearch::showMatch(code, found, word);
        return;
    }
    code.setSelStart(0);
    wordNotFound();
}

void FindSteps::next(CodeEditField &code, const QString &word)
{
    // Comes before the tests, so the editor is given the focus even when the search is refused.
    code.setFocus(Qt::OtherFocusReason);
    if (refusedForEmptyFields(code, word))
        return;
    int found = TextSearch::findFrom(code, word, code.SelStart() + code.SelLength() + 1);
    // The second scan covers the text from position 1, so a sole occurrence that is already
    // selected is found again.
    if (found == 0) {
        code.setSelStart(0);
        found = TextSearch::findFrom(code, word, 1);
    }
    if (found > 0) {
        TextSearch::showMatch(code, found, word);
        return;
    }
    code.setScrollPosition(0);
    wordNotFound();
}

void FindSteps::replace(CodeEditField &code, const QString &word, const QString &replacement)
{
    const QString refused = QStringLiteral("The searched word can´t be replaced.");
    if (code.TextLength() == 0) {
        CautionDialog::show(QStringLiteral("You can´t replace the searched word cause there is no code on the editor."),
            QStringLiteral("You have to extract first your DSDT or open a compatible DSDT file. "),
            Translations::kOk());
        return;
    }
    if (word.isEmpty()) {
        CautionDialog::show(
            refused, QStringLiteral("Debes de rellenar primero el campo de Search. "), Translations::kOk());
        return;
    }
    // Replacing by nothing would delete every occurrence; it is refused.
    if (replacement.isEmpty()) {
        CautionDialog::show(
            refused, QStringLiteral("Debes de rellenar primero el campo de reemplazo. "), Translations::kOk());
        return;
    }
    TextSearch::resetToTop(code);
    // Looks for one occurrence first, so a missing word gives a notice and the text is never
    // handed to replaceAll.
    if (TextSearch::findFrom(code, word, 1) == 0) {
        CautionDialog::show(refused, QStringLiteral("Can´t find the word, try a different one. "), Translations::kOk());
        return;
    }
    TextSearch::replaceAll(code, word, replacement);
}

std::optional<qint64> FindSteps::lineToGoTo(CodeEditField &code, const QString &lineText)
{
    const qint64 line = NumericField::value(lineText);
    if (code.TextLength() == 0) {
        CautionDialog::show(QStringLiteral("There is no code on editor to go to."),
            QStringLiteral("You have to extract first your DSDT or open a compatible DSDT file"), Translations::kOk());
        return std::nullopt;
    }
    // Text without leading digits, such as "abc", reads as 0 and ends here just like an empty
    // field.
    if (line == 0) {
        CautionDialog::show(QStringLiteral("Search field empty."),
            QStringLiteral("Write down a line number to go to. "), Translations::kOk());
        return std::nullopt;
    }
    return line;
}

void FindSteps::goToLine(CodeEditField &code, const QString &lineText)
{
    if (const std::optional<qint64> line = lineToGoTo(code, lineText))
        TextSearch::goToLine(code, *line);
}
