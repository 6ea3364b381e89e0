/*
 * Turns snippet names into .dsl files in the Customcode folder and saves their text, leaving the
 * choice of folder to UserFiles and the encoding to DocumentText. readPath() takes a file name
 * with its extension, while pathFor(), isUsableName() and save() take the bare name and add it.
 */
#include "app/SnippetFile.h"

#include "app/UserFiles.h"
#include "platform/DocumentText.h"
#include "platform/PlainFileName.h"

namespace {

const QString kFolder = QStringLiteral("Customcode");

// A snippet's file relative to the data folders.
QString fileOf(const QString &name)
{
    // "Battery" becomes "Customcode/Battery.dsl".
    return kFolder + QLatin1Char('/') + name + QStringLiteral(".dsl");
}

} // namespace

QString SnippetFile::folder()
{
    return UserFiles::userPath(kFolder);
}

QStringList SnippetFile::names()
{
    return UserFiles::names(kFolder, QStringLiteral(".dsl"));
}

QString SnippetFile::readPath(const QString &fileName)
{
    return UserFiles::readPath(kFolder + QLatin1Char('/') + fileName);
}

QString SnippetFile::pathFor(const QString &name)
{
    return UserFiles::userPath(fileOf(name));
}

bool SnippetFile::isUsableName(const QString &name)
{
    return PlainFileName::isUsable(name + QStringLiteral(".dsl"));
}

bool SnippetFile::makeFolder(QString *why)
{
    return UserFiles::makeFolder(kFolder, why);
}

bool SnippetFile::save(const QString &name, const QString &text, QString *why)
{
    // Leaves `why` untouched, so only isUsableName() tells the caller about this case.
    if (!isUsableName(name))
        return false;
    const QString path = UserFiles::writePath(fileOf(name), why);
    return !path.isEmpty() && DocumentText::write(path, text, DocumentText::Encoding::MacRoman, why);
}
