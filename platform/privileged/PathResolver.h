#pragma once

#include "platform/folders/FolderHandle.h"

#include <string>
#include <sys/stat.h>
#include <vector>

// The one door for every path a caller gives the helper. It walks from a
// folder it opened itself ("/"), one component at a time, each opened
// relative to the one above: never through a link, never up (".."), and
// never into a FUSE mount that a user's daemon answers for, which it judges
// from the kernel's mount table before anything there is opened (a stopped
// daemon would hold the helper forever). Each component is looked at first
// and opened only when it is a folder, and what was opened is what was
// looked at.
class PathResolver
{
public:
    enum class Fault {
        None,
        NotFullPath,
        GoesUp, // a ".." component
        Link,
        NotFolder,
        Unreachable, // the errno says why (ENOENT, EACCES, ...)
        UserFuse, // a FUSE mount another user than root made
        OtherMount, // below a folder that must not be left
    };

    struct Result {
        FolderHandle folder;
        Fault fault = Fault::None;
        int error = 0;
        std::string at; // the path as far as it was walked, the faulty component included
        std::vector<struct stat> walked; // the status of each component walked, in order
        bool ok() const { return fault == Fault::None; }
    };

    // The folder at the absolute `path`.
    static Result open(const std::string &path);
    // The folder `name` in `from` (said as `fromPath`), on the same mount.
    static Result below(const FolderHandle &from, const std::string &fromPath, const std::string &name);

    // "Stopped: ..." for a result that is not ok; `asked` is the path as
    // the caller gave it.
    static std::string refusal(const Result &result, const std::string &asked);
};
