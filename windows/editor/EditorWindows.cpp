#include "windows/editor/EditorWindows.h"

#include "app/WindowRegistry.h"
#include "windows/editor/Window1.h"

void registerEditorWindows()
{
    WindowRegistry::registerClass(QStringLiteral("Window1"), [] {
        auto *window = new Window1;
        window->show();
        return window;
    }, WindowRegistry::SharedPolicy::AnyOpenInstance);
}
