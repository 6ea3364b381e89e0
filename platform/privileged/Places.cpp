/*
 * Turns the words of a verb into an open folder, or throws a Refusal. Places::open picks the rule
 * by kind. The installer and working folder rules first judge the path as written, then open it
 * through the PathResolver, and last check what only the opened folder can tell, such as its owner
 * or whether it is a mount's root. Being run by pkexec tightens the firmware and installer rules,
 * while the working folder rule is the same either way.
 */
#include "platform/privileged/Places.h"

#include "platform/privileged/Caller.h"
#include "platform/privileged/PathResolver.h"
#include "platform/privileged/Refusal.h"
#include "platform/privileged/SafeText.h"

#include <algorithm>
#include <strings.h>

namespace {

const std::string kFirmwareTables = "/sys/firmware/acpi/tables";

// Only the comparison ignores letter case; the folder is opened under the name as given.
bool sameName(const std::string &name, const char *expected)
{
    return strcasecmp(name.c_str(), expected) == 0;
}

// The path's components, "" and "." dropped; ".." kept, for the rules to refuse.
std::vector<std::string> components(const std::string &path)
{
    // "/Extra//./Darwin/" gives Extra and Darwin; "" and "/" both give no parts.
    std::vector<std::string> parts;
    for (size_t start = 0; start <= path.size();) {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string part = path.substr(start, end - start);
        if (!part.empty() && part != ".")
            parts.push_back(part);
        start = end + 1;
    }
    return parts;
}

// Keeps the path as asked for, since it serves for messages; the verbs work through the handle.
Places::Opened openFolder(const std::string &path)
{
    PathResolver::Result found = PathResolver::open(path);
    if (!found.ok())
        refuse(PathResolver::refusal(found, path));
    return {std::move(found.folder), path};
}

Places::Opened firmwareTables(const Caller &caller, const std::vector<std::string> &words, size_t at)
{
    if (words.size() <= at)
        return openFolder(kFirmwareTables);
    // Any word given is refused here, even one that spells the default folder.
    if (caller.byPkexec())
        refuse(
            "Stopped: only " + kFirmwareTables + " is read for another user, not " + SafeText::shown(words[at]) + ".");
    return openFolder(words[at]);
}

bool isInstallerFolder(const std::vector<std::string> &parts)
{
    // No parts means the volume's own root. The order counts: Extra/Darwin passes, Darwin/Extra
    // does not.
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
    // What follows the prefix must be one plain name, so the path is compared as written, without
    // dropping "" or "." first.
    for (const std::string &root : {"/media/" + caller.login() + "/", "/run/media/" + caller.login() + "/"}) {
        if (path.compare(0, root.size(), root) == 0 && FolderHandle::isPlainName(path.substr(root.size())))
            return true;
    }
    return false;
}

Places::Opened installerFolder(const Caller &caller, const std::string &volumePath, const std::string &folderPath)
{
    // Taken relative to the volume, so "/Extra" and "Extra" mean the same folder. The rule is
    // applied before anything is opened.
    const std::vector<std::string> parts = components(folderPath);
    if (!isInstallerFolder(parts))
        refuse("Stopped: " + SafeText::shown(folderPath)
               + " is not a folder a table is installed in (the volume's root, Extra, Darwin or Extra/Darwin).");
    const std::string volume = SafeText::shown(volumePath);
    // The empty login is tested first, because it would make the prefix "/media//", which stands
    // for no user.
    if (caller.byPkexec() && (caller.login().empty() || !isUserVolumePath(caller, volumePath)))
        refuse("Stopped: " + volume + " is not a volume of " + caller.name() + " (a mount point in /media/"
               + caller.login() + " or /run/media/" + caller.login() + ").");
    Places::Opened target = openFolder(volumePath);
    // A folder can lie in /media/<login> with nothing mounted on it; without this check the table
    // would be written to the file system that holds /media.
    if (caller.byPkexec() && !target.folder.isMountRoot())
        refuse("Stopped: " + volume + " is not a mounted volume.");
    // Goes down one folder per turn, each opened from the one before; without parts the volume
    // itself is the target. A missing Extra or Darwin is refused, not created.
    for (const std::string &name : parts) {
        PathResolver::Result next = PathResolver::below(target.folder, target.path, name);
        const std::string at = SafeText::shown(next.at);
        // Said here because refusal() would speak of a path reached through a link, while in this
        // case the component itself is the link.
        if (next.fault == PathResolver::Fault::Link)
            refuse("Stopped: " + at + " is a link.");
        if (next.fault == PathResolver::Fault::OtherMount)
            refuse("Stopped: " + at + " is not inside the volume " + volume + ".");
        if (!next.ok())
            refuse(PathResolver::refusal(next, next.at));
        target = {std::move(next.folder), next.at};
    }
    return target;
}

bool ownedBy(const struct stat &status, uid_t uid)
{
    return status.st_uid == uid;
}

Places::Opened workingFiles(const Caller &caller, const std::string &path)
{
    if (path.empty() || path.front() != '/')
        refuse("Stopped: " + SafeText::shown(path) + " is not a full path.");
    const std::vector<std::string> parts = components(path);
    const size_t count = parts.size();
    // The count comes first, since it keeps the indexes below from running under zero. ".." is
    // refused here, before the walk, so that the last three parts are the folders really reached.
    const bool shaped = count >= 3 && std::find(parts.begin(), parts.end(), "..") == parts.end()
                        && sameName(parts[count - 3], "Lumerant") && sameName(parts[count - 2], "DSDT")
                        && sameName(parts[count - 1], "DSDTFiles");
    if (!shaped)
        refuse("Stopped: " + SafeText::shown(path) + " is not the working folder of " + caller.name()
               + " (a folder Lumerant/DSDT/DSDTFiles of " + caller.name() + "'s own).");
    PathResolver::Result found = PathResolver::open(path);
    if (!found.ok())
        refuse(PathResolver::refusal(found, path));
    // The root, then one status per component: the last three are Lumerant,
    // DSDT and DSDTFiles.
    const std::vector<struct stat> &walked = found.walked;
    // Counts from the end: i = 0 is DSDTFiles, which must be the caller's, and 1 and 2 are DSDT
    // and Lumerant, which may be root's. The ends of `walked` and `parts` line up because the
    // resolver drops the same empty and "." parts.
    for (size_t i = 0; i < 3; ++i) {
        const struct stat &status = walked[walked.size() - 1 - i];
        const bool mayBeRoot = i > 0;
        if (!ownedBy(status, caller.uid()) && !(mayBeRoot && ownedBy(status, 0))) {
            std::string folder;
            // Rebuilds the path down to the folder at fault: of five parts, i = 1 keeps the first
            // four, ending in DSDT.
            for (size_t n = 0; n < count - i; ++n)
                folder += "/" + parts[n];
            refuse("Stopped: " + SafeText::shown(folder) + " does not belong to " + caller.name() + ".");
        }
    }
    return {std::move(found.folder), path};
}

} // namespace

// `at` is the index of the place's first word, so a verb may have other words before or after it.
// For the installer and working folders a missing word ends in std::out_of_range from words.at,
// not in a Refusal.
Places::Opened Places::open(Kind kind, const Caller &caller, const std::vector<std::string> &words, size_t at)
{
    switch (kind) {
    case Kind::FirmwareTables:
        return firmwareTables(caller, words, at);
    case Kind::InstallerFolder:
        return installerFolder(caller, words.at(at), words.at(at + 1));
    case Kind::WorkingFiles:
        return workingFiles(caller, words.at(at));
    }
    // Reached only by a value outside the enum, since every case above returns.
    refuse("Stopped: no such place.");
}
