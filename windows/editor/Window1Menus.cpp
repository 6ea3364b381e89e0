// The editor window's menu commands and menu update. The window shares the one
// menu bar; while it is in front, the bar's dispatch reaches these handlers by
// item name (case ignored, so "EditRedo" serves the item EditReDo).
#include "windows/editor/Window1.h"

#include "app/DsdtPipeline.h"
#include "app/Menubar1.h"
#include "app/Orvane.h"
#include "editor/control/CodeEditField.h"
#include "platform/WorkingFolder.h"
#include "windows/editor/DslFile.h"

#include <QAction>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>

QAction *Window1::menuItem(const QString &name)
{
    return Menubar1::instance()->item(name);
}

bool Window1::_FileClose_Action()
{
    close();
    return false;
}

bool Window1::_FileSavedsl_Action()
{
    if (DslFile::saveEditor(code, m_documentEncoding) == DslFile::Saved::Written)
        markSaved();
    return false;
}

bool Window1::_ToolsDSDTCompile_Action()
{
    compileWith(true);
    return true;
}

bool Window1::_updateOrvane_Action()
{
    if (Orvane *app = App())
        app->checkForUpdates();
    return true;
}

bool Window1::_EditRedo_Action()
{
    code->Redo();
    return true;
}

bool Window1::_EditUndo_Action()
{
    code->Undo();
    return true;
}

bool Window1::_EditEraseFiles_Action()
{
    Eraseall();
    return false;
}

// Runs on every menu update while the window is in front: it asks the editor
// for its length, never for its text. Copy, Cut and Paste follow the selection
// in the editor's own update; here they are only switched on for an empty editor.
void Window1::Event_EnableMenuItems()
{
    const auto set = [](const char *name, bool on) {
        if (QAction *item = menuItem(QLatin1String(name)))
            item->setEnabled(on);
    };
    set("FileSavedsl", true);
    set("EditUndo", code->CanUndo());
    set("EditReDo", code->CanRedo());
    if (code->TextLength() > 0) {
        set("ToolsDSDTCompile", true);
    } else {
        set("ToolsDSDTCompile", false);
        set("EditCopy", true);
        set("EditCut", true);
        set("EditPaste", true);
        set("BackupBackupaml", false);
        set("BackupBackupdsl", false);
    }
    if (const std::optional<bool> compiled = compiledTableExists()) {
        set("ToolsDSDTInstall", *compiled);
        BevelButton7->setEnabled(*compiled);
    }
}

std::optional<bool> Window1::compiledTableExists()
{
    const QString aml = WorkingFolder::file(QStringLiteral("DSDTFiles/dsdt.aml"));
    if (aml.isEmpty())
        return std::nullopt;
    return QFileInfo::exists(aml);
}

void Window1::refreshAfterWorkingFiles()
{
    // The menu update reaches the front window, which may be the output
    // window by now; the Install button is this window's own.
    Menubar1::instance()->updateMenus();
    if (const std::optional<bool> compiled = compiledTableExists())
        BevelButton7->setEnabled(*compiled);
}

// ---- operations nothing in the window calls: the shell's own steps ----

void Window1::extract()
{
    Orvane::extractMachineDsdt([window = QPointer<Window1>(this)](const DsdtPipeline::Extraction &extraction) {
        if (!window)
            return;
        if (extraction.source)
            window->code->setText(*extraction.source);
        if (extraction.status != 0)
            Orvane::reportToolFailure(extraction.status, extraction.output);
    });
}

void Window1::backupdsl()
{
    if (Orvane *app = App())
        app->_BackupBackupdsl_Action();
}

void Window1::backupaml()
{
    if (Orvane *app = App())
        app->_BackupBackupaml_Action();
}

void Window1::backupall()
{
    if (Orvane *app = App())
        app->_BackupBackupall_Action();
}

void Window1::Savedsl()
{
    if (DslFile::saveThroughDialog(DslFile::compilePromptDialog(), code->Text()) == DslFile::Saved::Written)
        markSaved();
}

void Window1::DeleteFilesFromFolder(const QString &folder)
{
    DsdtPipeline::deleteContents(folder);
}
