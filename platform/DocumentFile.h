#pragma once

#include "platform/DocumentText.h"

#include <QByteArray>
#include <QString>

#include <optional>

// A document file held open from the moment it was chosen: whatever happens to
// its name afterwards (its folder emptied, another file put in its place), what
// is read is the file that was chosen. Only a file that is a regular one once
// links are resolved is opened, and without waiting, so a FIFO or a device
// cannot hold the program up before it is seen for what it is.
class DocumentFile
{
public:
    explicit DocumentFile(const QString &path);
    ~DocumentFile();
    DocumentFile(const DocumentFile &) = delete;
    DocumentFile &operator=(const DocumentFile &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    explicit operator bool() const { return isOpen(); }
    // Why it could not be opened, or why the last read failed, in the system's
    // words.
    const QString &error() const { return m_error; }
    // The descriptor, for RealFolder::copy; the file stays this object's.
    int descriptor() const { return m_fd; }
    // Its size when it was opened.
    qint64 size() const { return m_size; }

    // Up to `count` bytes from its start; fewer when it is shorter or a read failed.
    QByteArray head(qsizetype count);
    // Its whole content, or nothing when a read failed.
    std::optional<QByteArray> bytes();
    // Its whole content decoded (DocumentText::decodeFrom), or nothing when a
    // read failed.
    std::optional<DocumentText::Contents> text();

private:
    qsizetype readAt(qint64 at, char *into, qsizetype room);

    int m_fd = -1;
    qint64 m_size = 0;
    QString m_error;
};
