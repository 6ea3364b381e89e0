#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <sys/stat.h>
#include <sys/types.h>

// An open folder: a directory descriptor, and every step below it taken relative
// to that descriptor without following a link. Whatever is renamed or swapped
// for a link along the path after the folder was opened, its operations act on
// the folder that was opened and nowhere else.
//
// Invariant: a handle is either open (fd() >= 0, error() == 0) or closed with the
// errno of the open that failed (0 for a default-made handle). Moving transfers
// the descriptor; a handle is never copied. Names are single path components:
// one with a '/', "." or ".." is refused with EINVAL.
//
// No Qt: the privileged helper uses it too.
class FolderHandle
{
public:
    FolderHandle() = default;
    ~FolderHandle();
    FolderHandle(FolderHandle &&other) noexcept;
    FolderHandle &operator=(FolderHandle &&other) noexcept;
    FolderHandle(const FolderHandle &) = delete;
    FolderHandle &operator=(const FolderHandle &) = delete;

    // Opens the folder at `path`; a link as its last component is refused (ELOOP),
    // links before it are followed.
    static FolderHandle open(const std::string &path);
    // Opens `path` from "/" one component at a time, refusing a link at any of them.
    static FolderHandle openWithoutLinks(const std::string &path);
    // Opens the sub-folder `name`; a link there is refused (ELOOP), anything but a
    // folder too (ENOTDIR).
    FolderHandle child(const std::string &name) const;
    // The folder above this one ("..").
    FolderHandle parent() const;

    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    int error() const { return m_error; }
    // The folder's own status; st_dev is the device it lies on.
    struct stat status() const;
    // True when the folder is the root of a mount: a mount point, or "/".
    bool isMountRoot() const;
    // True when `other` lies on the same mount as this folder. A bind mount of
    // a folder of the same file system counts as another mount.
    bool onSameMount(const FolderHandle &other) const;

    // The mount the folder lies on, where the kernel says it.
    std::optional<unsigned long long> mountId() const;

    // The entry `name` as it is, a link not followed; nothing when it is not
    // there. Asks no FUSE daemon, which might never answer: a mount's root is
    // seen as the kernel last knew it. `mount` gets the mount it lies on,
    // where the kernel says it, `error` the errno when there is nothing.
    std::optional<struct stat> entry(
        const std::string &name, std::optional<unsigned long long> *mount = nullptr, int *error = nullptr) const;
    // Every entry but "." and "..", hidden ones too, in byte order. A listing
    // that fails gives what it read, with the errno in `error`.
    std::vector<std::string> entries(int *error = nullptr) const;

    // Each returns 0 or the errno of the failure.
    // Makes the sub-folder `name`; one that is there already is no error.
    int makeFolder(const std::string &name, mode_t mode = 0755) const;
    // Sets the permission bits of the folder itself.
    int setMode(mode_t mode) const;
    // Sets the permission bits of the regular file or folder `name`, never
    // through a link (ELOOP) and never of anything else (EINVAL).
    int setMode(const std::string &name, mode_t mode) const;

    // What removing a tree did: the first failure, and what a rule kept.
    struct Removal {
        int error = 0; // errno of the first failure, 0 when none
        std::string failed; // where it failed, relative to the folder
        size_t kept = 0; // entries the rule kept
        std::string firstKept; // the first of them, relative to the folder
        uid_t firstKeptOwner = 0;
    };
    // Which entries may go, by their status (a link's own, not its target's);
    // an entry kept keeps the folders above it too.
    using RemovalRule = std::function<bool(const struct stat &entry)>;
    // Removes `name`: a file or link (never followed) by itself, a folder with
    // everything in it, walked the same way, depth first without recursion and
    // with one descriptor below this folder at a time. A folder on another
    // mount than the one above it is neither entered nor removed (EXDEV); a
    // folder moved away while it is walked stops the walk. It goes on past an
    // entry it cannot remove or may not, and reports the first failure.
    Removal removeTree(const std::string &name, const RemovalRule &rule) const;
    // The same with every entry allowed; 0 or the errno of the first failure.
    int removeTree(const std::string &name) const;
    // Removes the file or link `name`, never a folder (EISDIR).
    int removeFile(const std::string &name) const;
    // Renames `from` onto `to` in `target`; with `keepExisting` an entry at `to`
    // makes it fail with EEXIST instead of being replaced.
    int rename(
        const std::string &from, const FolderHandle &target, const std::string &to, bool keepExisting = false) const;
    // Writes `bytes` to a new temporary name in this folder, syncs it, then renames
    // it onto `name`: a link at `name` is replaced, never followed, and a reader
    // sees the old content or the whole new one. With `keepExisting` an entry at
    // `name` makes it fail with EEXIST and is left as it is. With `like` the
    // file gets its owner and permission bits exactly; otherwise `mode` as the
    // process's umask leaves it.
    int writeFile(const std::string &name, std::string_view bytes, mode_t mode = 0644, bool keepExisting = false,
        const struct stat *like = nullptr) const;
    // Copies the open file `source`, from its start to its end, into a new
    // file `name` with `mode` as the process's umask leaves it. `name` must not
    // be there (EEXIST, a link there too). The copy is made in place and not
    // synced, as suits a scratch copy that the next use replaces: a failed copy
    // is removed, yet one cut short by a crash of the system may remain.
    // `sourceFailed` gets whether it was reading `source` that failed.
    int copyFile(const std::string &name, int source, mode_t mode = 0644, bool *sourceFailed = nullptr) const;
    // writeFile in two halves, for a caller with a step between them: the
    // bytes written and synced under a new temporary name beside `name`,
    // which is returned ("" with the errno in `error`) ...
    std::string writeTemporary(
        const std::string &name, std::string_view bytes, mode_t mode, const struct stat *like, int *error) const;
    // ... and that name renamed onto `name`, or removed when the rename fails.
    int commitTemporary(const std::string &temporary, const std::string &name, bool keepExisting) const;
    // The content of the regular file `name`; a link there is refused (ELOOP),
    // anything but a regular file too (EINVAL), a file of more than `limit`
    // bytes too (EFBIG). `error` gets the errno, `status` the status of what
    // was read.
    std::optional<std::string> readFile(const std::string &name, int *error = nullptr,
        size_t limit = static_cast<size_t>(-1), struct stat *status = nullptr) const;
    // A descriptor for reading the regular file `name`, which the caller closes;
    // -1 with the errno in `error` where readFile refuses it.
    int openFile(const std::string &name, int *error = nullptr) const;
    // Opens `path` relative to the folder descriptor `at` (or AT_FDCWD) for
    // reading, only when it is a regular file: a link in its last component is
    // refused (ELOOP), anything else (EINVAL) before the driver of a device or
    // a FIFO could see an open; no terminal becomes the controlling one. -1
    // with the errno in `error`; `status` gets the file's status.
    static int openRegular(int at, const std::string &path, int *error, struct stat *status = nullptr);

    // True for a single path component that is not "." or "..".
    static bool isPlainName(const std::string &name);

private:
    explicit FolderHandle(int fd, int error) : m_fd(fd), m_error(error) { }
    static FolderHandle openAt(int at, const std::string &name);

    int m_fd = -1;
    int m_error = 0;
};
