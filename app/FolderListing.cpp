#include "app/FolderListing.h"

#include <QDir>

#include <algorithm>

QStringList FolderListing::names(const QString &folder, const QString &extension)
{
    const QStringList entries
        = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    QStringList listed;
    for (const QString &name : entries)
        if (name.right(4).compare(extension, Qt::CaseInsensitive) == 0)
            listed << name;
    return sorted(listed);
}

QStringList FolderListing::sorted(QStringList listed)
{
    // Names equal but for case fall back to their exact order, so the list never
    // depends on the folder's own order.
    std::sort(listed.begin(), listed.end(), [](const QString &a, const QString &b) {
        const int folded = a.compare(b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
    return listed;
}
