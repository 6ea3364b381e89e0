#include "app/DsdtPipeline.h"
#include "platform/WorkingFolder.h"
#include "support/AcpiFixture.h"
#include "support/IsolatedHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using orvane::test::AcpiFixture;
using orvane::test::IsolatedHome;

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

} // namespace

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

TEST(DsdtPipeline, ExtractionLeavesNoFileBehindAndNeverShowsAnOldOne)
{
    IsolatedHome home;
    AcpiFixture fixture;
    ASSERT_TRUE(DsdtPipeline::prepareWorkingFolder());
    const QString dsdtFiles = WorkingFolder::file(QStringLiteral("DSDTFiles"));
    writeFile(dsdtFiles + QStringLiteral("/dsdt.dsl"), "// an older source saved for compiling\n");
    const QStringList before = entries(WorkingFolder::path());

    const DsdtPipeline::Extraction good = DsdtPipeline::extractDsdt();
    EXPECT_EQ(good.status, 0) << good.output.constData();
    ASSERT_TRUE(good.source.has_value());
    EXPECT_TRUE(good.source->contains(QStringLiteral("Name (AAAA, One)")));
    EXPECT_TRUE(entries(dsdtFiles).isEmpty());
    EXPECT_EQ(entries(WorkingFolder::path()), before);

    writeFile(dsdtFiles + QStringLiteral("/dsdt.dsl"), "// an older source saved for compiling\n");
    fixture.removeTables();
    const DsdtPipeline::Extraction none = DsdtPipeline::extractDsdt();
    EXPECT_NE(none.status, 0);
    EXPECT_FALSE(none.source.has_value());
    EXPECT_TRUE(none.output.contains("no readable DSDT")) << none.output.constData();
    EXPECT_TRUE(entries(dsdtFiles).isEmpty());
    EXPECT_EQ(entries(WorkingFolder::path()), before);
}

TEST(DsdtPipeline, ABrokenTableFailsAtItsDisassembly)
{
    IsolatedHome home;
    AcpiFixture fixture;
    ASSERT_TRUE(DsdtPipeline::prepareWorkingFolder());
    writeFile(fixture.tables() + QStringLiteral("/DSDT"), "DSDT\x10\0\0\0 not a table");
    const DsdtPipeline::Extraction broken = DsdtPipeline::extractDsdt();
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

// Stands in for the working folder's iasl: writes the start of a table where iasl
// would, then dies as a killed or crashing compiler does.
const QByteArray kDyingIasl =
    "#!/bin/sh\n"
    "out=\n"
    "while [ $# -gt 1 ]; do case \"$1\" in -p) out=\"$2.aml\"; shift 2;; *) shift;; esac; done\n"
    "[ -n \"$out\" ] || out=\"${1%.*}.aml\"\n"
    "printf 'DSDT half' > \"$out\"\n"
    "kill -KILL $$\n";

void replaceWorkingIasl(const QByteArray &script)
{
    const QString iasl = WorkingFolder::file(QStringLiteral("iasl"));
    QFile::remove(iasl);
    writeFile(iasl, script);
    QFile(iasl).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(DsdtPipeline, ACompileReplacesTheTableOnlyWhenItsRunProducedOne)
{
    IsolatedHome home;
    AcpiFixture fixture;
    ASSERT_TRUE(DsdtPipeline::prepareWorkingFolder());
    const QString dsdtFiles = WorkingFolder::file(QStringLiteral("DSDTFiles"));
    const QString dsl = dsdtFiles + QStringLiteral("/dsdt.dsl");
    const QString aml = dsdtFiles + QStringLiteral("/dsdt.aml");
    writeFile(dsl, AcpiFixture::kAsl);
    const ProcessResult good = DsdtPipeline::compile(dsl);
    ASSERT_EQ(good.exitStatus, 0) << good.output.constData();
    EXPECT_EQ(contents(aml), fixture.aml);
    EXPECT_EQ(entries(dsdtFiles), (QStringList{QStringLiteral("dsdt.aml"), QStringLiteral("dsdt.dsl")}));

    // Binary junk: iasl ends with 0 and says it compiled, but writes no table.
    QByteArray junk;
    for (int i = 0; i < 4096; ++i)
        junk.append(static_cast<char>(0x80 + (i * 37) % 0x80));
    writeFile(dsl, junk);
    const ProcessResult nothing = DsdtPipeline::compile(dsl);
    EXPECT_NE(nothing.exitStatus, 0);
    EXPECT_TRUE(nothing.output.contains("iasl produced no dsdt.aml")) << nothing.output.constData();

    // A compiler that dies midway.
    writeFile(dsl, AcpiFixture::kAsl);
    replaceWorkingIasl(kDyingIasl);
    const ProcessResult killed = DsdtPipeline::compile(dsl);
    EXPECT_EQ(killed.exitStatus, ProcessResult::kCrashed);

    EXPECT_EQ(contents(aml), fixture.aml);
    EXPECT_EQ(entries(dsdtFiles), (QStringList{QStringLiteral("dsdt.aml"), QStringLiteral("dsdt.dsl")}));
}

TEST(DsdtPipeline, AMissingToolIsNamedInTheReport)
{
    IsolatedHome home;
    AcpiFixture fixture;
    ASSERT_TRUE(DsdtPipeline::prepareWorkingFolder());
    const QByteArray path = qgetenv("PATH");
    QTemporaryDir empty;
    qputenv("PATH", empty.path().toLocal8Bit());
    const DsdtPipeline::Extraction noXxd = DsdtPipeline::extractDsdt();
    qputenv("PATH", path);
    EXPECT_EQ(noXxd.status, ProcessResult::kNotStarted);
    EXPECT_TRUE(noXxd.output.contains("Could not run xxd: it is in none of the folders of PATH (" + empty.path().toUtf8()))
        << noXxd.output.constData();

    const QString iasl = WorkingFolder::file(QStringLiteral("iasl"));
    QFile::remove(iasl);
    const QString dsl = WorkingFolder::file(QStringLiteral("DSDTFiles/dsdt.dsl"));
    writeFile(dsl, AcpiFixture::kAsl);
    const ProcessResult noIasl = DsdtPipeline::compile(dsl);
    EXPECT_EQ(noIasl.exitStatus, ProcessResult::kNotStarted);
    EXPECT_EQ(noIasl.output, "Could not run iasl at " + iasl.toUtf8() + ": there is no such file.\n");
}
