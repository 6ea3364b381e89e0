/*
 * Switches the calling thread's file-system ids from root to a fixed user and back.
 */
#include "support/NormalUser.h"

#include <QDirIterator>
#include <QFile>

#include <sys/fsuid.h>
#include <unistd.h>

namespace orvane::test {

bool NormalUser::possible()
{
    return ::geteuid() == 0;
}

// Call this before an object is made: the constructor's setfsuid drops the right to change owners.
// lchown changes a link itself, not its target.
void NormalUser::own(const QString &path)
{
    (void)::lchown(QFile::encodeName(path).constData(), kId, kId);
    QDirIterator it(
        path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        (void)::lchown(QFile::encodeName(it.next()).constData(), kId, kId);
}

NormalUser::NormalUser()
{
    ::setfsgid(kId);
    ::setfsuid(kId);
}

NormalUser::~NormalUser()
{
    ::setfsuid(0);
    ::setfsgid(0);
}

} // namespace orvane::test
