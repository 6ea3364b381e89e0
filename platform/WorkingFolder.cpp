/*
 * Resolves the folders and files that outside tools use, one path component at a time, preferring
 * the spelling already on disk. The named places build on each other through lookup(), and bundle
 * resources can be redirected for the whole process.
 */
#include "platform/WorkingFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

QString &bundleOverride()
{
    static QString path;
    return path;
}

QString childIgnoringCase(const QString &base, const QString &name)
{
    // An exact match wins even when other spellings exist; among several inexact ones the first in
    // name order is taken.
    const QString exact = QDir(base).filePath(name);
    if (QFileInfo::exists(exact))
        return exact;
    const QStringList entries
        = QDir(base).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return QDir(base).filePath(entry);
    }
    return exact;
}

} // namespace

QString WorkingFolder::applicationSupport()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString WorkingFolder::makerFolder()
{
    const QString a = applicationSupport();
    // An empty base must stop here, since QDir reads an empty path as the current folder.
    return a.isEmpty() ? QString() : lookup(a, QStringLiteral("Lumerant"));
}

QString WorkingFolder::path()
{
    const QString maker = makerFolder();
    return maker.isEmpty() ? QString() : lookup(maker, QStringLiteral("DSDT"));
}

QString WorkingFolder::file(const QString &relative)
{
    return lookup(path(), relative);
}

QString WorkingFolder::bundleResources()
{
    if (!bundleOverride().isEmpty())
        return bundleOverride();
    // cleanPath() works on the text alone: "/opt/x/bin/.." becomes "/opt/x".
    const QString contents = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/.."));
    return lookup(contents, QStringLiteral("Resources"));
}

QString WorkingFolder::resource(const QString &relative)
{
    return lookup(bundleResources(), relative);
}

void WorkingFolder::setBundleResources(const QString &path)
{
    bundleOverride() = path;
}

QString WorkingFolder::lookup(const QString &base, const QString &relative)
{
    QString current = base;
    const QStringList names = relative.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // Each step searches the folder found by the last: with "dsdtfiles" on disk,
    // "DSDTFiles/new.dsl" gives "dsdtfiles/new.dsl".
    for (const QString &name : names)
        current = childIgnoringCase(current, name);
    return current;
}
