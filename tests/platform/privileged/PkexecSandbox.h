#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <sys/types.h>

// The machine as the privileged helper sees it when pkexec starts it for a
// normal user, made for this test process alone: the process moves into a mount
// namespace of its own, in which the password and group databases also hold
// two users made for the test (the first one also in a third group), and
// /media, /run and /dev/shm are empty tmpfs. The users' homes lie in /media's
// tmpfs. Nothing of it reaches the rest of the machine or outlives the process,
// however it ends; the programs it starts see the same.
class PkexecSandbox
{
public:
    struct User {
        QString login;
        uid_t uid = 0;
        gid_t gid = 0;
        QString home; // made, owned by the user
    };

    // The process's sandbox, made at the first call; nullptr, with why in
    // `why`, where it cannot be made (not root, no mount namespace).
    static PkexecSandbox *instance(QString *why);

    const User &alice() const { return m_alice; }
    const User &bob() const { return m_bob; }
    // The group alice is in besides her own.
    gid_t sharedGroup() const { return m_shared; }

    // Mounts an empty tmpfs at `path`, making the folder as needed; false on failure.
    static bool mountTmpfs(const QString &path);
    // Mounts the folder `from` at `to` as well.
    static bool bind(const QString &from, const QString &to);
    static void unmount(const QString &path);
    // Back to a fresh sandbox: every mount below /media, /run and /dev/shm
    // undone, everything in them removed but the users and their empty homes.
    void clear();

    // Runs the helper as pkexec would for `user`: root, PKEXEC_UID set, a bare
    // environment, and whatever `inChild` sets up in the new process before
    // the helper starts (the caller's resource limits, which pkexec hands on).
    // `status` gets its exit status (-1 when it did not end, or ended by a signal).
    struct Outcome {
        int status = -1;
        QByteArray out;
        QString said; // standard error, trimmed
    };
    static Outcome runHelper(const QStringList &arguments, const User *user, const std::function<void()> &inChild = {});

private:
    PkexecSandbox() = default;
    QString make();
    static bool bindDatabases();
    void keepUsers();

    User m_alice;
    User m_bob;
    gid_t m_shared = 0;
};
