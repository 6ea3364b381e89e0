#include "platform/ProcessRunner.h"
#include "support/Iasl.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using orvane::test::readFile;

namespace {

const QByteArray kFixtureAsl = "DefinitionBlock (\"\", \"DSDT\", 2, \"LUMRNT\", \"FIXTURE\", 0x1)\n"
                               "{\n    Name (AAAA, One)\n}\n";

QString tool(const QString &name)
{
    return QStringLiteral(ORVANE_RESOURCES_DIR "/") + name;
}

// A tables folder as the firmware shows it: DSDT and FACP, no extension.
struct FixtureTables {
    FixtureTables()
    {
        const QString aml = orvane::test::compileAsl(dir.path(), QStringLiteral("fixture"), kFixtureAsl);
        dsdt = readFile(aml);
        QDir(dir.path()).mkdir(QStringLiteral("tables"));
        QFile::copy(aml, tables() + QStringLiteral("/DSDT"));
        QFile facp(tables() + QStringLiteral("/FACP"));
        facp.open(QIODevice::WriteOnly);
        facp.write("FACP\x01\x02");
    }
    QString tables() const { return dir.filePath(QStringLiteral("tables")); }

    QTemporaryDir dir;
    QByteArray dsdt;
};

} // namespace

TEST(IoregStandIn, PrintsTheDsdtAsRegistryDataBetweenAngleBrackets)
{
    FixtureTables fixture;
    ASSERT_FALSE(fixture.dsdt.isEmpty());
    qputenv("ORVANE_ACPI_TABLES", fixture.tables().toLocal8Bit());
    const ProcessResult result = ProcessRunner::run(
        tool(QStringLiteral("ioreg")), {QStringLiteral("-lw0")}, fixture.dir.path(), ProcessRunner::Channels::Separate);
    qunsetenv("ORVANE_ACPI_TABLES");
    EXPECT_EQ(result.exitStatus, 0) << result.errorOutput.constData();

    // What extraction relies on: after the first "DSDT", the bytes between the next "<" and ">".
    const QByteArray out = result.output;
    const qsizetype name = out.indexOf("DSDT");
    ASSERT_GE(name, 0);
    const qsizetype open = out.indexOf('<', name);
    const qsizetype close = out.indexOf('>', open);
    EXPECT_EQ(QByteArray::fromHex(out.mid(open + 1, close - open - 1)), fixture.dsdt);
    EXPECT_TRUE(out.contains("\"DSDT\" = <"));
    EXPECT_TRUE(out.contains("\"FACP\" = <464143500102>"));
}

TEST(IoregStandIn, WithoutADsdtPrintsNoDsdtLineAndFails)
{
    QTemporaryDir empty;
    qputenv("ORVANE_ACPI_TABLES", empty.path().toLocal8Bit());
    const ProcessResult result = ProcessRunner::run(
        tool(QStringLiteral("ioreg")), {QStringLiteral("-lw0")}, empty.path(), ProcessRunner::Channels::Separate);
    qunsetenv("ORVANE_ACPI_TABLES");
    EXPECT_NE(result.exitStatus, 0);
    EXPECT_FALSE(result.output.contains("DSDT"));
    EXPECT_TRUE(result.errorOutput.contains("no readable DSDT"));
}

TEST(DumpScript, CopiesReadableTablesIntoAcpitables)
{
    FixtureTables fixture;
    QTemporaryDir work;
    const QString script = work.filePath(QStringLiteral("dump.sh"));
    ASSERT_TRUE(QFile::copy(tool(QStringLiteral("dump.sh")), script));

    qputenv("ORVANE_ACPI_TABLES", fixture.tables().toLocal8Bit());
    EXPECT_EQ(ProcessRunner::run(script, {}, work.path()).exitStatus, 0);
    EXPECT_EQ(readFile(work.filePath(QStringLiteral("Acpitables/DSDT.aml"))), fixture.dsdt);
    EXPECT_EQ(readFile(work.filePath(QStringLiteral("Acpitables/FACP.aml"))), QByteArray("FACP\x01\x02"));

    // Nothing readable: quietly nothing.
    QTemporaryDir emptyTables, otherWork;
    const QString otherScript = otherWork.filePath(QStringLiteral("dump.sh"));
    QFile::copy(tool(QStringLiteral("dump.sh")), otherScript);
    qputenv("ORVANE_ACPI_TABLES", emptyTables.path().toLocal8Bit());
    const ProcessResult quiet = ProcessRunner::run(otherScript, {}, otherWork.path());
    qunsetenv("ORVANE_ACPI_TABLES");
    EXPECT_EQ(quiet.exitStatus, 0);
    EXPECT_TRUE(quiet.output.isEmpty());
    EXPECT_FALSE(QDir(otherWork.filePath(QStringLiteral("Acpitables"))).exists());
}
