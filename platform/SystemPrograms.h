#pragma once

#include <QString>

// The system's programs this program starts, each at the fixed path where its
// Debian package installs it: never looked up through PATH and never a copy in
// a folder the user can write, so nothing the user (or a process of the user)
// can replace runs while an administrator authorization is kept.
class SystemPrograms
{
public:
    static QString iasl(); // acpica-tools
    static QString lsblk(); // util-linux
    static QString uname(); // coreutils
    static QString xdgOpen(); // xdg-utils

    // Tests run a stand-in in place of one of the above (named by its file name,
    // "iasl"); an empty path puts the system's program back.
    static void replaceForTests(const QString &name, const QString &path);
};
