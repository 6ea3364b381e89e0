#pragma once

#include "platform/folders/FolderHandle.h"

#include <QByteArray>
#include <QString>

// A folder held open by descriptor (a FolderHandle) and named by its path for
// messages. The program's own folders (the maker folder
// A/Lumerant with the working folder in it, and the bundle's resources B) are
// reached from their base one name at a time, and every name below the base must
// be a real folder, never a link: whatever is planted along the path, what is
// written, removed or emptied through a RealFolder stays inside it. A folder
// elsewhere (one the user chose) is opened as named, its links followed, as
// editors do.
//
// Files are written to a fresh temporary name in the folder and renamed over
// the target, so a link at the target is replaced, never written through.
//
// What the program makes inside the maker folder is the user's alone: folders
// 0700, files 0600 (0700 for a program). Copies of firmware tables land there,
// and some tables hold secrets.
class RealFolder
{
public:
    enum class Make { No, Yes };

    // The folder at `path`; missing folders on the way are made when `make`
    // says so. When it cannot be opened, error() says why.
    static RealFolder open(const QString &path, Make make = Make::No);
    // Whether `path` lies in one of the program's own folders (by its name).
    static bool isKept(const QString &path);

    // Writes `bytes` as the file at `path`: in one of the program's own folders
    // through a RealFolder; elsewhere through the link at `path`, as editors do.
    // The old content survives a failed write.
    static bool writeFile(
        const QString &path, const QByteArray &bytes, bool executable = false, QString *why = nullptr);
    // Removes the file or link at `path` (a missing one counts as removed); a
    // link in place of a kept folder on the way is never followed.
    static bool removeFile(const QString &path);

    bool isOpen() const { return handle.isOpen(); }
    explicit operator bool() const { return isOpen(); }
    const QString &path() const { return folderPath; }
    QString filePath(const QString &name) const;
    // Why it is not open, or why the last write failed: the system's reason, or
    // "<path> is a link, not a folder" naming the link found.
    const QString &error() const { return why; }
    // "Can´t write into <path>: " and the reason, for a message.
    QString refusal() const;
    // Not open only because it, or a folder on its way, does not exist.
    bool isAbsent() const { return absent; }
    // Not open because a link stands in place of it or of a folder on its way.
    bool isLinkRefused() const { return linked; }

    // The folder `name` inside this one, never through a link.
    RealFolder folder(const QString &name, Make make = Make::No) const;
    // The folder `name` inside this one, empty: a link or file in its place is
    // removed (its target left alone), a folder there emptied, a missing one made.
    RealFolder renewFolder(const QString &name) const;

    bool write(const QString &name, const QByteArray &bytes, bool executable = false);
    // A scratch copy of the open file `source` as the new file `name`, which
    // must not be there yet (FolderHandle::copyFile): nobody's only copy, so
    // it is neither written aside first nor synced. On a failure error() says
    // why, and `unreadable` (when given) whether reading `source` failed.
    bool copy(const QString &name, int source, bool *unreadable = nullptr);
    // Makes this folder the user's alone (0700) and, with `files`, every
    // regular file directly in it 0600; what belongs to another user stays as
    // it is. False when any of it failed.
    bool makePrivate(bool files = false) const;
    // Removes the file or link `name`; a missing one counts as removed.
    bool remove(const QString &name);
    // Deletes everything inside, walking sub-folders by descriptor; links are
    // removed, never followed. The folder itself stays.
    bool emptyContents();

private:
    static RealFolder refused(QString why);
    void setError(int error);

    FolderHandle handle;
    QString folderPath;
    QString why;
    bool absent = false;
    bool linked = false;
    // What is made or written inside is private (inside the maker folder).
    bool privateInside = false;
};
