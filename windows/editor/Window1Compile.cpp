// Compiling the editor's text through DSDTFiles/dsdt.dsl, installing, and
// erasing the working files.
#include "windows/editor/Window1.h"

#include "app/Orvane.h"
#include "app/Translations.h"
#include "app/WorkingFilesEraser.h"
#include "editor/control/CodeEditField.h"
#include "platform/CautionDialog.h"
#include "platform/DialogService.h"
#include "platform/WorkingFolder.h"
#include "windows/editor/DslCompiler.h"
#include "windows/editor/DslFile.h"

#include <QFileInfo>

void Window1::BevelButton8_Action()
{
    compile();
}

void Window1::BevelButton7_Action()
{
    install();
}

void Window1::compile()
{
    compileWith(false);
}

// The text always compiles through DSDTFiles/dsdt.dsl. While that file is
// missing the user is asked to save it there; a save anywhere else asks again.
void Window1::compileWith(bool fromMenu)
{
    DialogService &dialogs = DialogService::instance();
    if (code->TextLength() == 0) {
        dialogs.messageBox(QStringLiteral("Nothing to compile!"));
        return;
    }
    const QString dsl = WorkingFolder::file(QStringLiteral("DSDTFiles/dsdt.dsl"));
    const QString text = code->Text();
    while (!QFileInfo::exists(dsl)) {
        const QString message
            = fromMenu ? QStringLiteral("You must save the file.") : Translations::kYouMustSaveTheFile();
        const QString explanation
            = fromMenu ? QStringLiteral(
                  "You have to save the dsdt.dsl file under the suggested path to avoid compile errors "
                  "(~/.local/share/Lumerant/DSDT/DSDTFiles)")
                       : Translations::kYouHaveToSaveTheDsdtdslFileUnder();
        if (CautionDialog::ask(message, explanation, QStringLiteral("Save"), QStringLiteral("Cancel"))
            != DialogService::Button::Action)
            return;
        if (DslFile::saveThroughDialog(DslFile::compilePromptDialog(), text) != DslFile::Saved::Written)
            return;
        markSaved();
        // A prompt that comes back shows the button's texts.
        fromMenu = false;
    }
    DslCompiler::compileText(text, dsl, timerwindow);
    refreshAfterWorkingFiles();
}

void Window1::timerwindow_Action()
{
    DslCompiler::reveal(timerwindow, WorkingFolder::file(QStringLiteral("DSDTFiles")));
}

void Window1::install()
{
    if (Orvane *app = App())
        app->_ToolsDSDTInstall_Action();
}

void Window1::Eraseall()
{
    m_eraser->Eraseall();
    refreshAfterWorkingFiles();
}
