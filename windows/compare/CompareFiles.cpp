// Opening the window and loading a DSDT into either editor: each editor has a
// scratch folder of its own, DSDTFiles/Importedforcompare/DSDT1 or DSDT2.
#include "windows/compare/Compare.h"

#include "app/DsdtPipeline.h"
#include "app/FileTypes1.h"
#include "app/Orvane.h"
#include "editor/control/CodeEditField.h"
#include "platform/AcpiTableFile.h"
#include "platform/DialogService.h"
#include "platform/DocumentText.h"
#include "platform/FileFailure.h"
#include "platform/WorkingFolder.h"
#include "windows/editor/ColourFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>

#include <cerrno>

namespace {

const QString kImported = QStringLiteral("DSDTFiles/Importedforcompare");

void reportUnreadable(const QString &path, const QString &why = QString())
{
    DialogService::instance().messageBox(QStringLiteral("Can´t read the file ") + path
                                         + (why.isEmpty() ? QString() : QStringLiteral(": ") + why));
}

// Empties the folder, or makes it; a link standing in its place is removed,
// never followed.
void renewFolder(const QString &folder)
{
    const QFileInfo info(folder);
    if (info.isSymLink() || (info.exists() && !info.isDir()))
        QFile::remove(folder);
    else if (info.isDir())
        DsdtPipeline::deleteContents(folder);
    QDir().mkpath(folder);
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush();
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
    QDir().mkpath(scratchFolder(Side::One));
    QDir().mkpath(scratchFolder(Side::Two));
    // Both editors take the saved colours; a missing file keeps the form's.
    if (const auto back = ColourFile::read(QStringLiteral("Backcolor"))) {
        backcol->setText(*back);
        for (CodeEditField *editor : {code, code1})
            editor->setBackColor(ColourFile::colourOf(backcol->text()));
    }
    if (const auto text = ColourFile::read(QStringLiteral("Textcolor"))) {
        textcol->setText(*text);
        for (CodeEditField *editor : {code, code1})
            editor->setTextColor(ColourFile::colourOf(textcol->text()));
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
        spec.nameFilters = {QStringLiteral("Acpicode (*%1 *%2)").arg(dsl->extensions.value(0), aml->extensions.value(0)),
                            FileTypes1::allFilesFilter()};
    const QString chosen = DialogService::instance().openFile(spec);
    // A cancelled dialog keeps the editor's text.
    if (chosen.isEmpty())
        return;

    // Read first: the chosen file may lie in the folder emptied next.
    QFile file(chosen);
    errno = 0;
    if (QFileInfo(chosen).isDir() || !file.open(QIODevice::ReadOnly)) {
        const QString why = QFileInfo(chosen).isDir() ? FileFailure::reason(EISDIR) : FileFailure::reason(file, errno);
        editor->setText(QString());
        reportUnreadable(chosen, why);
        return;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    editor->setText(QString());
    encoding(side) = DocumentText::Encoding::Utf8;

    const QString folder = scratchFolder(side);
    renewFolder(folder);
    const QDir scratch(folder);
    if (!writeBytes(scratch.filePath(QStringLiteral("dsdt.aml")), bytes)) {
        reportUnreadable(chosen);
        return;
    }

    if (QFileInfo(chosen).fileName().contains(QStringLiteral(".aml"), Qt::CaseInsensitive)
        || AcpiTableFile::isTable(bytes, bytes.size())) {
        const ProcessResult result = DsdtPipeline::disassemble(folder, QStringLiteral("dsdt.aml"));
        const std::optional<QString> source =
            result.succeeded() ? DocumentText::read(scratch.filePath(QStringLiteral("dsdt.dsl"))) : std::nullopt;
        if (!source) {
            Orvane::reportToolFailure(result.succeeded() ? 1 : result.exitStatus, result.output);
            return;
        }
        editor->setText(*source);
        QFile::remove(scratch.filePath(QStringLiteral("dsdt.aml")));
        QFile::remove(scratch.filePath(QStringLiteral("dsdt.dsl")));
        return;
    }
    // Source: the text exactly as the file holds it; the byte copy stays as dsdt.aml.
    editor->setText(DocumentText::decode(bytes));
    encoding(side) = DocumentText::encodingOf(bytes);
}
