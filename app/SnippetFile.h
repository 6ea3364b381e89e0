#pragma once

#include <QString>
#include <QStringList>

// The custom-code snippets: one file per snippet in a `Customcode` folder,
// named with the snippet's name and ".dsl", holding its text in Mac Roman
// (UTF-8 when Mac Roman cannot carry it whole). The user's are saved in the
// user's own Customcode; those shipped in the bundle are listed beside them,
// and UserFiles decides which one a name reads.
class SnippetFile
{
public:
    // The user's snippet folder, whether it exists or not.
    static QString folder();
    // The file names of every snippet, the user's and the shipped ones, each once.
    static QStringList names();
    // The file a listed snippet file name is read from.
    static QString readPath(const QString &fileName);
    // The file a snippet of this name is saved in.
    static QString pathFor(const QString &name);
    // Whether a name can be saved as typed: its file name must be one the file
    // system takes (no "/", no NUL, not too long). Every other name stays as
    // typed ("Battery.dsl" is saved as "Battery.dsl.dsl").
    static bool isUsableName(const QString &name);
    // Makes the user's folder when missing (private to the user), so it can be
    // shown; false with the reason in `why` when it cannot be made.
    static bool makeFolder(QString *why = nullptr);
    // Creates the folder when missing and replaces any snippet of that name;
    // false when the name is unusable or the file cannot be written, which then
    // keeps its old content and puts the system's reason into `why`, or
    // names a link found in place of the folder.
    static bool save(const QString &name, const QString &text, QString *why = nullptr);
};
