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

    // Opens `path` for reading with the caller's own rights (uid, primary and
    // supplementary groups), without following a link in its last component
    // and without waiting for a FIFO. -1 with the errno in `error`.
    int openForReading(const std::string &path, int *error) const;

private:
    uid_t m_uid = 0;
    gid_t m_gid = 0;
    bool m_byPkexec = false;
    bool m_known = false;
    std::string m_login;
    std::string m_home;
};
