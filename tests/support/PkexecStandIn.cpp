/*
 * Writes a shell script into a temporary folder, with the planned statuses in a file beside it.
 * Each run appends to a third file, which both numbers the run and gives calls() its record.
 * Nothing is cached in the object, so calls() can be asked again between runs.
 */
#include "support/PkexecStandIn.h"

#include "support/TestFiles.h"

#include <QFile>

namespace orvane::test {

PkexecStandIn::PkexecStandIn(const QList<int> &statuses, bool runProgram, const QByteArray &before)
{
    QByteArray lines;
    for (int status : statuses)
        lines += QByteArray::number(status) + '\n';
    writeFile(dir.filePath(QStringLiteral("statuses")), lines);
    writeFile(path(), "#!/bin/sh\n"
                      "dir=$(dirname \"$0\")\n"
                      "printf '%s\\n' \"$@\" >> \"$dir/calls\"\n"
                      "echo '--' >> \"$dir/calls\"\n"
                      "n=$(grep -c '^--$' \"$dir/calls\")\n"
                      "s=$(sed -n \"${n}p\" \"$dir/statuses\")\n"
                      "if [ \"${s:-0}\" != 0 ] || [ "
                          + QByteArray(runProgram ? "1" : "0")
                          + " = 0 ]; then\n"
                            "  echo \"helper output $n\"; exit ${s:-0}\n"
                            "fi\n"
                          + before + "exec \"$@\"\n");
    QFile::setPermissions(path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                      | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    // QTemporaryDir makes its folder for the owner alone, so other users could not reach the
    // script without this.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                          | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
}

QString PkexecStandIn::path() const
{
    return dir.filePath(QStringLiteral("pkexec"));
}

QList<QStringList> PkexecStandIn::calls() const
{
    QList<QStringList> recorded;
    QStringList current;
    const QString text = QString::fromUtf8(readFile(dir.filePath(QStringLiteral("calls"))));
    for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line == QStringLiteral("--")) {
            recorded.append(current);
            current.clear();
        } else {
            current.append(line);
        }
    }
    return recorded;
}

} // namespace orvane::test
