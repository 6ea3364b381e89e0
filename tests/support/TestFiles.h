#pragma once

#include <QByteArray>
#include <QString>

namespace orvane::test {

// Writes `bytes` to `path`, making its folder first; a file that cannot be
// opened fails the running test.
void writeFile(const QString &path, const QByteArray &bytes);

// The file's bytes, or empty when it cannot be read.
QByteArray readFile(const QString &path);

// Copies what lies below `from` into the folder `to`, folders and programs
// open to everyone to read and run, every other file to read, as an install
// lays out the bundle; `to` is opened the same way.
void copyReadable(const QString &from, const QString &to);

// Every entry below `folder` with its kind, size and time of change, one a
// line: what a test compares to see that nothing was written there.
QString treeState(const QString &folder);

// An ACPI table holding `body` after its 36-byte header, whose length field
// states the whole size unless `stated` gives another.
QByteArray acpiTable(const QByteArray &body, qint64 stated = -1);

} // namespace orvane::test
