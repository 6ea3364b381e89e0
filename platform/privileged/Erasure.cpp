/*
 * Removes named entries from a folder that is already open, in two passes: the first checks every
 * name and refuses the whole call at a bad one, the second removes. The second pass goes on after
 * a failure, keeping the first error and the first entry left behind, and reports both in one
 * refusal at the end. A refusal from there therefore does not mean that nothing was removed.
 */
#include "platform/privileged/Erasure.h"

#include "platform/privileged/Caller.h"
#include "platform/privileged/Refusal.h"
#include "platform/privileged/SafeText.h"

#include <cerrno>
#include <strings.h>

namespace {

bool isBackupFolder(const std::string &name)
{
    return strcasecmp(name.c_str(), "DSLBackup") == 0 || strcasecmp(name.c_str(), "AMLBackup") == 0;
}

} // namespace

void Erasure::erase(const Caller &caller, const Places::Opened &files, const std::vector<std::string> &args)
{
    // args[0] is the folder that `files` already stands for, so it must be present; with no names
    // after it nothing is removed.
    const std::vector<std::string> names(args.begin() + 1, args.end());
    for (const std::string &name : names) {
        if (!FolderHandle::isPlainName(name) || isBackupFolder(name))
            refuse("Stopped: " + SafeText::shown(name) + " is not an entry to erase.");
    }
    const uid_t own = caller.uid();
    const auto mayGo = [own](const struct stat &entry) { return entry.st_uid == own || entry.st_uid == 0; };
    FolderHandle::Removal first;
    size_t kept = 0;
    for (const std::string &name : names) {
        const FolderHandle::Removal removal = files.folder.removeTree(name, mayGo);
        // A name gone meanwhile is erased.
        const bool gone = removal.error == ENOENT && removal.failed == name;
        // ENOENT passes only for the named entry itself; when it concerns something deeper in the
        // tree it is still reported.
        if (removal.error != 0 && !gone && first.error == 0) {
            first.error = removal.error;
            first.failed = removal.failed;
        }
        if (removal.kept > 0 && kept == 0) {
            first.firstKept = removal.firstKept;
            first.firstKeptOwner = removal.firstKeptOwner;
        }
        kept += removal.kept;
    }
    const std::string folder = files.path + (files.path.back() == '/' ? "" : "/");
    std::string said;
    if (kept > 0) {
        // With three entries kept, the message names the first and adds "and 2 more of other
        // users".
        said = "Left " + SafeText::shown(folder + first.firstKept) + ", which belongs to "
               + Caller::nameOf(first.firstKeptOwner)
               + (kept > 1 ? ", and " + std::to_string(kept - 1) + " more of other users" : std::string());
    }
    if (first.error != 0) {
        said += (said.empty() ? "Removing " : "; removing ") + SafeText::shown(folder + first.failed)
                + " failed: " + SafeText::cause(first.error);
    }
    if (!said.empty())
        refuse(said + ".");
}
