#include "app/SnippetFile.h"

#include "platform/DocumentText.h"
#include "platform/WorkingFolder.h"

#include <QDir>

QString SnippetFile::folder()
{
    return WorkingFolder::resource(QStringLiteral("Customcode"));
}

QString SnippetFile::pathFor(const QString &name)
{
    return folder() + QLatin1Char('/') + name + QStringLiteral(".dsl");
}

bool SnippetFile::isUsableName(const QString &name)
{
    return !name.contains(QLatin1Char('/')) && !name.contains(QChar(u'\0'));
}

bool SnippetFile::save(const QString &name, const QString &text)
{
    if (!isUsableName(name) || !QDir().mkpath(folder()))
        return false;
    return DocumentText::write(pathFor(name), text, DocumentText::Encoding::MacRoman);
}
