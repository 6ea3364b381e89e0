#include "platform/RootOnlyFile.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool rootOnly(const struct stat &st)
{
    return st.st_uid == 0 && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

} // namespace

int RootOnlyFile::open(const QString &path)
{
    if (!path.startsWith(QLatin1Char('/')))
        return -1;
    const QByteArray name = QFile::encodeName(path);
    // Every folder from the root down: a link or a folder the user could write
    // would let the user put another file at this path.
    struct stat root { };
    if (::lstat("/", &root) != 0 || !rootOnly(root))
        return -1;
    for (qsizetype slash = name.indexOf('/', 1); slash > 0; slash = name.indexOf('/', slash + 1)) {
        struct stat st { };
        if (::lstat(name.left(slash).constData(), &st) != 0 || !S_ISDIR(st.st_mode) || !rootOnly(st))
            return -1;
    }
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat st { };
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !rootOnly(st)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool RootOnlyFile::check(const QString &path)
{
    const int fd = open(path);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}
