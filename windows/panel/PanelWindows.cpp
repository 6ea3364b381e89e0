/*
 * Registers the panel, code, help and about windows under string keys; code that looks a window up
 * by name relies on these keys staying unchanged.
 */
#include "windows/panel/PanelWindows.h"

#include "app/WindowRegistry.h"
#include "windows/panel/AboutWindow.h"
#include "windows/panel/Floatingleft.h"
#include "windows/panel/Helpeditor.h"
#include "windows/panel/hacksfixes.h"

void registerPanelWindows()
{
    WindowRegistry::registerShown<Floatingleft>(QStringLiteral("Floatingleft"));
    WindowRegistry::registerShown<hacksfixes>(QStringLiteral("hacksfixes"));
    WindowRegistry::registerShown<Helpeditor>(QStringLiteral("Helpeditor"));
    WindowRegistry::registerShown<AboutWindow>(QStringLiteral("AboutWindow"));
}
