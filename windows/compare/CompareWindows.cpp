/*
 * Ties the name "Compare" to the window class in WindowRegistry.
 */
#include "windows/compare/CompareWindows.h"

#include "app/WindowRegistry.h"
#include "windows/compare/Compare.h"

void registerCompareWindows()
{
    WindowRegistry::registerShown<Compare>(QStringLiteral("Compare"));
}
