#pragma once

#include "platform/folders/FolderHandle.h"

#include <string>
#include <vector>

class Caller;

// The kinds of folder a verb acts in, and the rule that finds each for a
// caller. Every rule walks its path through the PathResolver and checks what
// it found with the caller's identity alone; nothing the program checked is
// trusted.
class Places
{
public:
    enum class Kind {
        // The firmware's table folder; only a helper run directly (no
        // PKEXEC_UID) may be given another folder.
        FirmwareTables,
        // A folder the installer writes to (the root, Extra, Darwin or
        // Extra/Darwin, any letter case) of a volume: for pkexec's caller a
        // mount point directly in /media/<login> or /run/media/<login>, where
        // the desktop mounts that user's volumes. The folders below the volume
        // lie on its mount.
        InstallerFolder,
        // The caller's working folder DSDTFiles: a folder Lumerant/DSDT/DSDTFiles
        // (any letter case) wherever the program keeps it (its data folder may
        // be XDG_DATA_HOME), DSDTFiles the caller's, the two above it the
        // caller's or root's.
        WorkingFiles,
    };

    struct Opened {
        FolderHandle folder;
        std::string path; // as said in messages (not yet made safe)
    };

    // The folder of `kind` that the verb's words name: `words[at]` (and for an
    // installer folder `words[at + 1]`), or the default where a word is
    // optional and not given. Refuses (throws Refusal) what the rule does not allow.
    static Opened open(Kind kind, const Caller &caller, const std::vector<std::string> &words, size_t at);
};
