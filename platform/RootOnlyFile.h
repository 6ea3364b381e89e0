#pragma once

#include <QString>

// A file no one but root can change, or put another file in place of: a
// regular file (not a link) owned by root and not writable by group or
// others, in folders that are all likewise from "/" down. Only such a file is
// ever given to the system's pkexec, which runs it as root.
class RootOnlyFile
{
public:
    static bool check(const QString &path);
    // An open descriptor for reading the file at `path` when it is one; -1
    // otherwise. The caller closes it.
    static int open(const QString &path);
};
