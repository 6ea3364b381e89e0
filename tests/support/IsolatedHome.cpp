#include "support/IsolatedHome.h"

#include "platform/WorkingFolder.h"

#include <QDir>

namespace orvane::test {

IsolatedHome::IsolatedHome(const QString &homeName)
    : home(homeName.isEmpty() ? dir.path() : QDir(dir.path()).filePath(homeName))
    , oldHome(qgetenv("HOME")), oldDataHome(qgetenv("XDG_DATA_HOME")), hadDataHome(qEnvironmentVariableIsSet("XDG_DATA_HOME"))
{
    QDir(home).mkpath(QStringLiteral(".local/share"));
    qputenv("HOME", home.toLocal8Bit());
    qputenv("XDG_DATA_HOME", dataHome().toLocal8Bit());
    WorkingFolder::setBundleResources(QStringLiteral(ORVANE_RESOURCES_DIR));
}

IsolatedHome::~IsolatedHome()
{
    qputenv("HOME", oldHome);
    if (hadDataHome)
        qputenv("XDG_DATA_HOME", oldDataHome);
    else
        qunsetenv("XDG_DATA_HOME");
    WorkingFolder::setBundleResources(QString());
}

QString IsolatedHome::dataHome() const
{
    return QDir(home).filePath(QStringLiteral(".local/share"));
}

} // namespace orvane::test
