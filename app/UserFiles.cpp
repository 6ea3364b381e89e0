/*
 * Pairs a relative name with two places, the user's data folder and the shipped resources, and
 * lets the user's entry win. Reading and listing try userPath first, then the resources; writing
 * goes through makeFolder and ends only in the user's place.
 */
#include "app/UserFiles.h"

#include "app/FolderListing.h"
#include "platform/RealFolder.h"
#include "platform/WorkingFolder.h"

#include <QFileInfo>

QString UserFiles::userPath(const QString &relative)
{
    const QString maker = WorkingFolder::makerFolder();
    return maker.isEmpty() ? QString() : WorkingFolder::lookup(maker, relative);
}

QString UserFiles::readPath(const QString &relative)
{
    const QString own = userPath(relative);
    if (!own.isEmpty() && QFileInfo::exists(own))
        return own;
    return WorkingFolder::resource(relative);
}

QStringList UserFiles::names(const QString &folder, const QString &extension)
{
    QStringList listed;
    const QString own = userPath(folder);
    if (!own.isEmpty())
        listed = FolderListing::names(own, extension);
    const QStringList shipped = FolderListing::names(WorkingFolder::resource(folder), extension);
    for (const QString &name : shipped)
        if (!listed.contains(name, Qt::CaseInsensitive))
            listed.append(name);
    return FolderListing::sorted(listed);
}

bool UserFiles::makeFolder(const QString &folder, QString *why)
{
    const QString path = userPath(folder);
    if (path.isEmpty()) {
        if (why)
            *why = QStringLiteral("The system gives no folder for the user's data");
        return false;
    }
    // Taken before the open, which may create the folder, so that permissions are set only on a
    // new one. exists() follows links and is false for a dangling one, hence the separate link
    // test.
    const bool existed = QFileInfo::exists(path) || QFileInfo(path).isSymLink();
    const RealFolder made = RealFolder::open(path, RealFolder::Make::Yes);
    if (!made) {
        if (why)
            *why = made.error();
        return false;
    }
    if (!existed)
        QFile::setPermissions(made.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return true;
}

QString UserFiles::writePath(const QString &relative, QString *why)
{
    // "Customcode/a.dsl" has its slash at 10 and needs the folder "Customcode"; "Backcolor" gives
    // -1 and needs the data folder itself.
    const qsizetype slash = relative.lastIndexOf(QLatin1Char('/'));
    if (!makeFolder(slash < 0 ? QString() : relative.left(slash), why))
        return {};
    return userPath(relative);
}
