#include "windows/install/InstallWindows.h"

#include "app/WindowRegistry.h"
#include "windows/install/Installdsdt.h"

void registerInstallWindows()
{
    WindowRegistry::registerClass(QStringLiteral("Installdsdt"), [] {
        auto *window = new Installdsdt;
        window->show();
        return window;
    });
}
