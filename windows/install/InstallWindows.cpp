/*
 * Ties three window classes to names in WindowRegistry, each spelled exactly like its class, so
 * code that uses a name must match it.
 */
#include "windows/install/InstallWindows.h"

#include "app/WindowRegistry.h"
#include "windows/install/Installdsdt.h"
#include "windows/install/backupamldialog.h"
#include "windows/install/backupdsldialog.h"

void registerInstallWindows()
{
    WindowRegistry::registerShown<Installdsdt>(QStringLiteral("Installdsdt"));
    WindowRegistry::registerShown<backupamldialog>(QStringLiteral("backupamldialog"));
    WindowRegistry::registerShown<backupdsldialog>(QStringLiteral("backupdsldialog"));
}
