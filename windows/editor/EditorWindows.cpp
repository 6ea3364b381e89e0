/*
 * Registers Window1 under the name "Window1" with the AnyOpenInstance sharing policy.
 */
#include "windows/editor/EditorWindows.h"

#include "app/WindowRegistry.h"
#include "windows/editor/Window1.h"

void registerEditorWindows()
{
    WindowRegistry::registerShown<Window1>(QStringLiteral("Window1"), WindowRegistry::SharedPolicy::AnyOpenInstance);
}
