// Does the steps that need administrator rights, one verb a run:
//
//   orvane-privileged backup <volume> <folder>
//       dsdt.aml of the folder becomes dsdtbackup.aml (a copy); a dsdtbackup.aml
//       already there is first kept as the next free dsdtbackup-N.aml.
//   orvane-privileged remove <volume> <folder>
//       removes dsdt.aml of the folder, only while dsdtbackup.aml holds its bytes.
//   orvane-privileged copy <volume> <folder> <source>
//       writes the source's bytes as the folder's dsdt.aml, where none is.
//   orvane-privileged erase <DSDTFiles> <name>...
//       removes the named entries of the working folder's DSDTFiles, all but the
//       backup folders.
//
// <volume> is an absolute path, each of its components a real folder (no link);
// <folder> is the path inside it ("" or "." for its root). Every folder is opened
// relative to the one above it without following a link and must lie on the
// volume's device; files are written to a temporary name, synced and renamed
// into place. Started by pkexec (PKEXEC_UID set), the volume must be a mount
// point and the source is read with the caller's own rights.
//
// Exit status 0 when done; 1 when refused or failed, with one line on standard
// error saying why; 2 for a call it does not know. Never 126 or 127, which are
// pkexec's own.

#include "platform/folders/FolderHandle.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <iostream>
#include <optional>
#include <pwd.h>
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

struct Refusal {
    std::string why;
};

[[noreturn]] void refuse(const std::string &why)
{
    throw Refusal {why};
}

std::string join(const std::string &folder, const std::string &name)
{
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

std::string reason(int error)
{
    return std::strerror(error);
}

// The uid pkexec ran us for, when it did.
std::optional<uid_t> callerUid()
{
    const char *text = std::getenv("PKEXEC_UID");
    if (text == nullptr || *text == '\0')
        return std::nullopt;
    char *end = nullptr;
    errno = 0;
    const unsigned long value = std::strtoul(text, &end, 10);
    if (errno != 0 || *end != '\0')
        refuse("Stopped: PKEXEC_UID is not a user id.");
    return static_cast<uid_t>(value);
}

// The target folder: the volume opened from "/" without links, then each part
// of the folder below it, all on the volume's device.
struct Target {
    FolderHandle folder;
    std::string path; // as said in messages
};

Target openTarget(const std::string &volumePath, const std::string &folderPath)
{
    FolderHandle volume = FolderHandle::openWithoutLinks(volumePath);
    if (!volume.isOpen())
        refuse("Stopped: " + volumePath + " is not a volume folder (" + reason(volume.error()) + ").");
    const dev_t device = volume.status().st_dev;
    if (callerUid()) {
        const FolderHandle above = volume.parent();
        if (!above.isOpen() || above.status().st_dev == device)
            refuse("Stopped: " + volumePath + " is not a mounted volume.");
    }
    Target target {std::move(volume), volumePath};
    size_t start = 0;
    while (start < folderPath.size()) {
        const size_t end = std::min(folderPath.find('/', start), folderPath.size());
        const std::string name = folderPath.substr(start, end - start);
        start = end + 1;
        if (name.empty() || name == ".")
            continue;
        target.path = join(target.path, name);
        if (name == "..")
            refuse("Stopped: " + target.path + " is not inside the volume " + volumePath + ".");
        FolderHandle next = target.folder.child(name);
        if (!next.isOpen())
            refuse("Stopped: " + target.path
                   + (next.error() == ELOOP ? " is a link." : " is not a folder (" + reason(next.error()) + ")."));
        if (next.status().st_dev != device)
            refuse("Stopped: " + target.path + " is not inside the volume " + volumePath + ".");
        target.folder = std::move(next);
    }
    return target;
}

bool isRegularFile(const FolderHandle &folder, const std::string &name)
{
    const std::optional<struct stat> there = folder.entry(name);
    return there && S_ISREG(there->st_mode);
}

std::string readTable(const Target &target, const std::string &name)
{
    int error = 0;
    std::optional<std::string> bytes = target.folder.readFile(name, &error);
    if (!bytes)
        refuse("Stopped: " + join(target.path, name) + " is a link or not a regular file.");
    return *bytes;
}

void check(int error, const std::string &what)
{
    if (error != 0)
        refuse(what + " failed: " + reason(error) + ".");
}

void backup(const Target &target)
{
    const std::string table = readTable(target, kTable);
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
    const std::string table = readTable(target, kTable);
    if (!isRegularFile(target.folder, kBackup) || readTable(target, kBackup) != table)
        refuse("Stopped: " + join(target.path, kBackup) + " does not hold a copy of " + join(target.path, kTable)
               + ", which stays.");
    check(target.folder.removeTree(kTable), "Removing " + join(target.path, kTable));
}

// Reads `path` with the rights of `uid`; links before its last component are the
// caller's own business, as for any file the caller reads.
std::string readAs(const std::string &path, std::optional<uid_t> uid)
{
    std::vector<gid_t> groups;
    const bool switching = uid && geteuid() == 0 && *uid != 0;
    if (switching) {
        const passwd *user = getpwuid(*uid);
        if (user == nullptr)
            refuse("Stopped: there is no user " + std::to_string(*uid) + ".");
        const int count = getgroups(0, nullptr);
        groups.resize(count > 0 ? static_cast<size_t>(count) : 0);
        if (count > 0)
            getgroups(count, groups.data());
        if (initgroups(user->pw_name, user->pw_gid) != 0 || setegid(user->pw_gid) != 0 || seteuid(*uid) != 0)
            refuse("Stopped: cannot take the rights of " + std::string(user->pw_name) + ".");
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    const int openError = errno;
    if (switching && (seteuid(0) != 0 || setegid(0) != 0 || setgroups(groups.size(), groups.data()) != 0))
        std::abort();
    struct stat info { };
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        if (fd >= 0)
            ::close(fd);
        refuse("Stopped: " + path + " is a link or not a regular file"
               + (fd < 0 ? " (" + reason(openError) + ")." : std::string(".")));
    }
    std::string bytes;
    char block[65536];
    for (;;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n > 0)
            bytes.append(block, static_cast<size_t>(n));
        else if (n == 0)
            break;
        else if (errno != EINTR) {
            const int error = errno;
            ::close(fd);
            refuse("Reading " + path + " failed: " + reason(error) + ".");
        }
    }
    ::close(fd);
    return bytes;
}

void copy(const Target &target, const std::string &source)
{
    if (source.empty() || source.front() != '/')
        refuse("Stopped: " + source + " is not a full path.");
    const std::string table = readAs(source, callerUid());
    if (target.folder.entry(kTable))
        refuse("Stopped: " + join(target.path, kTable) + " is there already; it is not replaced.");
    check(target.folder.writeFile(kTable, table, 0644, true), "Writing " + join(target.path, kTable));
}

bool isBackupFolder(const std::string &name)
{
    return strcasecmp(name.c_str(), "DSLBackup") == 0 || strcasecmp(name.c_str(), "AMLBackup") == 0;
}

void erase(const std::string &filesPath, const std::vector<std::string> &names)
{
    const size_t slash = filesPath.find_last_of('/');
    if (filesPath.empty() || filesPath.front() != '/' || slash == std::string::npos)
        refuse("Stopped: " + filesPath + " is not a full path.");
    const std::string filesName = filesPath.substr(slash + 1);
    if (strcasecmp(filesName.c_str(), "DSDTFiles") != 0)
        refuse("Stopped: " + filesPath + " is not a DSDTFiles folder.");
    const FolderHandle working = FolderHandle::open(slash == 0 ? "/" : filesPath.substr(0, slash));
    const FolderHandle files = working.child(filesName);
    if (!working.isOpen() || !files.isOpen())
        refuse("Stopped: " + filesPath
               + ((working.isOpen() ? files : working).error() == ELOOP ? " is reached through a link."
                                                                        : " cannot be opened."));
    int first = 0;
    std::string failed;
    for (const std::string &name : names) {
        if (!FolderHandle::isPlainName(name) || isBackupFolder(name))
            refuse("Stopped: " + name + " is not an entry to erase.");
        const int error = files.removeTree(name);
        if (error != 0 && error != ENOENT && first == 0) {
            first = error;
            failed = name;
        }
    }
    check(first, "Removing " + join(filesPath, failed));
}

int run(const std::vector<std::string> &words)
{
    const std::string verb = words.empty() ? std::string() : words[0];
    if ((verb == "backup" || verb == "remove") && words.size() == 3) {
        const Target target = openTarget(words[1], words[2]);
        verb == "backup" ? backup(target) : remove(target);
        return 0;
    }
    if (verb == "copy" && words.size() == 4) {
        copy(openTarget(words[1], words[2]), words[3]);
        return 0;
    }
    if (verb == "erase" && words.size() >= 2) {
        erase(words[1], std::vector<std::string>(words.begin() + 2, words.end()));
        return 0;
    }
    std::cerr << "Usage: orvane-privileged backup|remove VOLUME FOLDER | copy VOLUME FOLDER SOURCE"
                 " | erase DSDTFILES NAME...\n";
    return kUsage;
}

} // namespace

int main(int argc, char **argv)
{
    // Whatever the caller's mask, what is written here is readable by all, as
    // the files it replaces were.
    umask(022);
    try {
        return run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const Refusal &refusal) {
        std::cerr << refusal.why << '\n';
        return kRefused;
    }
}
