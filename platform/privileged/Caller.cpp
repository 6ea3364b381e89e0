/*
 * Works out which user the process acts for and reads files with that user's rights. find()
 * settles the user; read() then opens the file directly when the process already runs as that
 * user, or else, as root, forks a child that gives up root for good and sends the bytes back
 * through a pipe, its errno as the exit status. A file over the limit is no error: it comes back
 * with limit + 1 bytes.
 */
#include "platform/privileged/Caller.h"

#include "platform/folders/FolderHandle.h"
#include "platform/privileged/AcpiTableReader.h"
#include "platform/privileged/Refusal.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <grp.h>
#include <limits>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Digits only: strtoul would take a sign, blanks and a wrapped "-1".
std::optional<uid_t> userId(const std::string &text)
{
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const unsigned long long value = std::stoull(text);
    // Ten digits at most cannot overflow stoull. 4294967295 is refused: it equals (uid_t)-1, which
    // setresuid takes as "leave unchanged".
    if (value >= std::numeric_limits<uid_t>::max())
        return std::nullopt;
    return static_cast<uid_t>(value);
}

// Reads up to `limit` + 1 bytes of `fd`: one past the limit tells that there
// were more. An errno on failure.
int readUpTo(int fd, size_t limit, std::string &bytes)
{
    return AcpiTableReader::fill(fd, bytes, limit + 1);
}

Caller::Read readHere(const std::string &path, size_t limit)
{
    Caller::Read read;
    const int fd = FolderHandle::openRegular(AT_FDCWD, path, &read.error);
    if (fd < 0)
        return read;
    read.error = readUpTo(fd, limit, read.bytes);
    ::close(fd);
    return read;
}

bool writeAll(int fd, const std::string &bytes)
{
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

Caller Caller::find()
{
    Caller caller;
    const char *given = std::getenv("PKEXEC_UID");
    if (given != nullptr && *given != '\0') {
        const std::optional<uid_t> uid = userId(given);
        if (!uid)
            refuse("Stopped: PKEXEC_UID is not a user id.");
        caller.m_uid = *uid;
        caller.m_byPkexec = true;
    } else {
        caller.m_uid = getuid();
    }
    const passwd *user = getpwuid(caller.m_uid);
    if (user == nullptr) {
        if (caller.m_byPkexec)
            refuse("Stopped: there is no user " + std::to_string(caller.m_uid) + ".");
        // m_known stays false, so read() can serve this user only by reading directly.
        return caller;
    }
    caller.m_known = true;
    caller.m_gid = user->pw_gid;
    caller.m_login = user->pw_name;
    caller.m_home = user->pw_dir;
    // "/home/u//" becomes "/home/u"; the size check keeps "/" itself.
    while (caller.m_home.size() > 1 && caller.m_home.back() == '/')
        caller.m_home.pop_back();
    return caller;
}

std::string Caller::name() const
{
    return m_login.empty() ? nameOf(m_uid) : m_login;
}

std::string Caller::nameOf(uid_t uid)
{
    const passwd *user = getpwuid(uid);
    return user != nullptr ? std::string(user->pw_name) : "user " + std::to_string(uid);
}

Caller::Read Caller::read(const std::string &path, size_t limit) const
{
    if (geteuid() == m_uid && getuid() == m_uid)
        return readHere(path, limit);
    // Taking another user's rights needs root's, and that user's groups.
    if (geteuid() != 0 || !m_known)
        return {{}, EPERM};
    std::vector<gid_t> groups(64);
    int count = static_cast<int>(groups.size());
    // When the list does not fit, `count` comes back as the number needed: with 70 groups the
    // second pass has room for 70. A failure that asks for no more room must end the loop, or it
    // would never finish.
    while (getgrouplist(m_login.c_str(), m_gid, groups.data(), &count) < 0) {
        if (count <= static_cast<int>(groups.size()))
            return {{}, EPERM};
        groups.resize(static_cast<size_t>(count));
    }
    groups.resize(static_cast<size_t>(count));

    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0)
        return {{}, errno};
    const pid_t child = ::fork();
    if (child < 0) {
        const int failure = errno;
        ::close(channel[0]);
        ::close(channel[1]);
        return {{}, failure};
    }
    if (child == 0) {
        ::close(channel[0]);
        // Never readable by the caller's other processes: it held root's rights.
        ::prctl(PR_SET_DUMPABLE, 0);
        // Groups go first and the user id last, since without root's user id the others could no
        // longer be changed. Setting the saved ids too leaves no way back to root.
        if (::setgroups(groups.size(), groups.data()) != 0 || ::setresgid(m_gid, m_gid, m_gid) != 0
            || ::setresuid(m_uid, m_uid, m_uid) != 0 || ::geteuid() != m_uid || ::getegid() != m_gid)
            ::_exit(EPERM);
        const Read read = readHere(path, limit);
        // An exit status keeps only its low eight bits: 256 would arrive as 0 and pass for
        // success.
        if (read.error != 0)
            ::_exit(read.error < 256 ? read.error : EIO);
        ::_exit(writeAll(channel[1], read.bytes) ? 0 : EIO);
    }
    ::close(channel[1]);
    Read read;
    // Drained before waitpid: a child with more bytes than the pipe holds blocks until they are
    // read, so waiting first would hang both.
    const int failure = readUpTo(channel[0], limit, read.bytes);
    ::close(channel[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    if (failure != 0)
        read.error = failure;
    else if (read.bytes.size() > limit)
        return read; // more than the limit: how the child ended tells nothing more
    else if (WIFEXITED(status))
        read.error = WEXITSTATUS(status);
    else
        read.error = EIO;
    // What arrived before a failure is dropped, so an error never comes with partial content.
    if (read.error != 0)
        read.bytes.clear();
    return read;
}
