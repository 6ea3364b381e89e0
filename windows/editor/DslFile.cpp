/*
 * Saves editor text to a .dsl file and describes the dialogs that ask where. The dialog methods
 * return a FileDialogSpec; saveThroughDialog() shows it and passes the chosen path to write().
 * Failures are reported to the user inside write(), so callers need only act on the Saved value or
 * the bool.
 */
#include "windows/editor/DslFile.h"

#include "app/FileTypes1.h"
#include "editor/control/CodeEditField.h"
#include "platform/DocumentText.h"
#include "platform/RealFolder.h"
#include "platform/WorkingFolder.h"

#include <QDir>

namespace {

// When Acpicodedsl() gives no type the list is empty, and the dialog gets no name filter.
QStringList dslFilter()
{
    if (const auto type = FileTypes1::Acpicodedsl())
        return {type->dialogFilter()};
    return {};
}

} // namespace

bool DslFile::write(const QString &path, const QString &text, DocumentText::Encoding encoding)
{
    QString why;
    if (DocumentText::write(path, text, encoding, &why))
        return true;
    DialogService::instance().messageBox(QStringLiteral("Can´t write ") + path + QStringLiteral(": ") + why);
    return false;
}

DslFile::Saved DslFile::saveThroughDialog(
    const FileDialogSpec &spec, const QString &text, DocumentText::Encoding encoding)
{
    const QString path = DialogService::instance().saveFile(spec);
    // An empty path is how a dismissed dialog answers; nothing is written or reported then.
    if (path.isEmpty())
        return Saved::Cancelled;
    return write(path, text, encoding) ? Saved::Written : Saved::Failed;
}

FileDialogSpec DslFile::saveDslDialog()
{
    FileDialogSpec spec;
    spec.title = QStringLiteral("Save");
    spec.folder = QDir::homePath();
    spec.suggestedName = QStringLiteral("dsdt.dsl");
    spec.nameFilters = dslFilter();
    return spec;
}

FileDialogSpec DslFile::closePromptDialog()
{
    FileDialogSpec spec;
    spec.title = QStringLiteral("Save .dsl");
    spec.prompt = QStringLiteral("Suggested name \"dsdt.dsl\"");
    spec.folder = WorkingFolder::file(QStringLiteral("DSDTFiles"));
    spec.suggestedName = QStringLiteral("dsdt.dsl");
    return spec;
}

FileDialogSpec DslFile::compilePromptDialog()
{
    FileDialogSpec spec;
    spec.title = QStringLiteral("Save dsdt");
    spec.prompt = QStringLiteral("Save the dsdt file to be compiled");
    spec.folder = WorkingFolder::file(QStringLiteral("DSDTFiles"));
    // Done before the dialog opens, so that the folder it starts in can exist; the result is not
    // checked.
    RealFolder::open(spec.folder, RealFolder::Make::Yes);
    spec.suggestedName = QStringLiteral("dsdt.dsl");
    spec.nameFilters = dslFilter();
    return spec;
}

DslFile::Saved DslFile::saveEditor(CodeEditField *code, DocumentText::Encoding encoding)
{
    // An empty editor ends as Cancelled, so the caller can't take it for a written file.
    if (code->TextLength() == 0) {
        DialogService::instance().messageBox(QStringLiteral("Nothing to save / Nada que salvar!"));
        return Saved::Cancelled;
    }
    return saveThroughDialog(saveDslDialog(), code->Text(), encoding);
}
