// The application-wide menu commands: about, help, main pane, working folder,
// install, erase, close, quit and update.
#include "app/Orvane.h"

#include "app/Translations.h"
#include "app/WindowRegistry.h"

#include "platform/CautionDialog.h"
#include "platform/DesktopServices.h"
#include "platform/WorkingFolder.h"

#include <QApplication>
#include <QFileInfo>

bool Orvane::_AppleAbout_Action()
{
    WindowRegistry::showModal(WindowRegistry::shared(QStringLiteral("AboutWindow")));
    return false;
}

bool Orvane::_toolsFilesFolder_Action()
{
    // The working folder itself, not its DSDTFiles; not tested for existence.
    DesktopServices::showFolder(WorkingFolder::path());
    return true;
}

bool Orvane::_Windowsetvisible_Action()
{
    if (QWidget *panel = WindowRegistry::shared(QStringLiteral("Floatingleft"))) {
        panel->show();
        panel->raise();
        panel->activateWindow();
    }
    return true;
}

bool Orvane::_EditEraseFiles_Action()
{
    // The windows that erase run their own handler first and pass the command on.
    return false;
}

bool Orvane::_ToolsDSDTInstall_Action()
{
    if (QFileInfo::exists(WorkingFolder::file(QStringLiteral("DSDTFiles/dsdt.aml")))) {
        if (QWidget *installer = WindowRegistry::shared(QStringLiteral("Installdsdt"))) {
            installer->show();
            installer->raise();
            installer->activateWindow();
        }
    } else {
        noTableToInstall();
    }
    return true;
}

void Orvane::noTableToInstall()
{
    CautionDialog::show(QStringLiteral("Can´t find a dsdt.aml file to install."),
        QStringLiteral("You have to compile first a DSDT file, check the help to get more "
                       "information. "),
        Translations::kOk());
}

bool Orvane::_Close_Action()
{
    // Closing asks whether to save and may be cancelled there.
    if (QWidget *editor = WindowRegistry::shared(QStringLiteral("Window1")))
        editor->close();
    return true;
}

bool Orvane::_FileClose_Action()
{
    return _Close_Action();
}

bool Orvane::_Orvanehelp_Action()
{
    if (QWidget *help = WindowRegistry::shared(QStringLiteral("Helpeditor"))) {
        help->show();
        help->raise();
        help->activateWindow();
    }
    return true;
}

bool Orvane::_FileQuit_Action()
{
    // Closes every window as the user would, so editors ask to save; a
    // cancelled close keeps the program running.
    QApplication::closeAllWindows();
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->testAttribute(Qt::WA_DeleteOnClose))
            return true;
    QApplication::exit(0);
    return true;
}

bool Orvane::_updateOrvane_Action()
{
    checkForUpdates();
    return true;
}
