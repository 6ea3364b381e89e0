#pragma once

#include "platform/WorkingFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// A bundle Resources folder of the test's own, so a test may lay in shipped
// snippets and colour files: the build's definitions and programs, no colour
// files and an empty Customcode unless the test lays them in. Points the
// program at it for the test's lifetime (make it after IsolatedHome, whose data
// folder holds the user's own snippets and colours).
class TempBundle
{
public:
    TempBundle()
    {
        const QDir built(QStringLiteral(ORVANE_RESOURCES_DIR));
        QDir(dir.path()).mkpath(QStringLiteral("Customcode"));
        QDir(dir.path()).mkpath(QStringLiteral("Definitions"));
        const QDir definitions(built.filePath(QStringLiteral("Definitions")));
        for (const QString &name : definitions.entryList(QDir::Files))
            QFile::copy(definitions.filePath(name), path(QStringLiteral("Definitions/") + name));
        for (const char *file : {"iasl", "dump.sh"})
            QFile::copy(built.filePath(QLatin1String(file)), path(QLatin1String(file)));
        WorkingFolder::setBundleResources(dir.path());
    }
    ~TempBundle() { WorkingFolder::setBundleResources(QStringLiteral(ORVANE_RESOURCES_DIR)); }

    QString path(const QString &relative) const { return QDir(dir.path()).filePath(relative); }
    // The user's own file `relative` (a snippet or colour the user saved).
    static QString user(const QString &relative)
    {
        return QDir(qEnvironmentVariable("XDG_DATA_HOME")).filePath(QStringLiteral("Lumerant/") + relative);
    }
    void write(const QString &relative, const QByteArray &bytes) const
    {
        QFile file(path(relative));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }

private:
    QTemporaryDir dir;
};
