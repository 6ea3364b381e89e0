/*
 * Checks ACPI tables along three routes: turned into registry text, read straight from a tables
 * folder, and copied by the dump script. The last two take their folder from ORVANE_ACPI_TABLES,
 * which the tests point at a temporary folder and unset again, because the environment belongs to
 * the whole test process and is inherited by the script it starts. The script's test uses a
 * compiled DSDT; the reader's test builds its tables byte by byte, so that stated and real length
 * can differ.
 */
#include "platform/FirmwareTables.h"
#include "platform/ProcessRunner.h"
#include "platform/ioreg/IoRegistry.h"
#include "support/Iasl.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>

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
    // The AML is compiled beside the tables folder, not in it, so only the two extensionless files
    // are found there. FACP gets six bytes, far below a table header, and the dump script is
    // expected to copy it all the same.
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

TEST(IoRegistry, ListsEachTableAsRegistryDataTheDsdtFirst)
{
    // DSDT is passed last, so finding it first shows that the listing reorders its input. The
    // lengths are spelled out because a plain literal would end at the zero byte, after four of
    // the six.
    const QByteArray listing = IoRegistry::listing({{QStringLiteral("APIC"), QByteArray("\x01\xab", 2)},
        {QStringLiteral("FACP"), "FACP"}, {QStringLiteral("DSDT"), QByteArray("DSDT\x00\xff", 6)}});
    // What extraction relies on: after the first "DSDT", the bytes between the next "<" and ">".
    const qsizetype name = listing.indexOf("DSDT");
    const qsizetype open = listing.indexOf('<', name);
    const qsizetype close = listing.indexOf('>', open);
    EXPECT_EQ(listing.mid(open + 1, close - open - 1), "4453445400ff");
    EXPECT_LT(name, listing.indexOf("\"APIC\" = <01ab>"));
    EXPECT_LT(listing.indexOf("\"APIC\""), listing.indexOf("\"FACP\" = <46414350>"));
}

namespace {

// The length goes in little-endian and is not checked against the body: 40 becomes 28 00 00 00.
// The result has 8 bytes plus the body, so a 32-byte body makes a table of 40.
QByteArray tableOf(const QByteArray &signature, quint32 length, const QByteArray &body)
{
    QByteArray table = signature;
    for (int i = 0; i < 4; ++i)
        table.append(static_cast<char>((length >> (8 * i)) & 0xff));
    return table + body;
}

} // namespace

// A table is read as the privileged helper reads it: a regular file, up to the
// length its header states, whole, and never more than 16 MiB.
TEST(FirmwareTables, ReadsOnlyWholeTablesUpToTheirStatedLength)
{
    QTemporaryDir dir;
    qputenv("ORVANE_ACPI_TABLES", dir.path().toLocal8Bit());
    // A table is at least its 36-byte header.
    const QByteArray whole = tableOf("SSDT", 40, QByteArray(32, 'a'));
    const auto write = [&dir](const char *name, const QByteArray &bytes) {
        QFile file(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write("SSDT1", whole);
    write("LONGER", whole + "trailing");
    write("SHORT", tableOf("SSDT", 60, QByteArray(32, 'a')));
    // States 12 and has 12 bytes, so it is refused for being below the header size, not for being
    // cut short.
    write("BELOW", tableOf("SSDT", 12, "abcd"));
    write("TINY", "FACP\x01\x02");
    // Has 12 bytes as well, but EFBIG is expected rather than EINVAL: the stated size is judged
    // before the missing bytes are.
    write("HUGE", tableOf("SSDT", 20 * 1024 * 1024, "abcd"));
    // The link leads to a table that reads well under its own name, so its refusal can only come
    // from being a link.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("SSDT1")), dir.filePath(QStringLiteral("LINK"))));
    QDir(dir.path()).mkdir(QStringLiteral("dynamic"));

    const struct {
        const char *name;
        QByteArray bytes; // empty: refused
        int error;
    } cases[] = {
        {"SSDT1", whole, 0},
        {"LONGER", whole, 0},
        {"SHORT", {}, EINVAL},
        {"BELOW", {}, EINVAL},
        {"TINY", {}, EINVAL},
        {"HUGE", {}, EFBIG},
        {"LINK", {}, ELOOP},
        {"dynamic", {}, EINVAL},
        {"MISSING", {}, ENOENT},
        {"../SSDT1", {}, EINVAL},
    };
    for (const auto &c : cases) {
        const FirmwareTables::Table table = FirmwareTables::read(QLatin1String(c.name));
        EXPECT_EQ(table.bytes.value_or(QByteArray()), c.bytes) << c.name;
        EXPECT_EQ(table.error, c.error) << c.name;
        EXPECT_EQ(table.bytes.has_value(), table.why.isEmpty()) << c.name;
        EXPECT_FALSE(table.wantsRights()) << c.name;
    }
    // Listing goes by the kind of entry, not by content: the refused files are named too, while
    // the link and the folder are left out.
    EXPECT_EQ(FirmwareTables::names().names, (QStringList {"BELOW", "HUGE", "LONGER", "SHORT", "SSDT1", "TINY"}));
    qunsetenv("ORVANE_ACPI_TABLES");
    EXPECT_EQ(FirmwareTables::folder(), QStringLiteral("/sys/firmware/acpi/tables"));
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
