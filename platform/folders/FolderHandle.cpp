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

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Tries of temporary names before giving up; each one is 64 random bits.
constexpr int kTemporaryTries = 16;

std::string temporaryName(const std::string &name)
{
    unsigned long long bits = 0;
    if (getrandom(&bits, sizeof bits, 0) != static_cast<ssize_t>(sizeof bits))
        bits = static_cast<unsigned long long>(getpid()) * 2654435761ULL ^ static_cast<unsigned long long>(clock());
    char suffix[17];
    std::snprintf(suffix, sizeof suffix, "%016llx", bits);
    return "." + name + "." + suffix;
}

int writeAll(int fd, std::string_view bytes)
{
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
    if (::statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_MNT_ID, &facts) == 0) {
        where.device = makedev(facts.stx_dev_major, facts.stx_dev_minor);
        if (facts.stx_mask & STATX_MNT_ID)
            where.mount = facts.stx_mnt_id;
        if (facts.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT)
            where.mountRoot = (facts.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
        return where;
    }
    struct stat info { };
    if (::fstat(fd, &info) == 0)
        where.device = info.st_dev;
    return where;
}

int renameEntry(int from, const std::string &fromName, int to, const std::string &toName, bool keepExisting)
{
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

FolderHandle::FolderHandle(FolderHandle &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_error(std::exchange(other.m_error, 0))
{
}

FolderHandle &FolderHandle::operator=(FolderHandle &&other) noexcept
{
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
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos
           && name.find('\0') == std::string::npos;
}

FolderHandle FolderHandle::open(const std::string &path)
{
    // A trailing slash would make the kernel follow a link in the last component.
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/')
        trimmed.pop_back();
    if (trimmed.empty())
        return FolderHandle(-1, ENOENT);
    return openAt(AT_FDCWD, trimmed);
}

FolderHandle FolderHandle::openWithoutLinks(const std::string &path)
{
    if (path.empty() || path.front() != '/')
        return FolderHandle(-1, EINVAL);
    FolderHandle folder = open("/");
    size_t start = 1;
    while (folder.isOpen() && start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string name = path.substr(start, end - start);
        start = end + 1;
        if (name.empty() || name == ".")
            continue;
        if (name == "..")
            return FolderHandle(-1, EINVAL);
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
    return openAt(m_fd, "..");
}

struct stat FolderHandle::status() const
{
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
    return above.isOpen() && (placement(above.m_fd).device != here.device || status().st_ino == above.status().st_ino);
}

bool FolderHandle::onSameMount(const FolderHandle &other) const
{
    if (!isOpen() || !other.isOpen())
        return false;
    const Placement here = placement(m_fd);
    const Placement there = placement(other.m_fd);
    if (here.mount && there.mount)
        return *here.mount == *there.mount;
    return here.device == there.device;
}

std::optional<struct stat> FolderHandle::entry(const std::string &name) const
{
    struct stat info { };
    if (!isOpen() || !isPlainName(name) || ::fstatat(m_fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return info;
}

std::vector<std::string> FolderHandle::entries() const
{
    std::vector<std::string> names;
    if (!isOpen())
        return names;
    const int copy = ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        return names;
    DIR *listing = ::fdopendir(copy);
    if (listing == nullptr) {
        ::close(copy);
        return names;
    }
    // The copy shares the position with this handle: start from the top.
    ::rewinddir(listing);
    while (const dirent *found = ::readdir(listing)) {
        const std::string name = found->d_name;
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(listing);
    std::sort(names.begin(), names.end());
    return names;
}

int FolderHandle::makeFolder(const std::string &name, mode_t mode) const
{
    if (!isOpen())
        return EBADF;
    if (!isPlainName(name))
        return EINVAL;
    if (::mkdirat(m_fd, name.c_str(), mode) == 0)
        return 0;
    const int failure = errno;
    if (failure == EEXIST) {
        const std::optional<struct stat> there = entry(name);
        if (there && S_ISDIR(there->st_mode))
            return 0;
    }
    return failure;
}

int FolderHandle::removeTree(const std::string &name) const
{
    if (!isOpen())
        return EBADF;
    if (!isPlainName(name))
        return EINVAL;
    const FolderHandle folder = child(name);
    if (folder.isOpen()) {
        if (!folder.onSameMount(*this))
            return EXDEV;
        int first = folder.removeContents();
        if (::unlinkat(m_fd, name.c_str(), AT_REMOVEDIR) != 0 && first == 0)
            first = errno;
        return first;
    }
    // A link, a file or anything else but a folder goes by itself.
    if (folder.error() == ELOOP || folder.error() == ENOTDIR)
        return ::unlinkat(m_fd, name.c_str(), 0) == 0 ? 0 : errno;
    // A folder that cannot be read may still be empty.
    if (folder.error() == EACCES && ::unlinkat(m_fd, name.c_str(), AT_REMOVEDIR) == 0)
        return 0;
    return folder.error();
}

int FolderHandle::removeContents() const
{
    int first = 0;
    for (const std::string &name : entries()) {
        const int failure = removeTree(name);
        if (failure != 0 && first == 0)
            first = failure;
    }
    return first;
}

int FolderHandle::rename(
    const std::string &from, const FolderHandle &target, const std::string &to, bool keepExisting) const
{
    if (!isOpen() || !target.isOpen())
        return EBADF;
    if (!isPlainName(from) || !isPlainName(to))
        return EINVAL;
    return renameEntry(m_fd, from, target.m_fd, to, keepExisting);
}

int FolderHandle::writeFile(const std::string &name, std::string_view bytes, mode_t mode, bool keepExisting) const
{
    if (!isOpen())
        return EBADF;
    if (!isPlainName(name))
        return EINVAL;
    if (keepExisting && entry(name))
        return EEXIST;
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < kTemporaryTries && fd < 0; ++attempt) {
        temporary = temporaryName(name);
        fd = ::openat(m_fd, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST)
            return errno;
    }
    if (fd < 0)
        return EEXIST;
    int failure = writeAll(fd, bytes);
    if (failure == 0 && ::fsync(fd) != 0)
        failure = errno;
    if (::close(fd) != 0 && failure == 0)
        failure = errno;
    if (failure == 0)
        failure = renameEntry(m_fd, temporary, m_fd, name, keepExisting);
    if (failure != 0) {
        ::unlinkat(m_fd, temporary.c_str(), 0);
        return failure;
    }
    // The new name itself lasts only once the folder is on the disk.
    ::fsync(m_fd);
    return 0;
}

int FolderHandle::openFile(const std::string &name, int *error) const
{
    auto fail = [error](int code) {
        if (error != nullptr)
            *error = code;
        return -1;
    };
    if (!isOpen())
        return fail(EBADF);
    if (!isPlainName(name))
        return fail(EINVAL);
    // Non-blocking, so a FIFO planted at the name cannot hold the open.
    const int fd = ::openat(m_fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return fail(errno);
    struct stat info { };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return fail(EINVAL);
    }
    if (error != nullptr)
        *error = 0;
    return fd;
}

std::optional<std::string> FolderHandle::readFile(const std::string &name, int *error, size_t limit) const
{
    auto fail = [error](int code) -> std::optional<std::string> {
        if (error != nullptr)
            *error = code;
        return std::nullopt;
    };
    int failure = 0;
    const int fd = openFile(name, &failure);
    if (fd < 0)
        return fail(failure);
    struct stat info { };
    if (::fstat(fd, &info) == 0 && static_cast<unsigned long long>(info.st_size) > limit) {
        ::close(fd);
        return fail(EFBIG);
    }
    std::string bytes;
    char block[65536];
    for (;;) {
        // One byte past the limit tells a file that grew beyond it.
        const size_t left = limit - bytes.size();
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
    if (error != nullptr)
        *error = 0;
    return bytes;
}
