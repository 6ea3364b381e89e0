/*
 * Fills a temporary folder with marked files and lists it again as a map, so a test can compare
 * the maps from before and after an action.
 */
#include "support/OutsideFolder.h"

#include "support/TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace orvane::test {

OutsideFolder::OutsideFolder()
{
    // Each file holds its own relative name, as in "outside sub/keep.txt", so swapped or
    // overwritten files show.
    for (const char *name : {"dsdt.dsl", "dsdt.aml", "DSDT.aml", "DSDT.dsl", "sub/keep.txt", "sub/DSDT1/keep.txt"})
        writeFile(file(QLatin1String(name)), QByteArray("outside ") + name);
}

QString OutsideFolder::file(const QString &relative) const
{
    return dir.filePath(relative);
}

QMap<QString, QByteArray> OutsideFolder::content() const
{
    QMap<QString, QByteArray> entries;
    const QDir base(dir.path());
    QDirIterator it(dir.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        const QString name = base.relativeFilePath(entry.filePath());
        // Links are tested first because isFile() follows them and would record the target's bytes
        // as if they lay here.
        if (entry.isSymLink())
            entries.insert(name, "-> " + entry.symLinkTarget().toUtf8());
        else if (entry.isFile())
            entries.insert(name, readFile(entry.filePath()));
        else
            entries.insert(name, QByteArray("folder"));
    }
    return entries;
}

} // namespace orvane::test
