#pragma once

#include <QString>

#include <sys/types.h>

namespace orvane::test {

// While it lives, the thread that made it opens files with the rights of a
// user who is not root: the kernel checks file access by the file-system ids
// (setfsuid), and moving them off 0 drops the capabilities that pass over file
// permissions. The program's own file work runs on this thread alone, so it
// meets what a normal user meets; the programs it starts meanwhile get their
// ids anew when they start and run as root, as pkexec's programs do. The user
// needs no account. Only root can do this.
class NormalUser
{
public:
    static constexpr uid_t kId = 4242;

    static bool possible();
    // Gives `path` and everything below it to the user.
    static void own(const QString &path);

    NormalUser();
    ~NormalUser();
    NormalUser(const NormalUser &) = delete;
    NormalUser &operator=(const NormalUser &) = delete;
};

} // namespace orvane::test
