// Does the steps that need administrator rights, one verb a run:
//
//   orvane-privileged tables [<folder>]
//       one line per table: its name, a tab, its size in bytes.
//   orvane-privileged table <name> [<folder>]
//       the table's bytes on standard output, and nothing else.
//   orvane-privileged backup <volume> <folder>
//       dsdt.aml of the folder becomes dsdtbackup.aml (a copy); a dsdtbackup.aml
//       already there is first kept as the next free dsdtbackup-N.aml.
//   orvane-privileged remove <volume> <folder>
//       removes dsdt.aml of the folder, only while dsdtbackup.aml holds its bytes.
//   orvane-privileged copy <volume> <folder> <source>
//       writes the source's table as the folder's dsdt.aml, where none is.
//   orvane-privileged erase <DSDTFiles> <name>...
//       removes the named entries of the working folder's DSDTFiles, all but the
//       backup folders.
//
// It acts only where its caller may, checked here with the caller's identity
// alone (Caller): nothing the unprivileged program checked is trusted.
// - Tables are the regular files directly in the firmware's table folder; only
//   a helper run directly (no PKEXEC_UID) may be given another folder.
// - <volume> is, for pkexec's caller, a mount point directly in
//   /media/<login> or /run/media/<login>, where the desktop mounts that user's
//   volumes (the program mounts the EFI partition at /media/<login>/EFI too).
//   <folder> is one the installer writes to: the volume's root, Extra, Darwin
//   or Extra/Darwin, in any letter case.
// - <DSDTFiles> is, for pkexec's caller, that user's own working folder
//   <home>/.local/share/Lumerant/DSDT/DSDTFiles; run directly, any folder named
//   DSDTFiles. It must belong to the caller.
// - A source is read with the caller's own rights.
// Every path is walked from "/" one folder at a time, relative to the one
// above, never following a link; below a volume or DSDTFiles nothing leaves its
// mount. Files are written to a temporary name, synced and renamed into place.
// Tables and sources are read up to the length their header states, at most
// 16 MiB.
//
// Exit status 0 when done; 1 when refused or failed, with one line on standard
// error saying why; 2 for a call it does not know. Never 126 or 127, which are
// pkexec's own.

#include "platform/folders/FolderHandle.h"
#include "platform/privileged/AcpiTableReader.h"
#include "platform/privileged/Caller.h"
#include "platform/privileged/Refusal.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <iostream>
#include <optional>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kRefused = 1;
constexpr int kUsage = 2;

const std::string kTable = "dsdt.aml";
const std::string kBackup = "dsdtbackup.aml";
const std::string kFirmwareTables = "/sys/firmware/acpi/tables";
// What the installer reads back and compares: a table, bounded like one.
constexpr size_t kInstalledLimit = AcpiTableReader::kLimit;

std::string join(const std::string &folder, const std::string &name)
{
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string reason(int error)
{
    return std::strerror(error);
}

bool sameName(const std::string &name, const char *expected)
{
    return strcasecmp(name.c_str(), expected) == 0;
}

// The path's components, "" and "." dropped.
std::vector<std::string> components(const std::string &path)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string part = path.substr(start, end - start);
        if (!part.empty() && part != ".")
            parts.push_back(part);
        start = end + 1;
    }
    return parts;
}

// The folder at an absolute path, opened from "/" without following a link.
FolderHandle openFolder(const std::string &path, const std::string &what)
{
    if (path.empty() || path.front() != '/')
        refuse("Stopped: " + path + " is not a full path.");
    FolderHandle folder = FolderHandle::openWithoutLinks(path);
    if (!folder.isOpen())
        refuse("Stopped: " + path
               + (folder.error() == ELOOP ? " is reached through a link."
                                          : " is not " + what + " (" + reason(folder.error()) + ")."));
    return folder;
}

void check(int error, const std::string &what)
{
    if (error != 0)
        refuse(what + " failed: " + reason(error) + ".");
}

// --- Tables ---

FolderHandle tablesFolder(const Caller &caller, const std::vector<std::string> &words, size_t at)
{
    if (words.size() <= at)
        return openFolder(kFirmwareTables, "a folder");
    if (caller.byPkexec())
        refuse("Stopped: only " + kFirmwareTables + " is read for another user, not " + words[at] + ".");
    return openFolder(words[at], "a folder");
}

void writeAll(const std::string &bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            check(n < 0 ? errno : EIO, "Writing the output");
        done += static_cast<size_t>(n);
    }
}

void listTables(const FolderHandle &folder)
{
    std::string lines;
    for (const std::string &name : folder.entries()) {
        const std::optional<struct stat> there = folder.entry(name);
        // A name a line cannot carry is no table name either.
        if (!there || !S_ISREG(there->st_mode) || name.find_first_of("\t\n") != std::string::npos)
            continue;
        lines += name + "\t" + std::to_string(there->st_size) + "\n";
    }
    writeAll(lines);
}

void writeTable(const FolderHandle &folder, const std::string &name)
{
    if (!FolderHandle::isPlainName(name))
        refuse("Stopped: " + name + " is not a table name.");
    int error = 0;
    const int fd = folder.openFile(name, &error);
    if (fd < 0)
        refuse(error == ENOENT   ? "Stopped: there is no table " + name + "."
               : error == ELOOP  ? "Stopped: " + name + " is a link, not a table."
               : error == EINVAL ? "Stopped: " + name + " is not a regular file."
                                 : "Stopped: " + name + " cannot be opened (" + reason(error) + ").");
    const AcpiTableReader::Result table = AcpiTableReader::read(fd);
    ::close(fd);
    if (table.outcome != AcpiTableReader::Outcome::Read)
        refuse(AcpiTableReader::why(name, table));
    writeAll(table.bytes);
}

// --- Installation ---

// The target folder: the volume, then each part of the folder below it, all on
// the volume's mount.
struct Target {
    FolderHandle folder;
    std::string path; // as said in messages
};

bool isInstallerFolder(const std::vector<std::string> &parts)
{
    switch (parts.size()) {
    case 0:
        return true;
    case 1:
        return sameName(parts[0], "Extra") || sameName(parts[0], "Darwin");
    case 2:
        return sameName(parts[0], "Extra") && sameName(parts[1], "Darwin");
    default:
        return false;
    }
}

// True for /media/<login>/<name> and /run/media/<login>/<name>.
bool isUserVolumePath(const Caller &caller, const std::string &path)
{
    for (const std::string &root : {"/media/" + caller.login() + "/", "/run/media/" + caller.login() + "/"}) {
        if (path.compare(0, root.size(), root) == 0 && FolderHandle::isPlainName(path.substr(root.size())))
            return true;
    }
    return false;
}

Target openTarget(const Caller &caller, const std::string &volumePath, const std::string &folderPath)
{
    const std::vector<std::string> parts = components(folderPath);
    if (!isInstallerFolder(parts))
        refuse("Stopped: " + folderPath
               + " is not a folder a table is installed in (the volume's root, Extra, Darwin or Extra/Darwin).");
    if (caller.byPkexec() && (caller.login().empty() || !isUserVolumePath(caller, volumePath)))
        refuse("Stopped: " + volumePath + " is not a volume of " + caller.name() + " (a mount point in /media/"
               + caller.login() + " or /run/media/" + caller.login() + ").");
    Target target {openFolder(volumePath, "a volume folder"), volumePath};
    if (caller.byPkexec() && !target.folder.isMountRoot())
        refuse("Stopped: " + volumePath + " is not a mounted volume.");
    const FolderHandle &volume = target.folder;
    FolderHandle folder;
    for (const std::string &name : parts) {
        target.path = join(target.path, name);
        FolderHandle next = (folder.isOpen() ? folder : volume).child(name);
        if (!next.isOpen())
            refuse("Stopped: " + target.path
                   + (next.error() == ELOOP ? " is a link." : " is not a folder (" + reason(next.error()) + ")."));
        if (!next.onSameMount(volume))
            refuse("Stopped: " + target.path + " is not inside the volume " + volumePath + ".");
        folder = std::move(next);
    }
    if (folder.isOpen())
        target.folder = std::move(folder);
    return target;
}

std::string readInstalled(const Target &target, const std::string &name)
{
    int error = 0;
    std::optional<std::string> bytes = target.folder.readFile(name, &error, kInstalledLimit);
    if (!bytes)
        refuse("Stopped: " + join(target.path, name)
               + (error == EFBIG ? " holds more than 16 MiB; it is no table." : " is a link or not a regular file."));
    return *bytes;
}

void backup(const Target &target)
{
    const std::string table = readInstalled(target, kTable);
    const mode_t mode = target.folder.entry(kTable)->st_mode & 0777;
    if (target.folder.entry(kBackup)) {
        // The next free number; a name taken meanwhile moves on to the next.
        for (int n = 1;; ++n) {
            const std::string kept = "dsdtbackup-" + std::to_string(n) + ".aml";
            if (target.folder.entry(kept))
                continue;
            const int error = target.folder.rename(kBackup, target.folder, kept, true);
            if (error == EEXIST)
                continue;
            check(error, "Keeping " + join(target.path, kBackup) + " as " + kept);
            break;
        }
    }
    check(target.folder.writeFile(kBackup, table, mode, true), "Writing " + join(target.path, kBackup));
}

void remove(const Target &target)
{
    const std::string table = readInstalled(target, kTable);
    const std::optional<struct stat> backup = target.folder.entry(kBackup);
    if (!backup || !S_ISREG(backup->st_mode) || readInstalled(target, kBackup) != table)
        refuse("Stopped: " + join(target.path, kBackup) + " does not hold a copy of " + join(target.path, kTable)
               + ", which stays.");
    check(target.folder.removeTree(kTable), "Removing " + join(target.path, kTable));
}

// The source's table, read with the caller's own rights; links before its last
// component are the caller's business, as for any file the caller reads.
std::string readSource(const Caller &caller, const std::string &path)
{
    if (path.empty() || path.front() != '/')
        refuse("Stopped: " + path + " is not a full path.");
    int error = 0;
    const int fd = caller.openForReading(path, &error);
    struct stat info { };
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (fd >= 0)
            ::close(fd);
        refuse("Stopped: " + path + " is a link or not a regular file"
               + (fd < 0 ? " (" + reason(error) + ")." : std::string(".")));
    }
    const AcpiTableReader::Result table = AcpiTableReader::read(fd);
    ::close(fd);
    if (table.outcome != AcpiTableReader::Outcome::Read)
        refuse(AcpiTableReader::why(path, table));
    return table.bytes;
}

void copy(const Caller &caller, const Target &target, const std::string &source)
{
    const std::string table = readSource(caller, source);
    if (target.folder.entry(kTable))
        refuse("Stopped: " + join(target.path, kTable) + " is there already; it is not replaced.");
    check(target.folder.writeFile(kTable, table, 0644, true), "Writing " + join(target.path, kTable));
}

// --- Erasing ---

bool isBackupFolder(const std::string &name)
{
    return sameName(name, "DSLBackup") || sameName(name, "AMLBackup");
}

// For pkexec's caller only <home>/.local/share/Lumerant/DSDT/DSDTFiles, the
// last three names in any letter case as the program finds them; run directly,
// any folder named DSDTFiles.
void checkWorkingFolderPath(const Caller &caller, const std::string &path)
{
    if (path.empty() || path.front() != '/')
        refuse("Stopped: " + path + " is not a full path.");
    if (!caller.byPkexec()) {
        const std::vector<std::string> parts = components(path);
        if (parts.empty() || !sameName(parts.back(), "DSDTFiles"))
            refuse("Stopped: " + path + " is not a DSDTFiles folder.");
        return;
    }
    const std::string data = caller.home() + (caller.home() == "/" ? "" : "/") + ".local/share/";
    bool own = !caller.home().empty() && path.compare(0, data.size(), data) == 0;
    if (own) {
        // Exactly three names below: no empty one, no "." or "..".
        std::vector<std::string> below;
        for (size_t start = data.size(), end = 0; start <= path.size(); start = end + 1) {
            end = std::min(path.find('/', start), path.size());
            below.push_back(path.substr(start, end - start));
        }
        own = below.size() == 3 && sameName(below[0], "Lumerant") && sameName(below[1], "DSDT")
              && sameName(below[2], "DSDTFiles");
    }
    if (!own)
        refuse("Stopped: " + path + " is not the working folder of " + caller.name() + " (" + data
               + "Lumerant/DSDT/DSDTFiles).");
}

void erase(const Caller &caller, const std::string &filesPath, const std::vector<std::string> &names)
{
    checkWorkingFolderPath(caller, filesPath);
    const FolderHandle files = openFolder(filesPath, "a folder");
    if (files.status().st_uid != caller.uid())
        refuse("Stopped: " + filesPath + " does not belong to " + caller.name() + ".");
    int first = 0;
    std::string failed;
    for (const std::string &name : names) {
        if (!FolderHandle::isPlainName(name) || isBackupFolder(name))
            refuse("Stopped: " + name + " is not an entry to erase.");
    }
    for (const std::string &name : names) {
        const int error = files.removeTree(name);
        if (error != 0 && error != ENOENT && first == 0) {
            first = error;
            failed = name;
        }
    }
    check(first, "Removing " + join(filesPath, failed));
}

int usage()
{
    std::cerr << "Usage: orvane-privileged tables [FOLDER] | table NAME [FOLDER]"
                 " | backup|remove VOLUME FOLDER | copy VOLUME FOLDER SOURCE | erase DSDTFILES NAME...\n";
    return kUsage;
}

int run(const std::vector<std::string> &words)
{
    const std::string verb = words.empty() ? std::string() : words[0];
    const size_t count = words.size();
    const bool known = ((verb == "tables" && count <= 2) || (verb == "table" && (count == 2 || count == 3))
                        || ((verb == "backup" || verb == "remove") && count == 3) || (verb == "copy" && count == 4)
                        || (verb == "erase" && count >= 2));
    if (!known)
        return usage();
    const Caller caller = Caller::find();
    if (verb == "tables") {
        listTables(tablesFolder(caller, words, 1));
    } else if (verb == "table") {
        writeTable(tablesFolder(caller, words, 2), words[1]);
    } else if (verb == "backup" || verb == "remove") {
        const Target target = openTarget(caller, words[1], words[2]);
        verb == "backup" ? backup(target) : remove(target);
    } else if (verb == "copy") {
        copy(caller, openTarget(caller, words[1], words[2]), words[3]);
    } else {
        erase(caller, words[1], std::vector<std::string>(words.begin() + 2, words.end()));
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Whatever the caller's mask, what is written here is readable by all, as
    // the files it replaces were.
    umask(022);
    // A reader that goes away is a failed write, not a silent death.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        return run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const Refusal &refusal) {
        std::cerr << refusal.why << '\n';
        return kRefused;
    }
}
