#include "platform/privileged/Caller.h"

#include "platform/privileged/Refusal.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <grp.h>
#include <limits>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace {

// Digits only: strtoul would take a sign, blanks and a wrapped "-1".
std::optional<uid_t> userId(const std::string &text)
{
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const unsigned long long value = std::stoull(text);
    if (value >= std::numeric_limits<uid_t>::max())
        return std::nullopt;
    return static_cast<uid_t>(value);
}

// The rights the helper had before taking the caller's; anything but a full
// return to them leaves a process that must not go on.
class SavedRights
{
public:
    SavedRights() : m_gid(getegid())
    {
        const int count = getgroups(0, nullptr);
        if (count > 0) {
            m_groups.resize(static_cast<size_t>(count));
            m_groups.resize(static_cast<size_t>(std::max(getgroups(count, m_groups.data()), 0)));
        }
    }
    ~SavedRights()
    {
        if (seteuid(0) != 0 || setegid(m_gid) != 0 || setgroups(m_groups.size(), m_groups.data()) != 0)
            std::abort();
    }
    SavedRights(const SavedRights &) = delete;
    SavedRights &operator=(const SavedRights &) = delete;

private:
    gid_t m_gid;
    std::vector<gid_t> m_groups;
};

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
        return caller;
    }
    caller.m_known = true;
    caller.m_gid = user->pw_gid;
    caller.m_login = user->pw_name;
    caller.m_home = user->pw_dir;
    while (caller.m_home.size() > 1 && caller.m_home.back() == '/')
        caller.m_home.pop_back();
    return caller;
}

std::string Caller::name() const
{
    return m_login.empty() ? "user " + std::to_string(m_uid) : m_login;
}

int Caller::openForReading(const std::string &path, int *error) const
{
    constexpr int kFlags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    if (geteuid() == m_uid) {
        const int fd = ::open(path.c_str(), kFlags);
        *error = fd < 0 ? errno : 0;
        return fd;
    }
    // Taking another user's rights needs root's, and that user's groups.
    if (geteuid() != 0 || !m_known) {
        *error = EPERM;
        return -1;
    }
    const SavedRights saved;
    // The effective ids, not only the file-system ones: leaving root's clears
    // every capability, so no /proc path of another process opens either.
    if (initgroups(m_login.c_str(), m_gid) != 0 || setegid(m_gid) != 0 || seteuid(m_uid) != 0) {
        *error = EPERM;
        return -1;
    }
    const int fd = ::open(path.c_str(), kFlags);
    *error = fd < 0 ? errno : 0;
    return fd;
}
