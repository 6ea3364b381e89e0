// The compare window's side of the shared menu bar: its enabling rule and the
// seven commands it handles. Undo and Redo follow the editor the user was
// typing in; the rest look at editor 1 only.
#include "windows/compare/Compare.h"

#include "app/Menubar1.h"
#include "app/Orvane.h"
#include "app/WorkingFilesEraser.h"
#include "editor/control/CodeEditField.h"
#include "windows/editor/DslFile.h"

#include <QAction>

QAction *Compare::menuItem(const QString &name)
{
    return Menubar1::instance()->item(name);
}

// Runs at every menu update: it asks the editor for its length, never its text.
void Compare::Event_EnableMenuItems()
{
    const auto set = [](const char *name, bool on) {
        if (QAction *item = menuItem(QLatin1String(name)))
            item->setEnabled(on);
    };
    set("FileSavedsl", false);
    set("EditUndo", lastFocusedEditor()->CanUndo());
    set("EditReDo", lastFocusedEditor()->CanRedo());
    set("ToolsDSDTCompile", false);
    if (code->TextLength() == 0) {
        set("EditCopy", true);
        set("EditCut", true);
        set("EditPaste", true);
        set("BackupBackupaml", false);
        set("BackupBackupdsl", false);
    }
}

bool Compare::_FileClose_Action()
{
    close();
    return false;
}

bool Compare::_FileSavedsl_Action()
{
    // An empty editor gives an empty file.
    if (DslFile::saveThroughDialog(DslFile::closePromptDialog(), code->Text(), encoding(Side::One))
        == DslFile::Saved::Written)
        markSaved(Side::One);
    return false;
}

bool Compare::_updateOrvane_Action()
{
    if (Orvane *app = App())
        app->checkForUpdates();
    return true;
}

bool Compare::_EditRedo_Action()
{
    lastFocusedEditor()->Redo();
    return true;
}

bool Compare::_EditUndo_Action()
{
    lastFocusedEditor()->Undo();
    return true;
}

CodeEditField *Compare::lastFocusedEditor() const
{
    return m_lastFocusedEditor ? m_lastFocusedEditor : code;
}

bool Compare::_EditEraseFiles_Action()
{
    Eraseall();
    return false;
}

void Compare::Eraseall()
{
    m_eraser->Eraseall();
}
