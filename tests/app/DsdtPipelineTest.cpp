#include "app/DsdtPipeline.h"
#include "app/Orvane.h"
#include "platform/SystemPrograms.h"
#include "platform/WorkingFolder.h"
#include "support/AcpiFixture.h"
#include "support/Iasl.h"
#include "support/IsolatedHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

#include <sys/stat.h>

using orvane::test::AcpiFixture;
using orvane::test::IsolatedHome;
using orvane::test::StandInIasl;

namespace {

void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// The machine's DSDT extracted as the windows extract it; the tests run as
// root, so the table is read at once, without the privileged helper.
DsdtPipeline::Extraction extractNow()
{
    std::optional<DsdtPipeline::Extraction> extracted;
    Orvane::extractMachineDsdt([&extracted](const DsdtPipeline::Extraction &e) { extracted = e; });
    EXPECT_TRUE(extracted.has_value());
    return extracted.value_or(DsdtPipeline::Extraction {});
}

} // namespace

// The working folder holds copies of firmware tables, some of them secret:
// its folders are the user's alone and so are the copies, also those an
// earlier version left open to all.
TEST(DsdtPipeline, TheWorkingFolderAndTheTableCopiesAreTheUsersAlone)
{
    IsolatedHome home;
    AcpiFixture fixture;
    const QString w = WorkingFolder::path();
    for (const char *folder : {"", "/DSDTFiles", "/DraggedTEMP", "/Acpitables"}) {
        ASSERT_TRUE(QDir().mkpath(w + QLatin1String(folder)));
        ::chmod(QFile::encodeName(w + QLatin1String(folder)).constData(), 0755);
    }
    writeFile(w + QStringLiteral("/Acpitables/MSDM.aml"), "left by an earlier version");
    ::chmod(QFile::encodeName(w + QStringLiteral("/Acpitables/MSDM.aml")).constData(), 0644);

    ASSERT_TRUE(DsdtPipeline::prepareWorkingFolder());
    const auto mode = [&w](const char *relative) {
        struct stat st { };
        return ::lstat(QFile::encodeName(w + QLatin1String(relative)).constData(), &st) == 0 ? st.st_mode & 07777 : 01;
    };
    for (const char *folder : {"", "/DSDTFiles", "/DraggedTEMP", "/Acpitables"})
        EXPECT_EQ(mode(folder), 0700u) << folder;
    for (const char *copy : {"/Acpitables/MSDM.aml", "/Acpitables/DSDT.aml"})
        EXPECT_EQ(mode(copy), 0600u) << copy;

    // Folders made later are as private.
    QDir(w).removeRecursively();
    ASSERT_TRUE(DsdtPipeline::prepareWorkingFolder());
    for (const char *folder : {"", "/DSDTFiles", "/DraggedTEMP", "/Acpitables"})
        EXPECT_EQ(mode(folder), 0700u) << folder;
    EXPECT_EQ(mode("/Acpitables/DSDT.aml"), 0600u);
}

TEST(DsdtPipeline, CutsTheFirstDsdtHexOutOfTheRegistry)
{
    const struct {
        QByteArray registry;
        QByteArray hex;
    } cases[] = {
        {"| \"DSDT\" = <0a0b>\n| \"FACP\" = <ff>\n", "0a0b"},
        // Several lines mention DSDT: only the first "<" after the first "DSDT" counts.
        {"+-o x <class y>\n| \"DSDT\" = <01 02>\n| \"DSDT-2\" = <03>\n", "01 02"},
        {"| \"DSDT\" = <>\n", ""},
        {"| \"FACP\" = <ff>\n", ""},
        {"| \"DSDT\" = <0a0b\n", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DsdtPipeline::dsdtHexFromRegistry(c.registry), c.hex) << c.registry.constData();
}

// As `xxd -r -p` reads a plain dump: blanks and line ends between digits are
// skipped, any other character drops a digit still waiting for its pair.
TEST(DsdtPipeline, TurnsAPlainHexDumpIntoBytes)
{
    const struct {
        QByteArray hex;
        QByteArray bytes;
    } cases[] = {
        {"4453445400ff", QByteArray("DSDT\x00\xff", 6)},
        {"0A0b Cc\n d\te\r\n", "\x0a\x0b\xcc\xde"},
        {"0a0", "\x0a"},
        {"0g1a", "\x1a"},
        {"01x23", "\x01\x23"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DsdtPipeline::bytesFromHex(c.hex), c.bytes) << c.hex.constData();
}

TEST(DsdtPipeline, ExtractionLeavesNoFileBehindAndNeverShowsAnOldOne)
{
    IsolatedHome home;
    AcpiFixture fixture;
    ASSERT_TRUE(DsdtPipeline::prepareWorkingFolder());
    const QString dsdtFiles = WorkingFolder::file(QStringLiteral("DSDTFiles"));
    writeFile(dsdtFiles + QStringLiteral("/dsdt.dsl"), "// an older source saved for compiling\n");
    const QStringList before = entries(WorkingFolder::path());

    const DsdtPipeline::Extraction good = extractNow();
    EXPECT_EQ(good.status, 0) << good.output.constData();
    ASSERT_TRUE(good.source.has_value());
    EXPECT_TRUE(good.source->contains(QStringLiteral("Name (AAAA, One)")));
    EXPECT_TRUE(entries(dsdtFiles).isEmpty());
    EXPECT_EQ(entries(WorkingFolder::path()), before);

    writeFile(dsdtFiles + QStringLiteral("/dsdt.dsl"), "// an older source saved for compiling\n");
    fixture.removeTables();
    const DsdtPipeline::Extraction none = extractNow();
    EXPECT_NE(none.status, 0);
    EXPECT_FALSE(none.source.has_value());
    EXPECT_TRUE(none.output.contains("No readable DSDT")) << none.output.constData();
    EXPECT_TRUE(entries(dsdtFiles).isEmpty());
    EXPECT_EQ(entries(WorkingFolder::path()), before);
}

TEST(DsdtPipeline, ABrokenTableFailsAtItsDisassembly)
{
    IsolatedHome home;
    AcpiFixture fixture;
    ASSERT_TRUE(DsdtPipeline::prepareWorkingFolder());
    writeFile(fixture.tables() + QStringLiteral("/DSDT"), "DSDT\x10\0\0\0 not a table");
    const DsdtPipeline::Extraction broken = extractNow();
    EXPECT_NE(broken.status, 0) << broken.output.constData();
    EXPECT_FALSE(broken.source.has_value());
    EXPECT_TRUE(entries(WorkingFolder::file(QStringLiteral("DSDTFiles"))).isEmpty());
}

TEST(DsdtPipeline, DeletingContentsKeepsTheFolderAndFollowsNoLink)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("DSDTFiles"));
    const QString outside = dir.filePath(QStringLiteral("outside"));
    writeFile(folder + QStringLiteral("/DSLBackup/deep/a.dsl"), "a");
    writeFile(folder + QStringLiteral("/.hidden"), "h");
    writeFile(outside + QStringLiteral("/keep.txt"), "k");
    ASSERT_TRUE(QFile::link(outside, folder + QStringLiteral("/link")));

    EXPECT_TRUE(DsdtPipeline::deleteContents(folder));
    EXPECT_TRUE(QDir(folder).exists());
    EXPECT_TRUE(entries(folder).isEmpty());
    EXPECT_TRUE(QFile::exists(outside + QStringLiteral("/keep.txt")));
}

TEST(DsdtPipeline, TellsWhetherAPathLiesInsideAFolder)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("W/DSDTFiles"));
    QDir().mkpath(folder);
    const struct {
        QString path;
        bool inside;
    } cases[] = {
        {folder, true},
        {folder + QStringLiteral("/Untitled.backup"), true},
        {folder + QStringLiteral("/new/deeper.backup"), true},
        {dir.filePath(QStringLiteral("W/DSDTFiles/../DSDTFiles/x")), true},
        {dir.filePath(QStringLiteral("W/Untitled.backup")), false},
        {dir.filePath(QStringLiteral("W/DSDTFiles2")), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DsdtPipeline::isInside(c.path, folder), c.inside) << c.path.toStdString();
}

namespace {

// Stands in for iasl: finds where iasl writes its table.
const QByteArray kIaslTable
    = "#!/bin/sh\n"
      "out=\n"
      "while [ $# -gt 1 ]; do case \"$1\" in -p) out=\"$2.aml\"; shift 2;; *) shift;; esac; done\n"
      "[ -n \"$out\" ] || out=\"${1%.*}.aml\"\n";
// Writes the start of a table, then dies as a killed or crashing compiler does.
const QByteArray kDyingIasl = kIaslTable
                              + "printf 'DSDT half' > \"$out\"\n"
                                "kill -KILL $$\n";
// Writes 15 bytes of a table whose header states 4096, and says it succeeded.
const QByteArray kCutShortIasl = kIaslTable
                                 + "printf 'DSDT\\000\\020\\000\\000AAAAAAA' > \"$out\"\n"
                                   "echo 'Compilation successful. 0 Errors'\n";

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// A table beside the source always is that source's: a good run puts its table
// there at once and names it there; every failed run takes the earlier table
// away, as iasl does itself, and a run that dies never leaves a half one.
TEST(DsdtPipeline, ACompileLeavesATableOnlyWhenItsRunProducedOne)
{
    IsolatedHome home;
    AcpiFixture fixture;
    ASSERT_TRUE(DsdtPipeline::prepareWorkingFolder());
    const QString dsdtFiles = WorkingFolder::file(QStringLiteral("DSDTFiles"));
    const QString dsl = dsdtFiles + QStringLiteral("/dsdt.dsl");
    const QString aml = dsdtFiles + QStringLiteral("/dsdt.aml");

    QByteArray junk; // iasl ends with 0 and says it compiled, but writes no table
    for (int i = 0; i < 4096; ++i)
        junk.append(static_cast<char>(0x80 + (i * 37) % 0x80));
    const struct {
        const char *what;
        QByteArray source;
        QByteArray iasl; // empty: the system's iasl
        QByteArray said;
    } failures[] = {
        {"a syntax error", "DefinitionBlock (\"\", \"DSDT\", 2, \"A\", \"B\", 1) { Name (AAAA, One }\n", {},
            "No AML files were generated"},
        {"binary junk", junk, {}, "iasl produced no dsdt.aml"},
        {"a killed compiler", AcpiFixture::kAsl, kDyingIasl, "iasl ended on signal 9 (SIGKILL)."},
        {"a table cut short", AcpiFixture::kAsl, kCutShortIasl,
            "Compilation successful. 0 Errors\niasl wrote only part of dsdt.aml: the table was cut short.\n"},
    };
    for (const auto &failure : failures) {
        writeFile(dsl, AcpiFixture::kAsl);
        const ProcessResult good = DsdtPipeline::compile(dsl);
        ASSERT_EQ(good.exitStatus, 0) << good.output.constData();
        EXPECT_EQ(contents(aml), fixture.aml);
        EXPECT_TRUE(good.output.contains("AML Output:    " + QFile::encodeName(aml))) << good.output.constData();
        EXPECT_FALSE(good.output.contains(".compile-")) << good.output.constData();

        std::optional<StandInIasl> standIn;
        if (!failure.iasl.isEmpty())
            standIn.emplace(failure.iasl);
        writeFile(dsl, failure.source);
        const ProcessResult failed = DsdtPipeline::compile(dsl);
        EXPECT_NE(failed.exitStatus, 0) << failure.what;
        EXPECT_TRUE(failed.output.contains(failure.said)) << failure.what << ": " << failed.output.constData();
        EXPECT_EQ(entries(dsdtFiles), QStringList {QStringLiteral("dsdt.dsl")}) << failure.what;
    }
}

// A source of several definition blocks compiles to their tables back to back
// in one file: whole, though the first header states its own length only.
TEST(DsdtPipeline, ASourceOfSeveralDefinitionBlocksCompilesToAllTheirTables)
{
    IsolatedHome home;
    AcpiFixture fixture;
    ASSERT_TRUE(DsdtPipeline::prepareWorkingFolder());
    const QString dsl = WorkingFolder::file(QStringLiteral("DSDTFiles/dsdt.dsl"));
    writeFile(dsl, "DefinitionBlock (\"\", \"DSDT\", 2, \"A\", \"B\", 1) { Name (AAAA, One) }\n"
                   "DefinitionBlock (\"\", \"SSDT\", 2, \"A\", \"C\", 1) { Name (BBBB, One) }\n");
    const ProcessResult result = DsdtPipeline::compile(dsl);
    EXPECT_EQ(result.exitStatus, 0) << result.output.constData();
    const QByteArray aml = contents(WorkingFolder::file(QStringLiteral("DSDTFiles/dsdt.aml")));
    EXPECT_TRUE(aml.startsWith("DSDT"));
    EXPECT_TRUE(aml.contains("SSDT"));
}

namespace {

// iasl run under a file-size limit of `blocks` (of 512
// bytes), with the limit's signal ignored, as on a disk that fills up: its
// writes past the limit fail, and it goes on.
QByteArray limitedIasl(int blocks)
{
    return "#!/bin/sh\nulimit -f " + QByteArray::number(blocks) + "\ntrap '' XFSZ\nexec '"
           + QFile::encodeName(orvane::test::iaslPath()) + "' \"$@\"\n";
}

// Writes a half DefinitionBlock, says nothing of it and ends with 0.
const QByteArray kQuietlyCutIasl = "#!/bin/sh\n"
                                   "printf 'DefinitionBlock (\"\", \"DSDT\", 2, \"A\", \"B\", 1)\\n{\\n    "
                                   "Device (PCI0)\\n    {\\n    }\\n' > dsdt.dsl\n";

QByteArray manyNames(int count)
{
    QByteArray asl = "DefinitionBlock (\"\", \"DSDT\", 2, \"LUMRNT\", \"LARGE\", 0x1)\n{\n";
    for (int i = 0; i < count; ++i)
        asl += "    Device (D" + QByteArray::number(i, 16).rightJustified(3, '0').toUpper() + ") { Name (_ADR, "
               + QByteArray::number(i) + ") Method (_STA) { Return (0x0F) } }\n";
    return asl + "}\n";
}

} // namespace

// A disassembly counts only when its source is whole: a write iasl could not
// finish (a full disk) and a source that stops before the end of its
// DefinitionBlock are errors, with iasl's report and a line that says so, and
// no source is left to be read as the table. Whole ones, of code and of data
// tables, pass.
TEST(DsdtPipeline, ADisassemblyCutShortIsAnError)
{
    IsolatedHome home;
    AcpiFixture fixture;
    ASSERT_TRUE(DsdtPipeline::prepareWorkingFolder());
    QTemporaryDir tables;
    const QString large = orvane::test::compileAsl(tables.path(), QStringLiteral("large"), manyNames(300));
    ASSERT_FALSE(large.isEmpty());
    // A data table: iasl writes it as a list of fields, with no DefinitionBlock.
    ASSERT_EQ(orvane::test::runIasl({QStringLiteral("-T"), QStringLiteral("MCFG")}, tables.path()).exitCode, 0);
    const QString data = orvane::test::compileAsl(
        tables.path(), QStringLiteral("mcfg"), contents(tables.filePath(QStringLiteral("mcfg.asl"))));
    ASSERT_FALSE(data.isEmpty());

    const QString folder = WorkingFolder::file(QStringLiteral("DraggedTEMP"));
    const struct {
        const char *what;
        QString table;
        QByteArray iasl; // empty: the system's iasl
        bool whole;
        QByteArray said;
    } cases[] = {
        {"a whole table", large, {}, true, "ASL Output"},
        {"a whole data table", data, {}, true, "Formatted output"},
        {"a full disk", large, limitedIasl(16), false, "Could not set file offset"},
        {"a full disk, data table", data, limitedIasl(2), false, "Could not set file offset"},
        {"a source cut without a word", large, kQuietlyCutIasl, false, ""},
    };
    for (const auto &c : cases) {
        std::optional<StandInIasl> standIn;
        if (!c.iasl.isEmpty())
            standIn.emplace(c.iasl);
        QFile::remove(folder + QStringLiteral("/dsdt.aml"));
        ASSERT_TRUE(QFile::copy(c.table, folder + QStringLiteral("/dsdt.aml")));
        const ProcessResult result = DsdtPipeline::disassemble(folder, QStringLiteral("dsdt.aml"));
        EXPECT_EQ(result.succeeded(), c.whole) << c.what << ": " << result.output.constData();
        EXPECT_TRUE(result.output.contains(c.said)) << c.what << ": " << result.output.constData();
        EXPECT_EQ(result.output.endsWith("iasl wrote only part of dsdt.dsl: the source was cut short.\n"), !c.whole)
            << c.what;
        EXPECT_EQ(QFile::exists(folder + QStringLiteral("/dsdt.dsl")), c.whole) << c.what;
        QFile::remove(folder + QStringLiteral("/dsdt.dsl"));
    }
}

TEST(DsdtPipeline, AMissingToolIsNamedInTheReport)
{
    IsolatedHome home;
    AcpiFixture fixture;
    ASSERT_TRUE(DsdtPipeline::prepareWorkingFolder());
    // No program is looked up through PATH on the way to the table.
    const QByteArray path = qgetenv("PATH");
    QTemporaryDir empty;
    qputenv("PATH", empty.path().toLocal8Bit());
    const DsdtPipeline::Extraction extracted = extractNow();
    qputenv("PATH", path);
    EXPECT_EQ(extracted.status, 0) << extracted.output.constData();
    EXPECT_TRUE(extracted.source.has_value());

    const QString iasl = empty.filePath(QStringLiteral("iasl"));
    SystemPrograms::replaceForTests(QStringLiteral("iasl"), iasl);
    const QString dsl = WorkingFolder::file(QStringLiteral("DSDTFiles/dsdt.dsl"));
    writeFile(dsl, AcpiFixture::kAsl);
    const ProcessResult noIasl = DsdtPipeline::compile(dsl);
    SystemPrograms::replaceForTests(QStringLiteral("iasl"), QString());
    EXPECT_EQ(noIasl.exitStatus, ProcessResult::kNotStarted);
    EXPECT_EQ(noIasl.output, "Could not run iasl at " + iasl.toUtf8() + ": there is no such file.\n");
}
