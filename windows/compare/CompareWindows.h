#pragma once

// Registers the compare window class with WindowRegistry.
void registerCompareWindows();
