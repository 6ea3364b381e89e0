/*
 * Reaches folders through open descriptors and works on their entries one name at a time. open()
 * picks a base by the path's text, opens it with its links resolved, and walks the rest through
 * folder(), which hands privateInside down so that later writes choose the right modes. A failed
 * step gives a closed object carrying the reason; the methods that touch entries test for that
 * first, so a caller may chain calls and check at the end. The static writeFile() and removeFile()
 * take this route for kept paths and ordinary Qt file calls for others.
 */
#include "platform/RealFolder.h"

#include "platform/FileFailure.h"
#include "platform/WorkingFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <string>

#include <unistd.h>

namespace {

std::string encoded(const QString &name)
{
    return QFile::encodeName(name).toStdString();
}

// Makes the path absolute and drops "." and ".." by text alone. Links are not resolved, so one
// along the path is still there for the walk in open() to meet.
QString clean(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The added slash keeps siblings apart: "/a/bc" is not below "/a/b", while "/a/b" itself and
// "/a/b/c" are.
bool isBelow(const QString &path, const QString &base)
{
    return !base.isEmpty() && (path == base || path.startsWith(base + QLatin1Char('/')));
}

bool isInMakerFolder(const QString &path)
{
    return !WorkingFolder::makerFolder().isEmpty() && isBelow(path, clean(WorkingFolder::makerFolder()));
}

// The folder a kept path is reached from, opened as named: the user's
// application-data folder for the maker folder, the bundle's resources for
// theirs. Empty for a path elsewhere.
QString keptBase(const QString &path)
{
    if (isInMakerFolder(path))
        return clean(WorkingFolder::applicationSupport());
    const QString bundle = clean(WorkingFolder::bundleResources());
    if (isBelow(path, bundle))
        return bundle;
    return {};
}

} // namespace

RealFolder RealFolder::refused(QString reason)
{
    RealFolder folder;
    folder.why = std::move(reason);
    return folder;
}

void RealFolder::setError(int error)
{
    why = FileFailure::reason(error);
}

QString RealFolder::refusal() const
{
    return QStringLiteral("Can´t write into ") + folderPath + QStringLiteral(": ") + why;
}

bool RealFolder::isKept(const QString &path)
{
    return !keptBase(clean(path)).isEmpty();
}

RealFolder RealFolder::open(const QString &path, Make make)
{
    const QString target = clean(path);
    const QString base = keptBase(target);
    // Outside the program's folders, and for the base itself, links are the user's to make.
    const QString start = base.isEmpty() ? target : base;
    // Only the start is made here, links and all; folders below a base are left to folder(), which
    // checks each one. A failure shows up in the open that follows.
    if (make == Make::Yes)
        QDir().mkpath(start);
    RealFolder folder;
    folder.folderPath = start;
    // The canonical path is empty when nothing is there; opening the plain path then yields the
    // error that sets `absent`.
    const QString resolved = QFileInfo(start).canonicalFilePath();
    folder.handle = FolderHandle::open(encoded(resolved.isEmpty() ? start : resolved));
    if (!folder) {
        folder.setError(folder.handle.error());
        folder.absent = folder.handle.error() == ENOENT;
        return folder;
    }
    if (base.isEmpty())
        return folder;
    // Must be set before the walk, because each inner folder copies it from the one it is opened
    // from.
    folder.privateInside = isInMakerFolder(target);
    // With base "/b" and target "/b/m/w" the rest is "/m/w", giving the names "m" and "w"; a
    // target equal to the base gives none and the base itself is returned.
    for (const QString &name : target.mid(base.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        folder = folder.folder(name, make);
        if (!folder)
            break;
    }
    // The walk stopped at some folder on the way; refusal() should name the path that was asked
    // for, while `why` still names a link that was found.
    if (!folder)
        folder.folderPath = target;
    return folder;
}

QString RealFolder::filePath(const QString &name) const
{
    return folderPath + QLatin1Char('/') + name;
}

RealFolder RealFolder::folder(const QString &name, Make make) const
{
    // Passes the reason and both flags on, so the result of a chain still tells a missing folder
    // from a refused link.
    if (!isOpen()) {
        RealFolder refusal = refused(why);
        refusal.absent = absent;
        refusal.linked = linked;
        return refusal;
    }
    const std::string entry = encoded(name);
    RealFolder inner;
    inner.folderPath = filePath(name);
    inner.privateInside = privateInside;
    inner.handle = handle.child(entry);
    // Only a missing entry is made. A link or a file in its place gives another error and falls
    // through to the checks below.
    if (!inner && inner.handle.error() == ENOENT && make == Make::Yes) {
        if (const int error = handle.makeFolder(entry, privateInside ? 0700 : 0777); error != 0) {
            inner.setError(error);
            return inner;
        }
        // Opened by the same call as before, so whatever now bears the name is held to the same
        // rule.
        inner.handle = handle.child(entry);
    }
    if (inner)
        return inner;
    // Looks at the entry itself, so that a link gets its own message instead of the system's
    // error.
    const std::optional<struct stat> there = handle.entry(entry);
    if (there && S_ISLNK(there->st_mode)) {
        inner.why = inner.folderPath + QStringLiteral(" is a link, not a folder");
        inner.linked = true;
        return inner;
    }
    inner.setError(inner.handle.error());
    inner.absent = inner.handle.error() == ENOENT;
    return inner;
}

RealFolder RealFolder::renewFolder(const QString &name) const
{
    if (!isOpen())
        return refused(why);
    const std::string entry = encoded(name);
    const std::optional<struct stat> there = handle.entry(entry);
    // folder() would refuse a link or a file, so it is taken away first; a real folder stays and
    // is emptied below.
    if (there && !S_ISDIR(there->st_mode)) {
        if (const int error = handle.removeTree(entry); error != 0) {
            RealFolder refusal;
            refusal.setError(error);
            return refusal;
        }
    }
    RealFolder renewed = folder(name, Make::Yes);
    if (renewed)
        renewed.emptyContents();
    return renewed;
}

bool RealFolder::write(const QString &name, const QByteArray &bytes, bool executable)
{
    if (!isOpen())
        return false;
    const mode_t mode = privateInside ? (executable ? 0700 : 0600) : (executable ? 0777 : 0666);
    const int error = handle.writeFile(encoded(name), std::string_view(bytes.constData(), size_t(bytes.size())), mode);
    // `why` changes only on failure: after a success it may still hold an older reason, so read
    // error() only when false came back.
    if (error != 0)
        setError(error);
    return error == 0;
}

bool RealFolder::copy(const QString &name, int source, bool *unreadable)
{
    // Cleared before the open check, so the caller never reads a stale value when nothing was
    // copied.
    if (unreadable)
        *unreadable = false;
    if (!isOpen())
        return false;
    const int error = handle.copyFile(encoded(name), source, privateInside ? 0600 : 0666, unreadable);
    if (error != 0)
        setError(error);
    return error == 0;
}

bool RealFolder::makePrivate(bool files) const
{
    if (!isOpen())
        return false;
    const uid_t own = ::geteuid();
    // Another user's folder counts as done without being touched.
    bool done = handle.status().st_uid != own || handle.setMode(0700) == 0;
    if (!files)
        return done;
    for (const std::string &entry : handle.entries()) {
        // The mask 077 picks out rights of group and others: 0644 leaves 044 and becomes 0600,
        // while a program at 0700 leaves 0 and keeps its execute bit.
        const std::optional<struct stat> there = handle.entry(entry);
        if (there && S_ISREG(there->st_mode) && there->st_uid == own && (there->st_mode & 077) != 0)
            done = handle.setMode(entry, 0600) == 0 && done;
    }
    return done;
}

bool RealFolder::remove(const QString &name)
{
    if (!isOpen())
        return false;
    const std::string entry = encoded(name);
    const std::optional<struct stat> there = handle.entry(entry);
    if (!there)
        return true;
    // removeTree() would take a whole folder, so a folder is refused here.
    return !S_ISDIR(there->st_mode) && handle.removeTree(entry) == 0;
}

bool RealFolder::emptyContents()
{
    if (!isOpen())
        return false;
    bool emptied = true;
    // The removal stands left of &&, so one failure does not stop the rest from being removed.
    for (const std::string &entry : handle.entries())
        emptied = handle.removeTree(entry) == 0 && emptied;
    return emptied;
}

bool RealFolder::writeFile(const QString &path, const QByteArray &bytes, bool executable, QString *why)
{
    const QFileInfo info(path);
    // The parent folder is not made. If it cannot be opened, write() returns false and leaves the
    // reason from open() in place.
    if (isKept(path)) {
        RealFolder folder = open(info.absolutePath());
        const bool written = folder.write(info.fileName(), bytes, executable);
        if (!written && why)
            *why = folder.error();
        return written;
    }
    QSaveFile file(path);
    auto failed = [&file, why](int errorNumber) {
        if (why)
            *why = FileFailure::reason(file, errorNumber);
        return false;
    };
    // Cleared before each step, so that an error left by an earlier call is not reported as this
    // one's.
    errno = 0;
    if (!file.open(QIODevice::WriteOnly))
        return failed(errno);
    errno = 0;
    if (file.write(bytes) != bytes.size()) {
        // Saved first, since cancelWriting() may change errno.
        const int errorNumber = errno;
        file.cancelWriting();
        return failed(errorNumber);
    }
    errno = 0;
    if (!file.commit())
        return failed(errno);
    return true;
}

bool RealFolder::removeFile(const QString &path)
{
    const QFileInfo info(path);
    // exists() follows links and is false for a dangling one; asking isSymLink() too gets such a
    // link removed rather than taken for missing.
    if (!isKept(path))
        return (!info.exists() && !info.isSymLink()) || QFile::remove(path);
    RealFolder folder = open(info.absolutePath());
    // A folder that is not there holds nothing to remove.
    return folder ? folder.remove(info.fileName()) : folder.isAbsent();
}
