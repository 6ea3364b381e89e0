#include "support/ProcessState.h"

#include <QByteArray>
#include <QFile>

namespace orvane::test {

bool processEnded(const QString &pid)
{
    QFile stat(QStringLiteral("/proc/") + pid + QStringLiteral("/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    // "pid (name) state …": the name may hold blanks and parentheses.
    const QByteArray line = stat.readAll();
    return line.mid(line.lastIndexOf(')') + 2, 1) == "Z";
}

} // namespace orvane::test
