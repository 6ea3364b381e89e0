/*
 * Opens documents in new editor windows: a file handed to the application, one picked from the
 * Open commands, or an empty one. Compiled tables are copied into a work folder, disassembled
 * there and shown as source; source files are read as text and keep their encoding. Old copies are
 * removed from the work folder before new ones are made, so a failed step cannot show the previous
 * document.
 */
#include "app/Orvane.h"

#include "app/DsdtPipeline.h"
#include "app/FileTypes1.h"
#include "app/WindowRegistry.h"
#include "platform/AcpiTableFile.h"
#include "platform/DialogService.h"
#include "platform/DocumentFile.h"
#include "platform/DocumentText.h"
#include "platform/WorkingFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Opened documents are titled "Editor " with a trailing blank; only extraction numbers them.
const QString kOpenedTitle = QStringLiteral("Editor ");

// Without a reason the message ends after the path, with no colon.
void reportUnreadable(const QString &path, const QString &why = QString())
{
    DialogService::instance().messageBox(
        QStringLiteral("Can´t read the file ") + path + (why.isEmpty() ? QString() : QStringLiteral(": ") + why));
}

void showMainPanel()
{
    // Raised without asking for activation, which the menu command that shows this panel does ask
    // for.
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

    RealFolder dragged = openWorkFolder(WorkingFolder::file(QStringLiteral("DraggedTEMP")));
    // No message here, because openWorkFolder has already reported the refusal.
    if (!dragged)
        return;
    const QString aml = QStringLiteral("dsdt.aml");
    const QString dsl = QStringLiteral("dsdt.dsl");
    DocumentFile file(path);
    // The copy of the document into `name`, which replaces the last one.
    const auto copied = [&](const QString &name) {
        // The old copy goes even if the new document could not be opened, so a failure leaves no
        // earlier file under this name.
        dragged.remove(name);
        return file && dragged.copy(name, file.descriptor());
    };

    // A table is recognised by its name or its content. The name only has to contain .aml, so
    // "dsdt.AML.bak" qualifies; any other name is judged by its header and size, which needs the
    // file to be open.
    if (QFileInfo(path).fileName().contains(QStringLiteral(".aml"), Qt::CaseInsensitive)
        || (file && AcpiTableFile::isTable(file.head(AcpiTableLayout::kHeaderSize), file.size()))) {
        // A stale disassembly must never pass for this document's.
        dragged.remove(dsl);
        if (!copied(aml)) {
            // If the document itself opened, the failure came from the copy, so the reason is
            // taken from the folder.
            reportUnreadable(path, file ? dragged.error() : file.error());
            return;
        }
        user = QDir::home().dirName();
        const ProcessResult result = DsdtPipeline::disassemble(dragged.path(), aml);
        const std::optional<QString> source
            = result.succeeded() ? DocumentText::read(dragged.filePath(dsl)) : std::nullopt;
        if (!source) {
            // When the tool succeeded but its source could not be read, its own status would
            // signal success, so 1 is reported instead. A real failure keeps its status.
            reportToolFailure(result.succeeded() ? 1 : result.exitStatus, result.output);
            return;
        }
        openEditorWindow(kOpenedTitle, *source);
        showMainPanel();
        // The text is already in memory, so both work files can go. The failure paths above return
        // before this point.
        dragged.remove(aml);
        dragged.remove(dsl);
        return;
    }

    // Read with its encoding, because this source comes from the user and need not be UTF-8; the
    // editor window receives the encoding with the text.
    const std::optional<DocumentText::Contents> source
        = copied(dsl) ? DocumentText::readWithEncoding(dragged.filePath(dsl)) : std::nullopt;
    if (!source) {
        reportUnreadable(path, file ? dragged.error() : file.error());
        return;
    }
    openEditorWindow(kOpenedTitle, source->text, source->encoding);
    showMainPanel();
    dragged.remove(dsl);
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
    // Read where it lies: unlike a document handed to the application, the chosen source is not
    // copied to a work folder.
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

    // Opened first: the chosen file may be the last import, which goes next.
    DocumentFile file(chosen);
    RealFolder imported = openWorkFolder(WorkingFolder::file(QStringLiteral("DSDTFiles/ImportedAML")));
    if (!imported)
        return true;
    const QString importedDsl = imported.filePath(QStringLiteral("dsdt.dsl"));
    // The last import goes first, so a failed copy cannot disassemble it again.
    imported.remove(QStringLiteral("dsdt.dsl"));
    imported.remove(QStringLiteral("dsdt.aml"));
    // Nothing to disassemble: iasl would only report a missing file.
    if (!file) {
        reportUnreadable(chosen, file.error());
        return true;
    }
    // Set by the copy to tell a failure to read the chosen file from a failure to write the new
    // one, which decides between the two messages below.
    bool unreadable = false;
    if (!imported.copy(QStringLiteral("dsdt.aml"), file.descriptor(), &unreadable)) {
        if (unreadable) {
            reportUnreadable(chosen, imported.error());
            return true;
        }
        DialogService::instance().messageBox(QStringLiteral("Can´t write ")
                                             + imported.filePath(QStringLiteral("dsdt.aml")) + QStringLiteral(": ")
                                             + imported.error());
        return true;
    }

    const ProcessResult result = DsdtPipeline::disassemble(imported.path(), QStringLiteral("dsdt.aml"));
    const std::optional<QString> source = result.succeeded() ? DocumentText::read(importedDsl) : std::nullopt;
    // The imported table and its disassembly stay in ImportedAML after a success; the next import
    // removes them.
    if (source) {
        openEditorWindow(kOpenedTitle, *source);
        return true;
    }
    // As with a handed-over document, 1 stands for a successful run that left no readable source.
    const int status = result.succeeded() ? 1 : result.exitStatus;
    DialogService::instance().messageBox(compileErrorMessage(status));
    // The tool's output goes into an editor window here, not into the shared output window.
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
