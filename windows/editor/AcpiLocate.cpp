#include "windows/editor/AcpiLocate.h"

#include "app/Translations.h"
#include "editor/control/CharClasses.h"
#include "editor/control/CodeEditField.h"
#include "platform/CautionDialog.h"
#include "windows/editor/AcpiSearchTable.h"
#include "windows/editor/TextSearch.h"

#include <QRegularExpression>

namespace {

QRegularExpression wholeWordPattern(const QString &word)
{
    // Every ASCII character is written as a hexadecimal escape, so none acts as an
    // operator; an escape is always followed by a backslash, ")" or a character
    // above 127, never by a hexadecimal digit that would lengthen it.
    QString escaped;
    escaped.reserve(word.size() * 4);
    for (const QChar c : word) {
        if (c.unicode() <= 127)
            escaped += QStringLiteral("\\x") + QString::number(c.unicode(), 16);
        else
            escaped += c;
    }
    // Default options: case-sensitive, and \w is ASCII letters, digits and "_".
    return QRegularExpression(QStringLiteral("(?<!\\w)") + escaped + QStringLiteral("(?!\\w)"));
}

// The offset of the first whole-word occurrence in the editor's text, read
// piece by piece with one character of context on either side of a hit.
int findWholeWord(CodeEditField &code, const QString &word)
{
    const QRegularExpression pattern = wholeWordPattern(word);
    const int hit = TextSearch::scan(code, 0, 1, CharClasses::charCount(word),
        [&pattern](const QString &piece, qsizetype from) { return pattern.match(piece, from).capturedStart(); });
    return std::max(hit, 0);
}

} // namespace

int AcpiLocate::FindWholeWord(const QString &text, const QString &word)
{
    const QRegularExpressionMatch match = wholeWordPattern(word).match(text);
    if (!match.hasMatch())
        return 0;
    return CharClasses::charCount(QStringView(text).left(match.capturedStart()));
}

AcpiLocate::Result AcpiLocate::locate(CodeEditField &code, const QString &label)
{
    if (code.TextLength() == 0) {
        CautionDialog::show(QStringLiteral("You can´t search cause the editor window is empty."),
            QStringLiteral("You have to extract first your DSDT or open a DSDT compatible file first. "),
            Translations::kOk());
        return Result::EmptyEditor;
    }
    const std::optional<QString> term = AcpiSearchTable::termFor(label);
    if (!term)
        return Result::NoRow;
    const int hit = findWholeWord(code, *term);
    // Three lines above the hit stay in view; the editor clamps the top row.
    TextSearch::showSelection(code, hit, 0, code.LineNumAtCharPos(hit), 3);
    return Result::Located;
}
