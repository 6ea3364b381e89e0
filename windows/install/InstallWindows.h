#pragma once

// Registers the installer and the backup-name dialogs with WindowRegistry.
void registerInstallWindows();
