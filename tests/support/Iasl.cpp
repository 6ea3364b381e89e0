/*
 * Runs iasl for tests, turning ASL into AML and back through files in a folder the caller
 * provides. The compile and disassemble helpers all go through runIasl, which starts the bundle's
 * program directly. StandInIasl instead changes what SystemPrograms is told, so it has no effect
 * on these helpers.
 */
#include "support/Iasl.h"

#include "platform/SystemPrograms.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace orvane::test {

QString iaslPath()
{
    return QStringLiteral(ORVANE_RESOURCES_DIR "/iasl");
}

IaslResult runIasl(const QStringList &arguments, const QString &workDir)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(workDir);
    process.start(iaslPath(), arguments);
    IaslResult result;
    // A program that does not start or runs past two minutes leaves the exit code at -1 and the
    // output empty.
    if (!process.waitForFinished(120000))
        return result;
    result.output = process.readAll();
    // A crash also counts as -1, so callers need only compare with 0.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return result;
}

StandInIasl::StandInIasl(const QByteArray &script)
{
    QFile file(path());
    if (file.open(QIODevice::WriteOnly))
        file.write(script);
    // Closed before anyone runs it: the script must be flushed, and Linux refuses to execute a
    // file still open for writing.
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    SystemPrograms::replaceForTests(QStringLiteral("iasl"), path());
}

StandInIasl::~StandInIasl()
{
    SystemPrograms::replaceForTests(QStringLiteral("iasl"), QString());
}

QString StandInIasl::path() const
{
    return dir.filePath(QStringLiteral("iasl"));
}

QString compileAsl(const QString &dir, const QString &baseName, const QByteArray &asl)
{
    const QString source = QDir(dir).filePath(baseName + QStringLiteral(".dsl"));
    QFile file(source);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    file.write(asl);
    file.close();
    // `-p` sets the output's base name, which is why the .aml is looked for under `baseName`.
    const IaslResult result = runIasl({QStringLiteral("-p"), baseName, source}, dir);
    const QString aml = QDir(dir).filePath(baseName + QStringLiteral(".aml"));
    // Both are checked, so an .aml left by an earlier run does not pass for the result of a failed
    // one.
    return result.exitCode == 0 && QFile::exists(aml) ? aml : QString();
}

QString disassembleAsl(const QString &dir, const QByteArray &asl)
{
    const QString aml = compileAsl(dir, QStringLiteral("table"), asl);
    if (aml.isEmpty())
        return {};
    // The separate output name keeps the disassembly from overwriting table.dsl, the source
    // compileAsl wrote to the same folder.
    const IaslResult result
        = runIasl({QStringLiteral("-p"), QStringLiteral("disassembly"), QStringLiteral("-d"), aml}, dir);
    QFile dsl(QDir(dir).filePath(QStringLiteral("disassembly.dsl")));
    if (result.exitCode != 0 || !dsl.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(dsl.readAll());
}

std::optional<QString> disassembleMachineTable(const QString &dir)
{
    QFile table(QStringLiteral("/sys/firmware/acpi/tables/DSDT"));
    if (!table.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Works on a copy in `dir`, so that iasl's dsdt.dsl lands there as well.
    QFile copy(QDir(dir).filePath(QStringLiteral("dsdt.dat")));
    if (!copy.open(QIODevice::WriteOnly) || copy.write(table.readAll()) < 0)
        return QString();
    // Flushes the copy before iasl reads it.
    copy.close();
    QFile dsl(QDir(dir).filePath(QStringLiteral("dsdt.dsl")));
    if (runIasl({QStringLiteral("-d"), QStringLiteral("dsdt.dat")}, dir).exitCode != 0
        || !dsl.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(dsl.readAll());
}

} // namespace orvane::test
