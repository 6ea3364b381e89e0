/*
 * Reads and writes whole files, builds tables with a chosen length field, and copies or describes
 * folder trees. The tree description is plain text, so a test takes it before and after an action
 * and compares the two strings.
 */
#include "support/TestFiles.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <gtest/gtest.h>

namespace orvane::test {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // ASSERT_TRUE returns from this function only, which therefore has to be void; the caller runs
    // on after the failure.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray acpiTable(const QByteArray &body, qint64 stated)
{
    QByteArray table = QByteArrayLiteral("DSDT") + QByteArray(32, '\0') + body;
    const quint32 length = static_cast<quint32>(stated < 0 ? table.size() : stated);
    // The length is stored little-endian in bytes 4 to 7: a 220-byte body makes 256 in all,
    // written as 00 01 00 00.
    for (int i = 0; i < 4; ++i)
        table[4 + i] = static_cast<char>(length >> (8 * i) & 0xff);
    return table;
}

void copyReadable(const QString &from, const QString &to)
{
    constexpr QFile::Permissions open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                        | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    QFile::setPermissions(to, open);
    QDirIterator it(from, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(entry.filePath()));
        // QFile::copy does not replace an existing file, so one already at the target keeps its
        // bytes.
        if (entry.isDir())
            QDir().mkpath(target);
        else
            QFile::copy(entry.filePath(), target);
        QFile::setPermissions(target, entry.isDir() || entry.isExecutable() ? open : open & ~QFile::ExeOwner);
    }
}

QString treeState(const QString &folder)
{
    QStringList lines;
    QDirIterator it(
        folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        // A folder's own size depends on the file system, so it is given as 0; its time still
        // moves when an entry is added or removed.
        lines << QDir(folder).relativeFilePath(entry.filePath()) + (entry.isDir() ? QStringLiteral("/") : QString())
                     + QLatin1Char(' ') + QString::number(entry.isDir() ? 0 : entry.size()) + QLatin1Char(' ')
                     + entry.lastModified().toString(Qt::ISODateWithMs);
    }
    // QDirIterator promises no order, so unsorted lines could differ between two equal trees.
    lines.sort();
    return lines.join(QLatin1Char('\n'));
}

} // namespace orvane::test
