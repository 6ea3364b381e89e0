#include "app/SnippetFile.h"

#include "platform/DocumentText.h"
#include "platform/PlainFileName.h"
#include "platform/RealFolder.h"
#include "platform/WorkingFolder.h"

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
    const RealFolder snippets = RealFolder::open(folder(), RealFolder::Make::Yes);
    if (!snippets) {
        if (why)
            *why = snippets.error();
        return false;
    }
    return DocumentText::write(pathFor(name), text, DocumentText::Encoding::MacRoman, why);
}
