/*
 * Keeps three things in step: an editor's colours, two text fields and the saved colour files. The
 * pickers and loadDefault() go from a colour to the editor and the field; setColors() goes the
 * other way, from the fields to the editor, then to the files. ColourFile parses and writes the
 * text, and textForm() gives it the decimal form.
 */
#include "windows/editor/EditorColours.h"

#include "editor/control/CodeEditField.h"
#include "platform/DialogService.h"
#include "windows/editor/ColourFile.h"

#include <QLineEdit>

namespace {

const QString kPrompt = QStringLiteral("Choose a color");

// The field's colour, applied through `apply`, and the field rewritten in its text form.
template <typename Apply> void applyField(QLineEdit *field, Apply apply)
{
    const QColor colour = ColourFile::colourOf(field->text());
    apply(colour);
    // A field typed as "&hFCFD95" comes back as "16579989", the form setColors then saves.
    field->setText(EditorColours::textForm(colour));
}

// The picked colour, applied through `apply` and put in the field; a cancelled
// picker changes nothing.
template <typename Apply> void pick(const QColor &initial, QLineEdit *field, Apply apply)
{
    const QColor chosen = DialogService::instance().chooseColor(kPrompt, initial);
    // A cancelled picker answers with an invalid colour.
    if (!chosen.isValid())
        return;
    apply(chosen);
    field->setText(EditorColours::textForm(chosen));
}

bool save(const QString &fileName, const QString &text)
{
    QString why;
    if (ColourFile::write(fileName, text, &why))
        return true;
    DialogService::instance().messageBox(QStringLiteral("Can´t write the file ") + why);
    return false;
}

} // namespace

QString EditorColours::textForm(const QColor &colour)
{
    // rgb() carries an alpha byte of 255; without the mask black would read 4278190080 instead of
    // 0.
    return QString::number(colour.rgb() & 0xFFFFFF);
}

void EditorColours::pickBackground(CodeEditField &code, QLineEdit *backcol)
{
    pick(code.BackColor(), backcol, [&code](const QColor &c) { code.setBackColor(c); });
}

void EditorColours::pickText(CodeEditField &code, QLineEdit *textcol)
{
    pick(code.TextColor(), textcol, [&code](const QColor &c) { code.setTextColor(c); });
}

void EditorColours::loadDefault(CodeEditField &code, QLineEdit *backcol, QLineEdit *textcol)
{
    const QColor background = QColor::fromRgb(kDefaultBackground);
    const QColor text(0, 0, 0);
    code.setBackColor(background);
    code.setTextColor(text);
    backcol->setText(textForm(background));
    textcol->setText(textForm(text));
}

void EditorColours::setColors(CodeEditField &code, QLineEdit *backcol, QLineEdit *textcol)
{
    applyField(backcol, [&code](const QColor &c) { code.setBackColor(c); });
    applyField(textcol, [&code](const QColor &c) { code.setTextColor(c); });
    // Both colours are already applied, so a failed save leaves them on screen in this editor.
    if (save(QStringLiteral("Backcolor"), backcol->text()))
        save(QStringLiteral("Textcolor"), textcol->text());
}
