#include "app/Orvane.h"

#include "app/DsdtPipeline.h"
#include "app/FileTypes1.h"
#include "app/WindowRegistry.h"
#include "platform/AcpiTableFile.h"
#include "platform/DialogService.h"
#include "platform/DocumentText.h"
#include "platform/WorkingFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Opened documents are titled "Editor " with a trailing blank; only extraction numbers them.
const QString kOpenedTitle = QStringLiteral("Editor ");

void reportUnreadable(const QString &path, const QString &why = QString())
{
    DialogService::instance().messageBox(QStringLiteral("Can´t read the file ") + path
                                         + (why.isEmpty() ? QString() : QStringLiteral(": ") + why));
}

void showMainPanel()
{
    if (QWidget *panel = WindowRegistry::shared(QStringLiteral("Floatingleft"))) {
        panel->show();
        panel->raise();
    }
}

} // namespace

void Orvane::Event_OpenDocument(const QString &path)
{
    if (!QFileInfo::exists(WorkingFolder::makerFolder()))
        createlumerantfolder();
    DsdtPipeline::prepareWorkingFolder();

    const QString dragged = WorkingFolder::file(QStringLiteral("DraggedTEMP"));
    const QString draggedAml = QDir(dragged).filePath(QStringLiteral("dsdt.aml"));
    const QString draggedDsl = QDir(dragged).filePath(QStringLiteral("dsdt.dsl"));

    if (QFileInfo(path).fileName().contains(QStringLiteral(".aml"), Qt::CaseInsensitive)
        || AcpiTableFile::isTable(path)) {
        // A stale disassembly must never pass for this document's.
        QFile::remove(draggedDsl);
        QString why;
        if (!DsdtPipeline::replaceFile(path, draggedAml, &why)) {
            reportUnreadable(path, why);
            return;
        }
        user = QDir::home().dirName();
        const ProcessResult result = DsdtPipeline::disassemble(dragged, QStringLiteral("dsdt.aml"));
        const std::optional<QString> source = result.succeeded() ? DocumentText::read(draggedDsl) : std::nullopt;
        if (!source) {
            reportToolFailure(result.succeeded() ? 1 : result.exitStatus, result.output);
            return;
        }
        openEditorWindow(kOpenedTitle, *source);
        showMainPanel();
        QFile::remove(draggedAml);
        QFile::remove(draggedDsl);
        return;
    }

    QString why;
    const bool copied = DsdtPipeline::replaceFile(path, draggedDsl, &why);
    const std::optional<DocumentText::Contents> source =
        copied ? DocumentText::readWithEncoding(draggedDsl) : std::nullopt;
    if (!source) {
        reportUnreadable(path, why);
        return;
    }
    openEditorWindow(kOpenedTitle, source->text, source->encoding);
    showMainPanel();
    QFile::remove(draggedDsl);
}

bool Orvane::_FileOpendsl_Action()
{
    FileDialogSpec spec;
    spec.title = QStringLiteral("Select a .dsl file");
    spec.folder = WorkingFolder::file(QStringLiteral("DSDTFiles"));
    if (const auto type = FileTypes1::Acpicodedsl())
        spec.nameFilters = {type->dialogFilter(), FileTypes1::allFilesFilter()};
    const QString chosen = DialogService::instance().openFile(spec);
    if (chosen.isEmpty())
        return false;
    const std::optional<DocumentText::Contents> source = DocumentText::readWithEncoding(chosen);
    if (!source) {
        reportUnreadable(chosen);
        return false;
    }
    openEditorWindow(kOpenedTitle, source->text, source->encoding);
    return false;
}

bool Orvane::_FileOpenaml_Action()
{
    FileDialogSpec spec;
    if (const auto type = FileTypes1::Acpicodeaml())
        spec.nameFilters = {type->dialogFilter(), FileTypes1::allFilesFilter()};
    const QString chosen = DialogService::instance().openFile(spec);
    if (chosen.isEmpty())
        return true;

    const QString imported = WorkingFolder::file(QStringLiteral("DSDTFiles/ImportedAML"));
    QDir().mkpath(imported);
    const QString importedAml = QDir(imported).filePath(QStringLiteral("dsdt.aml"));
    const QString importedDsl = QDir(imported).filePath(QStringLiteral("dsdt.dsl"));
    // The last import goes first, so a failed copy cannot disassemble it again.
    if (QFileInfo(chosen).canonicalFilePath() != QFileInfo(importedAml).canonicalFilePath())
        QFile::remove(importedAml);
    QFile::remove(importedDsl);
    // Nothing to disassemble: iasl would only report a missing file.
    QString why;
    if (!DsdtPipeline::replaceFile(chosen, importedAml, &why)) {
        reportUnreadable(chosen, why);
        return true;
    }

    const ProcessResult result = DsdtPipeline::disassemble(imported, QStringLiteral("dsdt.aml"));
    const std::optional<QString> source = result.succeeded() ? DocumentText::read(importedDsl) : std::nullopt;
    if (source) {
        openEditorWindow(kOpenedTitle, *source);
        return true;
    }
    const int status = result.succeeded() ? 1 : result.exitStatus;
    DialogService::instance().messageBox(compileErrorMessage(status));
    openEditorWindow(kOpenedTitle, DocumentText::decode(result.output));
    return true;
}

bool Orvane::_FileNew_Action()
{
    OpenNewDoc();
    return false;
}

void Orvane::OpenNewDoc()
{
    openEditorWindow(QStringLiteral("Editor"), QString());
}
