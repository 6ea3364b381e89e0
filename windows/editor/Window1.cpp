#include "windows/editor/Window1.h"

#include "app/Menubar1.h"
#include "app/Orvane.h"
#include "app/WindowPlacement.h"
#include "windows/editor/PlainCodeField.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>

Window1::Window1(QWidget *parent)
    : QMainWindow(parent)
{
    Menubar1::instance()->attachTo(this);
    setWindowTitle(QStringLiteral("Editor"));
    code = new PlainCodeField(this);
    code->setObjectName(QStringLiteral("code"));
    setCentralWidget(code);
    tmPoller = new QTimer(this);
    tmPoller->setObjectName(QStringLiteral("tmPoller"));
    tmPoller->setInterval(10);
    WindowPlacement::setClientSize(this, 800, 600);
    WindowPlacement::centreOnScreen(this);
    connect(code, &PlainCodeField::TextChanged, Menubar1::instance(), &Menubar1::updateMenus);
}

QString Window1::codeText() const
{
    return code->Text();
}

void Window1::setCodeText(const QString &text)
{
    code->setText(text);
}

bool Window1::_FileClose_Action()
{
    close();
    return false;
}

bool Window1::_FileSavedsl_Action()
{
    return false;
}

bool Window1::_ToolsDSDTCompile_Action()
{
    if (Orvane *app = App())
        app->compile();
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
    return false;
}

void Window1::Event_EnableMenuItems()
{
    Menubar1 *bar = Menubar1::instance();
    const auto set = [bar](const char *name, bool on) {
        if (QAction *a = bar->item(QLatin1String(name)))
            a->setEnabled(on);
    };
    set("FileSavedsl", true);
    set("EditUndo", code->CanUndo());
    set("EditReDo", code->CanRedo());
    if (!code->Text().isEmpty()) {
        set("ToolsDSDTCompile", true);
    } else {
        set("ToolsDSDTCompile", false);
        set("BackupBackupaml", false);
        set("BackupBackupdsl", false);
        set("EditCopy", true);
        set("EditCut", true);
        set("EditPaste", true);
    }
    const QString aml = App() ? QDir(App()->workingFolder()).filePath(QStringLiteral("DSDTFiles/dsdt.aml"))
                              : QString();
    set("ToolsDSDTInstall", !aml.isEmpty() && QFileInfo::exists(aml));
}
