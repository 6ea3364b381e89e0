#include "app/SnippetFile.h"

#include "platform/DocumentText.h"
#include "platform/FileFailure.h"
#include "platform/PlainFileName.h"
#include "platform/WorkingFolder.h"

#include <QDir>

#include <cerrno>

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
    return PlainFileName::isUsable(name + QStringLiteral(".dsl"));
}

bool SnippetFile::save(const QString &name, const QString &text, QString *why)
{
    if (!isUsableName(name))
        return false;
    errno = 0;
    if (!QDir().mkpath(folder())) {
        if (why)
            *why = FileFailure::reason(errno);
        return false;
    }
    return DocumentText::write(pathFor(name), text, DocumentText::Encoding::MacRoman, why);
}
