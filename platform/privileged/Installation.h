#pragma once

#include "platform/privileged/Places.h"

#include <string>
#include <vector>

class Caller;

// The verbs of an installation, each in a folder the installer writes to
// (Places::Kind::InstallerFolder). The installed table is never lost and
// never written in part: every file is written whole under a temporary
// name, synced and renamed into place, and dsdt.aml is replaced or removed
// only while dsdtbackup.aml holds its bytes.
class Installation
{
public:
    // "backup VOLUME FOLDER": dsdt.aml is copied to dsdtbackup.aml, with its
    // owner and mode; a dsdtbackup.aml already there is first kept as the
    // first free dsdtbackup-N.aml (N up to kBackupNumbers).
    static void backup(const Caller &caller, const Places::Opened &target, const std::vector<std::string> &args);
    // "remove VOLUME FOLDER": unlinks the file dsdt.aml, never a folder.
    static void remove(const Caller &caller, const Places::Opened &target, const std::vector<std::string> &args);
    // "copy VOLUME FOLDER SOURCE": the source, read as the caller, becomes
    // dsdt.aml, whole: every table in it back to back, at most 16 MiB. A
    // dsdt.aml there keeps its owner and mode.
    static void copy(const Caller &caller, const Places::Opened &target, const std::vector<std::string> &args);

    static constexpr int kBackupNumbers = 999;
};
