// Opening the window and loading a DSDT into either editor: each editor has a
// scratch folder of its own, DSDTFiles/Importedforcompare/DSDT1 or DSDT2.
#include "windows/compare/Compare.h"

#include "app/DsdtPipeline.h"
#include "app/FileTypes1.h"
#include "app/Orvane.h"
#include "editor/control/CodeEditField.h"
#include "platform/AcpiTableFile.h"
#include "platform/DialogService.h"
#include "platform/DocumentFile.h"
#include "platform/DocumentText.h"
#include "platform/RealFolder.h"
#include "platform/WorkingFolder.h"
#include "windows/editor/ColourFile.h"
#include "windows/editor/ToolPanel.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

namespace {

const QString kImported = QStringLiteral("DSDTFiles/Importedforcompare");

void reportUnreadable(const QString &path, const QString &why = QString())
{
    DialogService::instance().messageBox(
        QStringLiteral("Can´t read the file ") + path + (why.isEmpty() ? QString() : QStringLiteral(": ") + why));
}

} // namespace

QString Compare::scratchFolder(Side side)
{
    return WorkingFolder::file(kImported + (side == Side::One ? QStringLiteral("/DSDT1") : QStringLiteral("/DSDT2")));
}

CodeEditField *Compare::editor(Side side) const
{
    return side == Side::One ? code : code1;
}

void Compare::Event_Open()
{
    user = QDir::home().dirName();
    for (const Side side : {Side::One, Side::Two})
        RealFolder::open(scratchFolder(side), RealFolder::Make::Yes);
    // Both editors take the saved colours; a missing file keeps the form's.
    if (const auto back = ColourFile::read(QStringLiteral("Backcolor"))) {
        panel->backcol->setText(*back);
        for (CodeEditField *editor : {code, code1})
            editor->setBackColor(ColourFile::colourOf(panel->backcol->text()));
    }
    if (const auto text = ColourFile::read(QStringLiteral("Textcolor"))) {
        panel->textcol->setText(*text);
        for (CodeEditField *editor : {code, code1})
            editor->setTextColor(ColourFile::colourOf(panel->textcol->text()));
    }
}

void Compare::FileOpenamldsl()
{
    load(Side::One);
}

void Compare::FileOpenamldsl1()
{
    load(Side::Two);
}

void Compare::load(Side side)
{
    CodeEditField *editor = this->editor(side);
    FileDialogSpec spec;
    const auto dsl = FileTypes1::Acpicodedsl();
    const auto aml = FileTypes1::Acpicodeaml();
    if (dsl && aml)
        spec.nameFilters
            = {QStringLiteral("Acpicode (*%1 *%2)").arg(dsl->extensions.value(0), aml->extensions.value(0)),
                FileTypes1::allFilesFilter()};
    const QString chosen = DialogService::instance().openFile(spec);
    // A cancelled dialog keeps the editor's text.
    if (chosen.isEmpty())
        return;

    // Opened first: the chosen file may lie in the folder emptied next, and
    // held open it is read whole whatever happens to its name.
    DocumentFile file(chosen);
    editor->setText(QString());
    encoding(side) = DocumentText::Encoding::Utf8;
    if (!file) {
        reportUnreadable(chosen, file.error());
        return;
    }

    // The side's own folder is renewed whole: a link in its place goes; one in
    // place of the folders above it is refused.
    const QString folder = scratchFolder(side);
    const RealFolder imported = Orvane::openWorkFolder(QFileInfo(folder).path());
    if (!imported)
        return;
    RealFolder scratch = imported.renewFolder(QFileInfo(folder).fileName());
    bool unreadable = false;
    if (!scratch.copy(QStringLiteral("dsdt.aml"), file.descriptor(), &unreadable)) {
        if (unreadable) {
            reportUnreadable(chosen, scratch.error());
            return;
        }
        DialogService::instance().messageBox(scratch ? QStringLiteral("Can´t write ")
                                                           + scratch.filePath(QStringLiteral("dsdt.aml"))
                                                           + QStringLiteral(": ") + scratch.error()
                                                     : scratch.refusal());
        return;
    }

    if (QFileInfo(chosen).fileName().contains(QStringLiteral(".aml"), Qt::CaseInsensitive)
        || AcpiTableFile::isTable(file.head(AcpiTableLayout::kHeaderSize), file.size())) {
        const ProcessResult result = DsdtPipeline::disassemble(scratch.path(), QStringLiteral("dsdt.aml"));
        const std::optional<QString> source
            = result.succeeded() ? DocumentText::read(scratch.filePath(QStringLiteral("dsdt.dsl"))) : std::nullopt;
        if (!source) {
            Orvane::reportToolFailure(result.succeeded() ? 1 : result.exitStatus, result.output);
            return;
        }
        editor->setText(*source);
        scratch.remove(QStringLiteral("dsdt.aml"));
        scratch.remove(QStringLiteral("dsdt.dsl"));
        return;
    }
    // Source: the text exactly as the file holds it; the byte copy stays as dsdt.aml.
    std::optional<DocumentText::Contents> source = file.text();
    if (!source) {
        reportUnreadable(chosen, file.error());
        return;
    }
    encoding(side) = source->encoding;
    editor->setText(source->text);
}
