#pragma once

#include <QString>
#include <QStringList>

// The files a user may keep in place of the shipped ones: the custom-code
// snippets ("Customcode/<name>.dsl") and the saved editor colours
// ("Backcolor", "Textcolor"). The user's own live in the user's data folder,
// the maker folder that holds the working folder (A/Lumerant), private to the
// user; the shipped ones are only ever read from the bundle's resources, which
// the program never writes (they may belong to root). A user's file wins over a
// shipped file of the same name; names are matched without regard to case, as
// everywhere below A and B.
class UserFiles
{
public:
    // The user's `relative`, whether it exists or not; empty when the system
    // gives no data folder.
    static QString userPath(const QString &relative);
    // Where `relative` is read from: the user's file when there is one, else
    // the shipped one (which need not exist either).
    static QString readPath(const QString &relative);
    // The entries of the user's and the shipped `folder` whose names end in
    // `extension`, each name once (the user's spelling where both have it),
    // ordered as FolderListing orders them.
    static QStringList names(const QString &folder, const QString &extension);
    // The user's `folder` ("Customcode", or "" for the data folder itself), made private to the user when
    // missing. False, with the reason in `why`, when it cannot be made or a
    // link stands in place of it or of a folder on its way.
    static bool makeFolder(const QString &folder, QString *why = nullptr);
    // Where `relative` is written: the user's file, its folder made first.
    // Empty, with the reason in `why`, when that folder cannot be made.
    static QString writePath(const QString &relative, QString *why = nullptr);
};
