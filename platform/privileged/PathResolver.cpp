/*
 * Walks a path one folder at a time, with step() making the checks for both open and below. Each
 * step looks at the entry, judges its type and mount from that look, opens it, and then compares
 * what was opened with what was seen. The first fault ends the walk and is returned in the Result,
 * not thrown; refusal() turns it into text. open may cross mounts except a user's FUSE mount,
 * while below may cross none.
 */
#include "platform/privileged/PathResolver.h"

#include "platform/privileged/MountTable.h"
#include "platform/privileged/SafeText.h"

#include <algorithm>
#include <cerrno>
#include <optional>

namespace {

std::string joined(const std::string &folder, const std::string &name)
{
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Whether the mount `entry` lies on is one the helper must not enter: a FUSE
// mount whose daemon runs for a user, or for no one the kernel names.
bool isUserFuse(const std::optional<unsigned long long> &mount, const struct stat &entry)
{
    // The id names exactly one mount; the device number is the fallback where no id is known.
    const std::optional<MountTable::Mount> found
        = mount ? MountTable::byId(*mount) : MountTable::byDevice(entry.st_dev);
    if (!found || !found->isFuse())
        return false;
    const std::optional<uid_t> owner = found->fuseOwner();
    return !owner || *owner != 0;
}

// One step: the folder `name` in `from`. With `stayOnMount`, a folder on
// another mount is refused as such.
PathResolver::Result step(const FolderHandle &from, const std::string &name, const std::string &at, bool stayOnMount)
{
    PathResolver::Result result;
    result.at = at;
    // Moves `result` out, so it may be called only once, as the value of a return.
    const auto fault = [&result](PathResolver::Fault fault, int error) {
        result.fault = fault;
        result.error = error;
        return std::move(result);
    };
    if (name == "..")
        return fault(PathResolver::Fault::GoesUp, EINVAL);
    std::optional<unsigned long long> mount;
    int error = 0;
    // This look decides everything up to the opening below; its status and mount id are what the
    // later checks compare against.
    const std::optional<struct stat> entry = from.entry(name, &mount, &error);
    if (!entry)
        return fault(PathResolver::Fault::Unreachable, error);
    if (S_ISLNK(entry->st_mode))
        return fault(PathResolver::Fault::Link, ELOOP);
    if (!S_ISDIR(entry->st_mode))
        return fault(PathResolver::Fault::NotFolder, ENOTDIR);
    const std::optional<unsigned long long> fromMount = from.mountId();
    // Mount ids are compared when both are known, since a bind mount of the same file system has
    // the same device number and only its id differs. Otherwise the device numbers decide.
    const bool crossing = mount && fromMount ? *mount != *fromMount : entry->st_dev != from.status().st_dev;
    // Has to come before child(), because opening a folder there could wait on the user's daemon.
    // It also comes before the stayOnMount check, so below reports such a mount as UserFuse, not
    // as OtherMount.
    if (crossing && isUserFuse(mount, *entry))
        return fault(PathResolver::Fault::UserFuse, EACCES);
    if (crossing && stayOnMount)
        return fault(PathResolver::Fault::OtherMount, EXDEV);
    result.folder = from.child(name);
    // ELOOP here means that the entry became a link after the look above.
    if (!result.folder.isOpen())
        return fault(result.folder.error() == ELOOP ? PathResolver::Fault::Link : PathResolver::Fault::Unreachable,
            result.folder.error());
    const struct stat opened = result.folder.status();
    // Device and inode together identify a folder. If they differ, the name was given to another
    // folder between look and opening, so the handle is dropped and the checks made on the first
    // one are not applied to the second.
    if (opened.st_dev != entry->st_dev || opened.st_ino != entry->st_ino) {
        result.folder = FolderHandle();
        return fault(PathResolver::Fault::Unreachable, EAGAIN);
    }
    result.walked.push_back(opened);
    return result;
}

} // namespace

PathResolver::Result PathResolver::open(const std::string &path)
{
    Result result;
    result.at = path;
    if (path.empty() || path.front() != '/') {
        result.fault = Fault::NotFullPath;
        result.error = EINVAL;
        return result;
    }
    result.folder = FolderHandle::open("/");
    // Not `= "/"`: GCC 12 at -O3 takes that assignment for an overlapping
    // copy (a false -Wrestrict that stops a -Werror build).
    result.at.assign(1, '/');
    if (!result.folder.isOpen()) {
        result.fault = Fault::Unreachable;
        result.error = result.folder.error();
        return result;
    }
    // The root counts as walked, so "/a/b" gives three statuses, one more than it has components.
    result.walked.push_back(result.folder.status());
    // "/a//b/./c/" is walked as a, b, c: empty parts and "." are passed over. Where no slash is
    // left, std::min turns npos into the path's end, and the next start then lies past it and ends
    // the loop.
    for (size_t start = 1; start <= path.size();) {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string name = path.substr(start, end - start);
        start = end + 1;
        if (name.empty() || name == ".")
            continue;
        Result next = step(result.folder, name, joined(result.at, name), false);
        if (!next.ok()) {
            // A failed step has no statuses of its own, so it takes over those of the folders
            // above; its `at` already includes the faulty component.
            next.walked = std::move(result.walked);
            return next;
        }
        result.folder = std::move(next.folder);
        result.at = next.at;
        result.walked.push_back(next.walked.front());
    }
    return result;
}

PathResolver::Result PathResolver::below(const FolderHandle &from, const std::string &fromPath, const std::string &name)
{
    // Checks a single name against the mount of `from`; to go deeper, the caller calls again with
    // the folder it got.
    return step(from, name, joined(fromPath, name), true);
}

std::string PathResolver::refusal(const Result &result, const std::string &asked)
{
    const std::string path = SafeText::shown(asked);
    const std::string at = SafeText::shown(result.at);
    // Faults of the path as a whole name what the caller asked for; those of one folder name the
    // place where the walk stopped. A result without a fault gives an empty string.
    switch (result.fault) {
    case Fault::None:
        break;
    case Fault::NotFullPath:
        return "Stopped: " + path + " is not a full path.";
    case Fault::GoesUp:
        return "Stopped: " + path + " goes up a folder (\"..\").";
    case Fault::Link:
        return "Stopped: " + path + " is reached through a link.";
    case Fault::NotFolder:
        return "Stopped: " + at + " is not a folder.";
    case Fault::Unreachable:
        if (result.error == ENOENT)
            return "Stopped: " + at + " does not exist.";
        return "Stopped: " + at + " cannot be opened: " + SafeText::cause(result.error) + ".";
    case Fault::UserFuse:
        return "Stopped: " + at + " is a FUSE mount that root did not make.";
    case Fault::OtherMount:
        return "Stopped: " + at + " lies on another mount.";
    }
    return {};
}
