#include "platform/SystemPrograms.h"

#include <QHash>

namespace {

QHash<QString, QString> &standIns()
{
    static QHash<QString, QString> replaced;
    return replaced;
}

QString program(const QString &name)
{
    const QString standIn = standIns().value(name);
    return standIn.isEmpty() ? QStringLiteral("/usr/bin/") + name : standIn;
}

} // namespace

QString SystemPrograms::iasl()
{
    return program(QStringLiteral("iasl"));
}

QString SystemPrograms::lsblk()
{
    return program(QStringLiteral("lsblk"));
}

QString SystemPrograms::uname()
{
    return program(QStringLiteral("uname"));
}

QString SystemPrograms::xdgOpen()
{
    return program(QStringLiteral("xdg-open"));
}

void SystemPrograms::replaceForTests(const QString &name, const QString &path)
{
    if (path.isEmpty())
        standIns().remove(name);
    else
        standIns().insert(name, path);
}
