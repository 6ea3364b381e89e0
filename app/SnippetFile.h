#pragma once

#include <QString>

// The user's own snippets: one file per snippet in the bundle's `Customcode`
// folder, named with the snippet's name and ".dsl", holding its text in Mac
// Roman (UTF-8 when Mac Roman cannot carry it whole). FolderListing lists them.
class SnippetFile
{
public:
    // The snippet folder, whether it exists or not.
    static QString folder();
    // The file a snippet of this name is saved in.
    static QString pathFor(const QString &name);
    // Whether a name can be saved as typed: its file name must be one the file
    // system takes (no "/", no NUL, not too long). Every other name stays as
    // typed ("Battery.dsl" is saved as "Battery.dsl.dsl").
    static bool isUsableName(const QString &name);
    // Creates the folder when missing and replaces any snippet of that name;
    // false when the name is unusable or the file cannot be written, which then
    // keeps its old content and puts the system's reason into `why`, or
    // names a link found in place of the folder.
    static bool save(const QString &name, const QString &text, QString *why = nullptr);
};
