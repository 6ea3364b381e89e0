#include "windows/panel/PanelWindows.h"

#include "app/WindowRegistry.h"
#include "windows/panel/Floatingleft.h"
#include "windows/panel/hacksfixes.h"

namespace {
template <typename W>
void registerShown(const char *className)
{
    WindowRegistry::registerClass(QLatin1String(className), [] {
        auto *window = new W;
        window->show();
        return window;
    });
}
} // namespace

void registerPanelWindows()
{
    registerShown<Floatingleft>("Floatingleft");
    registerShown<hacksfixes>("hacksfixes");
}
