// Compiling and saving each editor on its own: editor 1 through DSDT1, editor
// 2 through DSDT2, each with its own reveal timer.
#include "windows/compare/Compare.h"

#include "app/Orvane.h"
#include "editor/control/CodeEditField.h"
#include "platform/CautionDialog.h"
#include "platform/DialogService.h"
#include "platform/WorkingFolder.h"
#include "windows/editor/DslCompiler.h"
#include "windows/editor/DslFile.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

void Compare::compile()
{
    compileSide(Side::One);
}

void Compare::compile1()
{
    compileSide(Side::Two);
}

void Compare::Savedsl()
{
    if (DslFile::saveEditor(code, encoding(Side::One)) == DslFile::Saved::Written)
        markSaved(Side::One);
}

void Compare::Savedsl1()
{
    if (DslFile::saveEditor(code1, encoding(Side::Two)) == DslFile::Saved::Written)
        markSaved(Side::Two);
}

QTimer *Compare::revealTimer(Side side) const
{
    return side == Side::One ? timerwindow : timerwindow1;
}

// The text always goes to the editor's scratch dsdt.dsl, never asking first.
void Compare::compileSide(Side side)
{
    CodeEditField *source = editor(side);
    if (source->TextLength() == 0) {
        DialogService::instance().messageBox(QStringLiteral("Nothing to compile!"));
        return;
    }
    // Erase Files takes the scratch folders with DSDTFiles; the compile makes them again.
    DslCompiler::compileText(
        source->Text(), QDir(scratchFolder(side)).filePath(QStringLiteral("dsdt.dsl")), revealTimer(side));
}

void Compare::timerwindow_Action()
{
    DslCompiler::reveal(timerwindow, scratchFolder(Side::One));
}

void Compare::timerwindow1_Action()
{
    DslCompiler::reveal(timerwindow1, scratchFolder(Side::Two));
}

// Tools > Compile DSDT is never enabled while the window is in front; called
// directly it compiles editor 1 as the working dsdt.dsl, revealing nothing.
bool Compare::_ToolsDSDTCompile_Action()
{
    DialogService &dialogs = DialogService::instance();
    if (code->TextLength() == 0) {
        dialogs.messageBox(QStringLiteral("Nothing to compile!"));
        return true;
    }
    const QString dsl = WorkingFolder::file(QStringLiteral("DSDTFiles/dsdt.dsl"));
    if (QFileInfo::exists(dsl)) {
        DslCompiler::compileText(code->Text(), dsl, nullptr);
        return true;
    }
    if (CautionDialog::ask(QStringLiteral("You must save the file."),
            QStringLiteral("You have to save the dsdt.dsl file under the suggested path to avoid "
                           "compile errors (~/.local/share/Lumerant/DSDT/DSDTFiles)"),
            QStringLiteral("Save"), QStringLiteral("Cancel"))
            == DialogService::Button::Action
        && DslFile::saveThroughDialog(DslFile::compilePromptDialog(), code->Text()) == DslFile::Saved::Written)
        compile();
    return true;
}
