#pragma once

// Registers the main panel and the auxiliary windows with WindowRegistry.
void registerPanelWindows();
