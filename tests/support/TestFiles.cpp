#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace orvane::test {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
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
    for (int i = 0; i < 4; ++i)
        table[4 + i] = static_cast<char>(length >> (8 * i) & 0xff);
    return table;
}

} // namespace orvane::test
