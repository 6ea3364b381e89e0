#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QTemporaryDir>

namespace orvane::test {

// A folder outside the working folder for links planted in it to point at. It
// holds files named as the program's own (dsdt.dsl, dsdt.aml, DSDT.aml,
// DSDT.dsl) and a folder `sub` with DSDT1/keep.txt and keep.txt, so a write,
// removal or emptying that follows a link changes what content() gives.
class OutsideFolder
{
public:
    OutsideFolder();

    QString path() const { return dir.path(); }
    QString file(const QString &relative) const;
    // Every entry below the folder, by relative path, with the bytes of files;
    // a link shows as "-> " and its target.
    QMap<QString, QByteArray> content() const;

private:
    QTemporaryDir dir;
};

} // namespace orvane::test
