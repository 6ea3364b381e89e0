/*
 * Points HOME and XDG_DATA_HOME at a temporary folder and puts the old values back at the end. The
 * environment belongs to the whole process, so nested instances must end in reverse order.
 */
#include "support/IsolatedHome.h"

#include "platform/WorkingFolder.h"

#include <QDir>
#include <QDirIterator>

namespace orvane::test {

IsolatedHome::IsolatedHome(const QString &homeName)
    : home(homeName.isEmpty() ? dir.path() : QDir(dir.path()).filePath(homeName)), oldHome(qgetenv("HOME")),
      oldDataHome(qgetenv("XDG_DATA_HOME")), hadDataHome(qEnvironmentVariableIsSet("XDG_DATA_HOME"))
{
    QDir(home).mkpath(QStringLiteral(".local/share"));
    qputenv("HOME", home.toLocal8Bit());
    qputenv("XDG_DATA_HOME", dataHome().toLocal8Bit());
    WorkingFolder::setBundleResources(QStringLiteral(ORVANE_RESOURCES_DIR));
}

IsolatedHome::~IsolatedHome()
{
    qputenv("HOME", oldHome);
    // qgetenv gives an empty value for an unset variable as well, so the flag decides between
    // restoring and unsetting.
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

bool IsolatedHome::holdsFileNamed(const QString &name) const
{
    // Starts at the temporary folder, so files beside a named home are found too. Hidden entries
    // are needed to enter .local.
    QDirIterator it(dir.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (it.fileName() == name)
            return true;
    }
    return false;
}

} // namespace orvane::test
