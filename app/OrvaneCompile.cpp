/*
 * Compiles the text of the front editor. The text is written over DSDTFiles/dsdt.dsl and passed to
 * the compiler by compileSource, which shows the result in the output window. When that file does
 * not exist yet, the user is first asked to save it, and the command then starts again from the
 * beginning.
 */
#include "app/Orvane.h"

#include "app/DsdtPipeline.h"
#include "app/EditorWindow.h"
#include "app/FileTypes1.h"
#include "app/WindowRegistry.h"
#include "platform/CautionDialog.h"
#include "platform/DialogService.h"
#include "platform/DocumentText.h"
#include "platform/RealFolder.h"
#include "platform/WorkingFolder.h"

#include <QFileInfo>

namespace {

// The text of the editor window in front, or nothing when there is none.
QString frontEditorText()
{
    QWidget *front = WindowRegistry::findShared(QStringLiteral("Window1"));
    const EditorWindow *editor = front ? EditorWindow::of(front) : nullptr;
    // No window, no editor in it and an empty editor all give an empty string, so the caller
    // answers each with the same message.
    return editor ? editor->codeText() : QString();
}

void compileFrontEditor(Orvane &app)
{
    DialogService &dialogs = DialogService::instance();
    const QString source = frontEditorText();
    if (source.isEmpty()) {
        dialogs.messageBox(QStringLiteral("Nothing to compile!"));
        return;
    }

    const QString dsl = WorkingFolder::file(QStringLiteral("DSDTFiles/dsdt.dsl"));
    if (QFileInfo::exists(dsl)) {
        // The editor's text replaces what is on disk before compiling, so unsaved edits are
        // included.
        Orvane::compileSource(dsl, source, DocumentText::Encoding::Utf8);
        return;
    }

    // Any answer other than the Save button ends the command with nothing written.
    if (CautionDialog::ask(QStringLiteral("You must save the file."),
            QStringLiteral("You have to save the dsdt.dsl file under the suggested path to avoid "
                           "compile errors (~/.local/share/Lumerant/DSDT/DSDTFiles)"),
            QStringLiteral("Save"), QStringLiteral("Cancel"))
        != DialogService::Button::Action)
        return;

    FileDialogSpec save;
    save.title = QStringLiteral("Save dsdt");
    save.prompt = QStringLiteral("Save the dsdt file to be compiled");
    save.folder = WorkingFolder::file(QStringLiteral("DSDTFiles"));
    save.suggestedName = QStringLiteral("dsdt.dsl");
    if (const auto type = FileTypes1::Acpicodedsl())
        save.nameFilters = {type->dialogFilter()};
    const QString chosen = dialogs.saveFile(save);
    if (chosen.isEmpty())
        return;
    QString why;
    if (!DocumentText::write(chosen, source, DocumentText::Encoding::Utf8, &why)) {
        dialogs.messageBox(QStringLiteral("Can´t write ") + chosen + QStringLiteral(": ") + why);
        return;
    }
    // Starts over now that a file has been saved. With the suggested name and folder the existence
    // test above succeeds and the compile runs; with another path dsdt.dsl is still missing and
    // the question comes again.
    app.compile();
}

} // namespace

bool Orvane::compileSource(const QString &dslPath, const QString &text, DocumentText::Encoding encoding)
{
    QString why;
    const RealFolder folder = RealFolder::open(QFileInfo(dslPath).path(), RealFolder::Make::Yes);
    if (!folder)
        why = folder.error();
    // The write is skipped when the folder did not open, so why still holds the folder's own
    // error.
    if (!folder || !DsdtPipeline::writeSource(dslPath, text, encoding, &why)) {
        // The output window must not go on showing an earlier compile's result.
        const QString failure = QStringLiteral("Can´t write ") + dslPath + QStringLiteral(": ") + why;
        DialogService::instance().messageBox(failure);
        showOutputWindow(QStringLiteral("Error"), failure);
        return false;
    }
    const ProcessResult result = DsdtPipeline::compile(dslPath);
    if (!result.succeeded()) {
        reportToolFailure(result.exitStatus, result.output);
        return false;
    }
    // The report is shown after a success too, since iasl can print warnings and remarks without
    // failing.
    showOutputWindow(QStringLiteral("Success!"), DocumentText::decode(result.output));
    return true;
}

bool Orvane::_ToolsDSDTCompile_Action()
{
    compileFrontEditor(*this);
    // True even when the user cancelled or the compile failed: the command counts as handled
    // either way.
    return true;
}

void Orvane::compile()
{
    compileFrontEditor(*this);
}
