#pragma once

#include <QByteArray>
#include <QString>

namespace orvane::test {

// Writes `bytes` to `path`, making its folder first; a file that cannot be
// opened fails the running test.
void writeFile(const QString &path, const QByteArray &bytes);

// The file's bytes, or empty when it cannot be read.
QByteArray readFile(const QString &path);

// An ACPI table holding `body` after its 36-byte header, whose length field
// states the whole size unless `stated` gives another.
QByteArray acpiTable(const QByteArray &body, qint64 stated = -1);

} // namespace orvane::test
