/*
 * Holds a folder by its descriptor and works on single names inside it, so renaming a folder on
 * the path does not redirect the work. Changes report errno values, 0 meaning done. Writing goes
 * through writeTemporary() and then commitTemporary(), and reading through openRegular(), which
 * accepts regular files only. removeTree() walks down with child() and back up with parent(),
 * comparing file identities on the way. A handle owns its descriptor; moving it leaves the source
 * closed.
 */
#include "platform/folders/FolderHandle.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <ctime>
#include <utility>
#include <vector>

namespace {

// O_NOFOLLOW refuses a link as the last component, O_DIRECTORY refuses what is no folder, and
// O_CLOEXEC keeps the descriptor out of programs started later.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Tries of temporary names before giving up; each one is 64 random bits.
constexpr int kTemporaryTries = 16;

std::string temporaryName(const std::string &name)
{
    unsigned long long bits = 0;
    // The name only has to be unlikely to exist: writeTemporary() creates it with O_EXCL and tries
    // another on a clash.
    if (getrandom(&bits, sizeof bits, 0) != static_cast<ssize_t>(sizeof bits))
        bits = static_cast<unsigned long long>(getpid()) * 2654435761ULL ^ static_cast<unsigned long long>(clock());
    // Sixteen hex digits and the closing zero. For "a.txt" and bits 255 the result is
    // ".a.txt.00000000000000ff".
    char suffix[17];
    std::snprintf(suffix, sizeof suffix, "%016llx", bits);
    return "." + name + "." + suffix;
}

int writeAll(int fd, std::string_view bytes)
{
    // One write may take only part: of 10 bytes with 4 taken, the next round offers the other 6.
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return 0;
}

// Copies what is left of `source`, from `offset` on, to the end of `target`;
// `sourceFailed` tells a failure to read from one to write. The kernel copies
// within itself where it can. Where it cannot, where it fails (without saying
// which side did) or where it claims an end too early (procfs and sysfs give 0
// for their files, which report no size), the rest goes through a buffer.
int copyRest(int source, off_t offset, int target, bool &sourceFailed)
{
    for (;;) {
        // The call moves `offset` on by what it copied and leaves the source's own position alone,
        // so the buffered loop below resumes exactly where the kernel stopped.
        const ssize_t n = ::copy_file_range(source, &offset, target, nullptr, size_t(1) << 30, 0);
        if (n > 0 || (n < 0 && errno == EINTR))
            continue;
        break;
    }
    std::vector<char> buffer(size_t(1) << 16);
    for (;;) {
        const ssize_t n = ::pread(source, buffer.data(), buffer.size(), offset);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // Set nowhere else, so the caller must start it as false; a failure with it still
            // false came from writing.
            sourceFailed = true;
            return errno;
        }
        if (n == 0)
            return 0;
        if (const int failure = writeAll(target, std::string_view(buffer.data(), size_t(n))); failure != 0)
            return failure;
        offset += n;
    }
}

// Where a folder lies: its mount's id where the kernel says it, else only its
// device; and whether it is its mount's root, where the kernel says that.
struct Placement {
    dev_t device = 0;
    std::optional<unsigned long long> mount;
    std::optional<bool> mountRoot;
};

Placement placement(int fd)
{
    Placement where;
    struct statx facts { };
    // The empty name with AT_EMPTY_PATH asks about the descriptor itself.
    if (::statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_MNT_ID, &facts) == 0) {
        where.device = makedev(facts.stx_dev_major, facts.stx_dev_minor);
        // The mask says which fields the kernel really filled in; without the bit the mount stays
        // unknown instead of reading as id 0.
        if (facts.stx_mask & STATX_MNT_ID)
            where.mount = facts.stx_mnt_id;
        // Here too support is tested before the value, or "not known" would look like "not a mount
        // root".
        if (facts.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT)
            where.mountRoot = (facts.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
        return where;
    }
    struct stat info { };
    if (::fstat(fd, &info) == 0)
        where.device = info.st_dev;
    return where;
}

// An entry's status as the kernel has it, never asking a FUSE daemon (which
// may not answer), with the mount it lies on where the kernel says it.
struct Facts {
    struct stat status { };
    std::optional<unsigned long long> mount;
};

int factsOf(int at, const std::string &name, Facts &facts)
{
    struct statx found { };
    if (::statx(at, name.c_str(), AT_SYMLINK_NOFOLLOW | AT_STATX_DONT_SYNC | AT_NO_AUTOMOUNT,
            STATX_BASIC_STATS | STATX_MNT_ID, &found)
        != 0) {
        // Only a kernel without statx leads to the fallback; other errors are the answer about
        // this entry.
        if (errno != ENOSYS)
            return errno;
        return ::fstatat(at, name.c_str(), &facts.status, AT_SYMLINK_NOFOLLOW) == 0 ? 0 : errno;
    }
    // The times, link count and other fields stay zero on this path, so callers of entry() and
    // removal rules can count on these six only.
    facts.status.st_mode = found.stx_mode;
    facts.status.st_uid = found.stx_uid;
    facts.status.st_gid = found.stx_gid;
    facts.status.st_ino = found.stx_ino;
    facts.status.st_dev = makedev(found.stx_dev_major, found.stx_dev_minor);
    facts.status.st_size = static_cast<off_t>(found.stx_size);
    if (found.stx_mask & STATX_MNT_ID)
        facts.mount = found.stx_mnt_id;
    return 0;
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    // Inode numbers are unique only within one device, so both must agree.
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Gives the file `like`'s owner and permission bits, the owner first (a
// change of owner clears set-id bits). A file system that keeps no owners or
// modes of its own (FAT) refuses a change with EPERM and keeps what it gives
// every file.
int takeOwnerAndMode(int fd, const struct stat &like)
{
    struct stat now { };
    if (::fstat(fd, &now) != 0)
        return errno;
    // The call is made only when something differs, so a user writing a file that already has the
    // right owner needs no privilege.
    if ((now.st_uid != like.st_uid || now.st_gid != like.st_gid) && ::fchown(fd, like.st_uid, like.st_gid) != 0
        && errno != EPERM)
        return errno;
    // The left side includes set-id and sticky bits, the right side does not: a file at 04755 with
    // a model at 0755 counts as different and loses the set-id bit.
    if ((now.st_mode & 07777) != (like.st_mode & 0777) && ::fchmod(fd, like.st_mode & 0777) != 0 && errno != EPERM)
        return errno;
    return 0;
}

int renameEntry(int from, const std::string &fromName, int to, const std::string &toName, bool keepExisting)
{
    // RENAME_NOREPLACE tests and renames in one kernel step and gives EEXIST for a taken name. A
    // separate test would leave time for another process to create it.
    const int done = keepExisting ? renameat2(from, fromName.c_str(), to, toName.c_str(), RENAME_NOREPLACE)
                                  : renameat(from, fromName.c_str(), to, toName.c_str());
    return done == 0 ? 0 : errno;
}

} // namespace

FolderHandle::~FolderHandle()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

// The source is left with -1, so its destructor does not close the descriptor now owned here.
FolderHandle::FolderHandle(FolderHandle &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_error(std::exchange(other.m_error, 0))
{
}

FolderHandle &FolderHandle::operator=(FolderHandle &&other) noexcept
{
    // Moving a handle onto itself would otherwise close the descriptor it is about to keep.
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = std::exchange(other.m_fd, -1);
        m_error = std::exchange(other.m_error, 0);
    }
    return *this;
}

bool FolderHandle::isPlainName(const std::string &name)
{
    // A slash or ".." would lead out of the folder, and an embedded zero would cut the name short
    // once it is passed as a C string.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos
           && name.find('\0') == std::string::npos;
}

FolderHandle FolderHandle::open(const std::string &path)
{
    // A trailing slash would make the kernel follow a link in the last component.
    std::string trimmed = path;
    // Stops at one character so that "/" survives; "/a//" becomes "/a".
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    if (trimmed.empty())
        return FolderHandle(-1, ENOENT);
    // A relative path starts at the current folder. Links in earlier components are still followed
    // here, unlike in openWithoutLinks().
    return openAt(AT_FDCWD, trimmed);
}

FolderHandle FolderHandle::openWithoutLinks(const std::string &path)
{
    if (path.empty() || path.front() != '/')
        return FolderHandle(-1, EINVAL);
    FolderHandle folder = open("/");
    size_t start = 1;
    while (folder.isOpen() && start <= path.size()) {
        // find() gives npos for the last name, which std::min turns into the end of the path.
        // "/a//b" yields "a", an empty name that is skipped, and "b".
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string name = path.substr(start, end - start);
        start = end + 1;
        if (name.empty() || name == ".")
            continue;
        if (name == "..")
            return FolderHandle(-1, EINVAL);
        // Each component is opened from the one before and refused if it is a link. A failure ends
        // the loop, and the closed handle returned carries its error.
        folder = folder.child(name);
    }
    return folder;
}

FolderHandle FolderHandle::openAt(int at, const std::string &name)
{
    const int fd = ::openat(at, name.c_str(), kFolderFlags);
    if (fd >= 0)
        return FolderHandle(fd, 0);
    int failure = errno;
    // The kernel says ENOTDIR for a link; callers name a link as such.
    struct stat info { };
    if (failure == ENOTDIR && ::fstatat(at, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode))
        failure = ELOOP;
    return FolderHandle(-1, failure);
}

FolderHandle FolderHandle::child(const std::string &name) const
{
    if (!isOpen())
        return FolderHandle(-1, EBADF);
    if (!isPlainName(name))
        return FolderHandle(-1, EINVAL);
    return openAt(m_fd, name);
}

FolderHandle FolderHandle::parent() const
{
    if (!isOpen())
        return FolderHandle(-1, EBADF);
    // Goes straight to openAt(), as child() refuses "..". For "/" this opens "/" again.
    return openAt(m_fd, "..");
}

struct stat FolderHandle::status() const
{
    // A closed handle gives all zeros, which no S_IS test takes for a folder or file.
    struct stat info { };
    if (isOpen())
        ::fstat(m_fd, &info);
    return info;
}

bool FolderHandle::isMountRoot() const
{
    if (!isOpen())
        return false;
    const Placement here = placement(m_fd);
    if (here.mountRoot)
        return *here.mountRoot;
    // Without the kernel's word a mount of the same device above goes unseen.
    const FolderHandle above = parent();
    // Another device above means a mount starts here; the same device and inode mean ".." led back
    // to the folder itself, as it does at "/".
    return above.isOpen() && (placement(above.m_fd).device != here.device || status().st_ino == above.status().st_ino);
}

bool FolderHandle::onSameMount(const FolderHandle &other) const
{
    if (!isOpen() || !other.isOpen())
        return false;
    const Placement here = placement(m_fd);
    const Placement there = placement(other.m_fd);
    // Ids tell apart two mounts of one device, such as a bind mount. They are compared only when
    // both are known.
    if (here.mount && there.mount)
        return *here.mount == *there.mount;
    return here.device == there.device;
}

std::optional<unsigned long long> FolderHandle::mountId() const
{
    return isOpen() ? placement(m_fd).mount : std::nullopt;
}

std::optional<struct stat> FolderHandle::entry(
    const std::string &name, std::optional<unsigned long long> *mount, int *error) const
{
    Facts facts;
    // The checks run in this order, so the kernel is asked only about a plain name in an open
    // folder. `error` is also written on success, as 0.
    const int failure = !isOpen() ? EBADF : !isPlainName(name) ? EINVAL : factsOf(m_fd, name, facts);
    if (error != nullptr)
        *error = failure;
    if (failure != 0)
        return std::nullopt;
    if (mount != nullptr)
        *mount = facts.mount;
    return facts.status;
}

std::vector<std::string> FolderHandle::entries(int *error) const
{
    std::vector<std::string> names;
    // Also used for the normal return with code 0. A listing that breaks off midway therefore
    // returns the names read so far together with the error.
    const auto failed = [&](int code) {
        if (error != nullptr)
            *error = code;
        return names;
    };
    if (!isOpen())
        return failed(EBADF);
    // closedir() closes the descriptor it was given, so it gets a duplicate and this handle stays
    // open.
    const int copy = ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        return failed(errno);
    DIR *listing = ::fdopendir(copy);
    if (listing == nullptr) {
        const int failure = errno;
        ::close(copy);
        return failed(failure);
    }
    // The copy shares the position with this handle: start from the top.
    ::rewinddir(listing);
    int failure = 0;
    for (;;) {
        // readdir() returns null both at the end and on failure; only an errno cleared beforehand
        // tells them apart.
        errno = 0;
        const dirent *found = ::readdir(listing);
        if (found == nullptr) {
            failure = errno;
            break;
        }
        const std::string name = found->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(listing);
    std::sort(names.begin(), names.end());
    return failed(failure);
}

int FolderHandle::makeFolder(const std::string &name, mode_t mode) const
{
    if (!isOpen())
        return EBADF;
    if (!isPlainName(name))
        return EINVAL;
    if (::mkdirat(m_fd, name.c_str(), mode) == 0)
        return 0;
    // Saved before entry() can overwrite errno. An existing folder counts as success and keeps its
    // mode; a link to a folder does not count.
    const int failure = errno;
    if (failure == EEXIST) {
        const std::optional<struct stat> there = entry(name);
        if (there && S_ISDIR(there->st_mode))
            return 0;
    }
    return failure;
}

int FolderHandle::setMode(mode_t mode) const
{
    if (!isOpen())
        return EBADF;
    return ::fchmod(m_fd, mode) == 0 ? 0 : errno;
}

int FolderHandle::setMode(const std::string &name, mode_t mode) const
{
    const std::optional<struct stat> there = entry(name);
    if (!there)
        return isOpen() ? (isPlainName(name) ? ENOENT : EINVAL) : EBADF;
    if (S_ISDIR(there->st_mode))
        return child(name).setMode(mode);
    int error = 0;
    // Links, FIFOs and devices are refused here, so the mode changes only on a regular file.
    // Opening it needs read permission.
    const int fd = openFile(name, &error);
    if (fd < 0)
        return error;
    const int failure = ::fchmod(fd, mode) == 0 ? 0 : errno;
    ::close(fd);
    return failure;
}

int FolderHandle::removeTree(const std::string &name) const
{
    // An empty rule spares nothing.
    return removeTree(name, {}).error;
}

int FolderHandle::removeFile(const std::string &name) const
{
    if (!isOpen())
        return EBADF;
    if (!isPlainName(name))
        return EINVAL;
    // Without AT_REMOVEDIR a folder is refused, and a link is removed itself, not its target.
    return ::unlinkat(m_fd, name.c_str(), 0) == 0 ? 0 : errno;
}

// Works depth first with its own stack instead of recursion and holds only the folders around the
// current step open, so a deep tree exhausts neither call stack nor descriptors. Most failures are
// noted and the walk goes on with the other entries.
FolderHandle::Removal FolderHandle::removeTree(const std::string &name, const RemovalRule &rule) const
{
    Removal removal;
    if (!isOpen() || !isPlainName(name)) {
        removal.error = isOpen() ? EINVAL : EBADF;
        removal.failed = name;
        return removal;
    }

    // A folder being emptied: its name in the one above, its identity, the
    // entries still to do, and whether anything stays in it. Paths are built
    // only for what is reported: a deep tree would make them long.
    struct Level {
        std::string name;
        struct stat status;
        std::vector<std::string> pending;
        bool keeps = false;
    };
    // Between steps the last level describes the folder that `current` has open.
    std::vector<Level> levels;
    const auto pathOf = [&levels](const std::string &entry) {
        std::string path;
        for (const Level &level : levels)
            path += level.name + "/";
        return path + entry;
    };
    const auto fail = [&](int error, const std::string &entry) {
        // Only the first error is reported; later ones are often its consequences.
        if (removal.error == 0) {
            removal.error = error;
            removal.failed = pathOf(entry);
        }
    };
    const auto keep = [&](const std::string &entry, const struct stat &status) {
        if (removal.kept++ == 0) {
            removal.firstKept = pathOf(entry);
            removal.firstKeptOwner = status.st_uid;
        }
    };

    // Takes the entry `entry` of `folder`: removes what is no folder, or opens
    // the folder to enter as `inner`. False when the entry stays.
    const auto take = [&](const FolderHandle &folder, const std::string &entry, FolderHandle &inner) -> bool {
        Facts facts;
        if (const int error = factsOf(folder.m_fd, entry, facts); error != 0) {
            // Already gone, which is the result wanted.
            if (error == ENOENT)
                return true;
            fail(error, entry);
            return false;
        }
        // Asked before a folder is entered, so a folder the rule refuses keeps its whole content.
        if (rule && !rule(facts.status)) {
            keep(entry, facts.status);
            return false;
        }
        // The facts describe a link itself, so a link to a folder is unlinked here and its target
        // is never entered.
        if (!S_ISDIR(facts.status.st_mode)) {
            if (::unlinkat(folder.m_fd, entry.c_str(), 0) == 0 || errno == ENOENT)
                return true;
            fail(errno, entry);
            return false;
        }
        const std::optional<unsigned long long> folderMount = placement(folder.m_fd).mount;
        // Mount ids decide when both are known, devices otherwise. A mount inside the tree is left
        // alone with EXDEV instead of having its files deleted.
        if (facts.mount && folderMount ? *facts.mount != *folderMount : facts.status.st_dev != folder.status().st_dev) {
            fail(EXDEV, entry);
            return false;
        }
        inner = folder.child(entry);
        if (!inner.isOpen()) {
            // A folder that cannot be read may still be empty.
            if (inner.error() == EACCES && ::unlinkat(folder.m_fd, entry.c_str(), AT_REMOVEDIR) == 0)
                return true;
            fail(inner.error(), entry);
            return false;
        }
        // The name may have come to mean another folder since it was looked up; the rule's answer
        // holds only for the one it saw.
        if (!sameFile(inner.status(), facts.status)) {
            inner = FolderHandle();
            fail(EAGAIN, entry);
            return false;
        }
        // True with `inner` open means a folder to enter; true with it closed means the entry is
        // gone.
        return true;
    };

    FolderHandle current;
    const auto enter = [&](FolderHandle &&folder, const std::string &entry) {
        int error = 0;
        Level level {entry, folder.status(), folder.entries(&error), false};
        // Must come before the level is pushed, or pathOf() would name this folder twice. Names
        // that could not be listed may remain, so the folder is marked as keeping something.
        if (error != 0) {
            fail(error, entry);
            level.keeps = true;
        }
        levels.push_back(std::move(level));
        current = std::move(folder);
    };

    FolderHandle top;
    // take() treats a missing entry as done, so a missing top name is reported here.
    if (int missing = 0; !entry(name, nullptr, &missing)) {
        removal.error = missing;
        removal.failed = name;
        return removal;
    }
    // A file or link is already removed at this point, leaving nothing to walk.
    if (!take(*this, name, top) || !top.isOpen())
        return removal;
    enter(std::move(top), name);
    while (!levels.empty()) {
        // enter() may make the vector reallocate and leave this reference dangling, so nothing
        // uses it after that call.
        Level &level = levels.back();
        if (!level.pending.empty()) {
            const std::string entry = std::move(level.pending.back());
            level.pending.pop_back();
            FolderHandle inner;
            if (!take(current, entry, inner))
                level.keeps = true;
            else if (inner.isOpen())
                enter(std::move(inner), entry);
            continue;
        }
        // Emptied as far as it goes: remove it from the folder above, which is
        // the one it was entered from or the walk stops.
        Level done = std::move(levels.back());
        // Popped before any fail() below, so that the reported path is the parents' names followed
        // by this one.
        levels.pop_back();
        FolderHandle up;
        if (!levels.empty()) {
            up = current.parent();
            // If the folder was moved meanwhile, ".." is some other folder, and removing by name
            // there could hit an unrelated entry.
            if (!up.isOpen() || !sameFile(up.status(), levels.back().status)) {
                fail(up.isOpen() ? EAGAIN : up.error(), done.name);
                return removal;
            }
        }
        const int aboveFd = levels.empty() ? m_fd : up.m_fd;
        // "Not empty" is expected when something was kept. Otherwise an entry appeared after the
        // listing, and that is reported.
        if (::unlinkat(aboveFd, done.name.c_str(), AT_REMOVEDIR) != 0 && errno != ENOENT
            && !(done.keeps && (errno == ENOTEMPTY || errno == EEXIST)))
            fail(errno, done.name);
        if (!levels.empty()) {
            // What stays below keeps each folder above it: if a/b/c stays, neither b nor a reports
            // an error for not being empty.
            levels.back().keeps = levels.back().keeps || done.keeps;
            current = std::move(up);
        }
    }
    return removal;
}

int FolderHandle::rename(
    const std::string &from, const FolderHandle &target, const std::string &to, bool keepExisting) const
{
    if (!isOpen() || !target.isOpen())
        return EBADF;
    if (!isPlainName(from) || !isPlainName(to))
        return EINVAL;
    // Both folders must lie on the same mount; the kernel answers EXDEV otherwise.
    return renameEntry(m_fd, from, target.m_fd, to, keepExisting);
}

int FolderHandle::writeFile(
    const std::string &name, std::string_view bytes, mode_t mode, bool keepExisting, const struct stat *like) const
{
    if (!isOpen())
        return EBADF;
    if (!isPlainName(name))
        return EINVAL;
    // Saves writing the bytes in vain. The name may still appear later, and the rename then
    // decides.
    if (keepExisting && entry(name))
        return EEXIST;
    int failure = 0;
    const std::string temporary = writeTemporary(name, bytes, mode, like, &failure);
    if (failure != 0)
        return failure;
    return commitTemporary(temporary, name, keepExisting);
}

int FolderHandle::copyFile(const std::string &name, int source, mode_t mode, bool *sourceFailed) const
{
    bool unreadable = false;
    if (sourceFailed != nullptr)
        *sourceFailed = false;
    if (!isOpen())
        return EBADF;
    if (!isPlainName(name))
        return EINVAL;
    // O_EXCL demands a new name, so the cleanup after a failure removes a file made here and not
    // one that was there before.
    const int fd = ::openat(m_fd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0)
        return errno;
    int failure = copyRest(source, 0, fd, unreadable);
    // close() can deliver a late write error, but an earlier failure is the one to report.
    if (::close(fd) != 0 && failure == 0)
        failure = errno;
    if (failure != 0)
        ::unlinkat(m_fd, name.c_str(), 0);
    if (sourceFailed != nullptr)
        *sourceFailed = unreadable;
    return failure;
}

std::string FolderHandle::writeTemporary(
    const std::string &name, std::string_view bytes, mode_t mode, const struct stat *like, int *error) const
{
    // Unlike in the reading methods, `error` must not be null here.
    const auto fail = [error](int code) {
        *error = code;
        return std::string();
    };
    if (!isOpen())
        return fail(EBADF);
    if (!isPlainName(name))
        return fail(EINVAL);
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < kTemporaryTries && fd < 0; ++attempt) {
        temporary = temporaryName(name);
        fd = ::openat(m_fd, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        // Only a taken name is worth another try; a missing permission or full disk would fail
        // again.
        if (fd < 0 && errno != EEXIST)
            return fail(errno);
    }
    if (fd < 0)
        return fail(EEXIST);
    // Done while the file is still empty, so the bytes are not exposed under the wrong owner or
    // mode.
    int failure = like != nullptr ? takeOwnerAndMode(fd, *like) : 0;
    if (failure == 0)
        failure = writeAll(fd, bytes);
    // The bytes must reach the disk before the rename, or a crash could leave the final name on an
    // incomplete file.
    if (failure == 0 && ::fsync(fd) != 0)
        failure = errno;
    if (::close(fd) != 0 && failure == 0)
        failure = errno;
    if (failure != 0) {
        ::unlinkat(m_fd, temporary.c_str(), 0);
        return fail(failure);
    }
    *error = 0;
    return temporary;
}

int FolderHandle::commitTemporary(const std::string &temporary, const std::string &name, bool keepExisting) const
{
    if (!isOpen())
        return EBADF;
    if (!isPlainName(temporary) || !isPlainName(name))
        return EINVAL;
    // Both names are in one folder, so readers see either the old file or the whole new one. If
    // the rename fails the temporary is removed, leaving the caller nothing to clean up.
    if (const int failure = renameEntry(m_fd, temporary, m_fd, name, keepExisting); failure != 0) {
        ::unlinkat(m_fd, temporary.c_str(), 0);
        return failure;
    }
    // The new name itself lasts only once the folder is on the disk.
    ::fsync(m_fd);
    return 0;
}

int FolderHandle::openRegular(int at, const std::string &path, int *error, struct stat *status)
{
    const auto fail = [error](int code) {
        if (error != nullptr)
            *error = code;
        return -1;
    };
    // A descriptor of the entry itself: opening it so reaches no driver and
    // no FIFO, and a link is opened as the link.
    const int entry = ::openat(at, path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (entry < 0)
        return fail(errno);
    struct stat found { };
    if (::fstat(entry, &found) != 0) {
        const int failure = errno;
        ::close(entry);
        return fail(failure);
    }
    // A link gives ELOOP; folders, FIFOs, sockets and devices give EINVAL.
    if (!S_ISREG(found.st_mode)) {
        ::close(entry);
        return fail(S_ISLNK(found.st_mode) ? ELOOP : EINVAL);
    }
    // Reopened through the descriptor: the very file just looked at, with the
    // rights checked as for any open.
    constexpr int kRead = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    const std::string self = "/proc/self/fd/" + std::to_string(entry);
    // `entry` has to stay open until this returns, since the path goes through its number.
    int fd = ::open(self.c_str(), kRead);
    int failure = fd < 0 ? errno : 0;
    ::close(entry);
    if (fd < 0 && failure == ENOENT) {
        // No /proc: the name again, and the file compared with the one seen.
        fd = ::openat(at, path.c_str(), kRead | O_NOFOLLOW);
        failure = fd < 0 ? errno : 0;
    }
    if (fd < 0)
        return fail(failure);
    struct stat opened { };
    // Checked for both ways of opening: device and inode must match what was first looked at.
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_dev != found.st_dev
        || opened.st_ino != found.st_ino) {
        ::close(fd);
        return fail(EINVAL);
    }
    if (status != nullptr)
        *status = opened;
    if (error != nullptr)
        *error = 0;
    return fd;
}

int FolderHandle::openFile(const std::string &name, int *error) const
{
    if (!isOpen() || !isPlainName(name)) {
        if (error != nullptr)
            *error = isOpen() ? EINVAL : EBADF;
        return -1;
    }
    return openRegular(m_fd, name, error);
}

std::optional<std::string> FolderHandle::readFile(
    const std::string &name, int *error, size_t limit, struct stat *status) const
{
    auto fail = [error](int code) -> std::optional<std::string> {
        if (error != nullptr)
            *error = code;
        return std::nullopt;
    };
    if (!isOpen() || !isPlainName(name))
        return fail(isOpen() ? EINVAL : EBADF);
    int failure = 0;
    struct stat info { };
    const int fd = openRegular(m_fd, name, &failure, &info);
    if (fd < 0)
        return fail(failure);
    // Turns away a large file before reading it. The loop counts as well, because a file may grow
    // or report size 0.
    if (static_cast<unsigned long long>(info.st_size) > limit) {
        ::close(fd);
        return fail(EFBIG);
    }
    std::string bytes;
    char block[65536];
    for (;;) {
        // One byte past the limit tells a file that grew beyond it.
        const size_t left = limit - bytes.size();
        // With a limit of 10 and 10 bytes read, `left` is 0 and one more byte is asked for:
        // getting it means EFBIG, getting none means the end. Adding 1 only when `left` is small
        // also avoids overflow at the largest limit.
        const size_t wanted = left < sizeof block ? left + 1 : sizeof block;
        const ssize_t n = ::read(fd, block, wanted);
        if (n > 0) {
            bytes.append(block, static_cast<size_t>(n));
            if (bytes.size() > limit) {
                ::close(fd);
                return fail(EFBIG);
            }
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            failure = errno;
            ::close(fd);
            return fail(failure);
        }
    }
    ::close(fd);
    // Taken when the file was opened, so its size can differ from the bytes returned.
    if (status != nullptr)
        *status = info;
    if (error != nullptr)
        *error = 0;
    return bytes;
}
