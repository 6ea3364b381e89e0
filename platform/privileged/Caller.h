#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

// The user the helper acts for, told by nobody but the system: the uid pkexec
// ran it for (PKEXEC_UID, which pkexec always sets and a caller cannot unset),
// else the real uid of a helper run directly. Login, home and groups come from
// the password and group databases.
class Caller
{
public:
    // Refuses (throws Refusal) a PKEXEC_UID that is not a user id or names no user.
    static Caller find();

    uid_t uid() const { return m_uid; }
    // True when pkexec ran the helper: every rule for another user's call applies.
    bool byPkexec() const { return m_byPkexec; }
    // Empty for a real uid without an entry in the password database.
    const std::string &login() const { return m_login; }
    const std::string &home() const { return m_home; }
    // The login, or the uid where there is none, for messages.
    std::string name() const;
    // The login of any user, or "user <uid>".
    static std::string nameOf(uid_t uid);

    struct Read {
        std::string bytes; // at most the limit and one byte more
        int error = 0; // errno: ENOENT, EACCES, ELOOP (a link), EINVAL (not a regular file), ...
    };
    // Reads the regular file at `path` with the caller's own rights (uid,
    // primary and supplementary groups), opened and read alike: a kernel file
    // that gives root more than its reader is read as the caller reads it. A
    // link in the last component is refused; nothing but a regular file is
    // opened. Past `limit` bytes one more is read, to tell that there were more.
    // Another user's rights are taken by a child process that becomes that
    // user for good and pipes the bytes back.
    Read read(const std::string &path, size_t limit) const;

private:
    uid_t m_uid = 0;
    gid_t m_gid = 0;
    bool m_byPkexec = false;
    bool m_known = false;
    std::string m_login;
    std::string m_home;
};
