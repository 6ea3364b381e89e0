#pragma once

// Registers the editor window class with WindowRegistry.
void registerEditorWindows();
