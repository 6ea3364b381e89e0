#pragma once

#include <QString>
#include <QStringList>

// The one way every window lists a snippet or table folder: each entry whose
// name ends in `extension` (its last four characters, compared without regard
// to case), under its full name. Hidden entries count like any other. Names
// are sorted without regard to case, so the lists keep one stable order on any
// file system. A folder that is missing or cannot be read lists nothing.
class FolderListing
{
public:
    static QStringList names(const QString &folder, const QString &extension);
    // `names` in the order of a listing.
    static QStringList sorted(QStringList names);
};
