#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using orvane::test::acpiTable;
using orvane::test::readFile;
using orvane::test::writeFile;

namespace {

struct Outcome {
    int status = -1;
    QString said; // standard error
    QByteArray out;
};

// The helper run directly as a program, as pkexec would start it.
class PrivilegedHelper : public ::testing::Test
{
protected:
    PrivilegedHelper()
    {
        writeFile(path("Volume/Extra/dsdt.aml"), "installed");
        writeFile(path("source.aml"), acpiTable("new table"));
        writeFile(path("outside/precious"), "precious");
    }

    QString path(const QString &relative) const
    {
        return QDir(QFileInfo(root.path()).canonicalFilePath()).filePath(relative);
    }

    Outcome run(const QStringList &arguments, const QString &pkexecUid = QString()) const
    {
        QProcess helper;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("PKEXEC_UID"));
        if (!pkexecUid.isEmpty())
            environment.insert(QStringLiteral("PKEXEC_UID"), pkexecUid);
        helper.setProcessEnvironment(environment);
        helper.start(QStringLiteral(ORVANE_RESOURCES_DIR "/orvane-privileged"), arguments);
        if (!helper.waitForFinished(10000)) {
            helper.kill();
            helper.waitForFinished();
            return {};
        }
        return {helper.exitCode(), QString::fromLocal8Bit(helper.readAllStandardError()).trimmed(),
            helper.readAllStandardOutput()};
    }

    QStringList outside() const { return QDir(path("outside")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }

    QTemporaryDir root;
};

} // namespace

// Each refusal says why on one line, exits 1 (never pkexec's own 126 or 127),
// and leaves the volume and the outside as they were.
TEST_F(PrivilegedHelper, RefusesWhatItCannotDoSafely)
{
    const QString volume = path("Volume");
    QFile::link(path("outside"), path("Volume/Darwin"));
    QFile::link(path("Volume"), path("VolumeLink"));
    QFile::link(path("outside/precious"), path("Volume/dsdt.aml"));
    QDir().mkpath(path("DSDTFiles"));
    ASSERT_EQ(mkfifo(QFile::encodeName(path("fifo")).constData(), 0600), 0);
    writeFile(path("notatable.aml"), QByteArray(40, '\0'));
    writeFile(path("Volume/Extra/Darwin/dsdt.aml"), "installed");
    ASSERT_EQ(truncate(QFile::encodeName(path("Volume/Extra/Darwin/dsdt.aml")).constData(), qint64 {2} << 30), 0);
    struct Case {
        const char *what;
        QStringList arguments;
        QString said; // the start of the line
        QString pkexecUid = {};
    };
    const QString uid = QString::number(geteuid());
    const QList<Case> cases = {
        {"a volume reached through a link", {"copy", path("VolumeLink"), "Extra", path("source.aml")},
            QStringLiteral("Stopped: ") + path("VolumeLink") + " is reached through a link."},
        {"a folder that is a link", {"copy", volume, "Darwin", path("source.aml")},
            QStringLiteral("Stopped: ") + volume + "/Darwin is a link."},
        {"a folder above the volume", {"copy", volume, "Extra/../..", path("source.aml")},
            QStringLiteral("Stopped: Extra/../.. is not a folder a table is installed in")},
        {"a folder the installer never names", {"copy", "/", "proc", path("source.aml")},
            QStringLiteral("Stopped: proc is not a folder a table is installed in")},
        {"a volume outside the caller's, for pkexec", {"copy", volume, "Extra", path("source.aml")},
            QStringLiteral("Stopped: ") + volume + " is not a volume of ", uid},
        {"a table already there", {"copy", volume, "Extra", path("source.aml")},
            QStringLiteral("Stopped: ") + volume + "/Extra/dsdt.aml is there already"},
        {"a source that is a FIFO", {"copy", volume, "Extra", path("fifo")},
            QStringLiteral("Stopped: ") + path("fifo") + " is a link or not a regular file"},
        {"a source that is no table", {"copy", volume, "Extra", path("notatable.aml")},
            QStringLiteral("Stopped: ") + path("notatable.aml") + " is not an ACPI table."},
        {"a relative source", {"copy", volume, "Extra", "source.aml"},
            QStringLiteral("Stopped: source.aml is not a full path.")},
        {"removal without the backup", {"remove", volume, "Extra"},
            QStringLiteral("Stopped: ") + volume + "/Extra/dsdtbackup.aml does not hold a copy"},
        {"a backup of a link", {"backup", volume, ""},
            QStringLiteral("Stopped: ") + volume + "/dsdt.aml is a link or not a regular file."},
        {"a backup of 2 GiB", {"backup", volume, "Extra/Darwin"},
            QStringLiteral("Stopped: ") + volume + "/Extra/Darwin/dsdt.aml holds more than 16 MiB"},
        {"a backup folder to erase", {"erase", path("DSDTFiles"), "amlbackup"},
            QStringLiteral("Stopped: amlbackup is not an entry")},
        {"a path to erase", {"erase", path("DSDTFiles"), "../outside"},
            QStringLiteral("Stopped: ../outside is not an entry")},
        {"not a DSDTFiles folder", {"erase", path("outside"), "precious"},
            QStringLiteral("Stopped: ") + path("outside") + " is not a DSDTFiles folder."},
        {"a working folder that is not the caller's, for pkexec", {"erase", path("DSDTFiles"), "precious"},
            QStringLiteral("Stopped: ") + path("DSDTFiles") + " is not the working folder of ", uid},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome outcome = run(c.arguments, c.pkexecUid);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_TRUE(outcome.said.startsWith(c.said)) << outcome.said.toStdString();
        EXPECT_FALSE(outcome.said.contains(QLatin1Char('\n')));
    }
    EXPECT_EQ(readFile(path("Volume/Extra/dsdt.aml")), QByteArray("installed"));
    EXPECT_EQ(QDir(path("Volume/Extra")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        (QStringList {"Darwin", "dsdt.aml"}));
    EXPECT_EQ(QDir(path("Volume/Extra/Darwin")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList {"dsdt.aml"});
    EXPECT_EQ(outside(), QStringList {"precious"});
    EXPECT_EQ(run({"install"}).status, 2);
    EXPECT_EQ(run({}).status, 2);
}

// backup, remove, copy in a row: the table moves to the backup, an earlier
// backup to the next free number, and the new table takes the place.
TEST_F(PrivilegedHelper, BacksUpRemovesAndCopiesKeepingEveryBackup)
{
    const QString volume = path("Volume");
    writeFile(path("Volume/Extra/dsdtbackup.aml"), "older");
    writeFile(path("Volume/Extra/dsdtbackup-1.aml"), "oldest");
    for (const QStringList &step : {QStringList {"backup", volume, "Extra"}, QStringList {"remove", volume, "Extra"},
             QStringList {"copy", volume, "Extra", path("source.aml")}}) {
        const Outcome outcome = run(step);
        EXPECT_EQ(outcome.status, 0) << outcome.said.toStdString();
    }
    const QDir extra(path("Volume/Extra"));
    EXPECT_EQ(extra.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
        (QStringList {"dsdt.aml", "dsdtbackup-1.aml", "dsdtbackup-2.aml", "dsdtbackup.aml"}));
    EXPECT_EQ(readFile(extra.filePath("dsdt.aml")), acpiTable("new table"));
    EXPECT_EQ(readFile(extra.filePath("dsdtbackup.aml")), QByteArray("installed"));
    EXPECT_EQ(readFile(extra.filePath("dsdtbackup-1.aml")), QByteArray("oldest"));
    EXPECT_EQ(readFile(extra.filePath("dsdtbackup-2.aml")), QByteArray("older"));
    EXPECT_EQ(QFileInfo(extra.filePath("dsdt.aml")).permissions() & QFile::ReadOther, QFile::ReadOther);
}

// erase removes the named entries of DSDTFiles, links removed rather than
// followed, folders walked the same way; a link in place of DSDTFiles is refused.
TEST_F(PrivilegedHelper, ErasesNamedEntriesWithoutFollowingLinks)
{
    writeFile(path("DSDTFiles/dsdt.dsl"), "source");
    writeFile(path("DSDTFiles/Importedforcompare/DSDT1/dsdt.dsl"), "scratch");
    writeFile(path("DSDTFiles/AMLBackup/dsdt.aml"), "backup");
    QFile::link(path("outside"), path("DSDTFiles/Importedforcompare/DSDT2"));
    QFile::link(path("outside/precious"), path("DSDTFiles/link.aml"));
    const Outcome outcome = run({"erase", path("DSDTFiles"), "dsdt.dsl", "Importedforcompare", "link.aml", "gone"});
    EXPECT_EQ(outcome.status, 0) << outcome.said.toStdString();
    EXPECT_EQ(QDir(path("DSDTFiles")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList {"AMLBackup"});
    EXPECT_EQ(outside(), QStringList {"precious"});

    QDir(path("DSDTFiles")).removeRecursively();
    QFile::link(path("outside"), path("DSDTFiles"));
    const Outcome linked = run({"erase", path("DSDTFiles"), "precious"});
    EXPECT_EQ(linked.status, 1);
    EXPECT_EQ(linked.said, QStringLiteral("Stopped: ") + path("DSDTFiles") + " is reached through a link.");
    EXPECT_EQ(outside(), QStringList {"precious"});
}

// tables lists the regular files directly in the folder with their sizes;
// table writes one of them on standard output, exactly as long as its header
// states, and nothing else.
TEST_F(PrivilegedHelper, ListsAndWritesTheTablesOfAFolder)
{
    const QString tables = path("tables");
    writeFile(tables + "/DSDT", acpiTable("the machine's dsdt"));
    writeFile(tables + "/SSDT1", acpiTable("ssdt", 40) + "and bytes past it");
    writeFile(tables + "/dynamic/SSDT2", acpiTable("in a subfolder"));
    writeFile(tables + "/TAB\tNAME", acpiTable("a name no line can carry"));
    QFile::link(tables + "/DSDT", tables + "/LINK");
    const Outcome listed = run({"tables", tables});
    EXPECT_EQ(listed.status, 0) << listed.said.toStdString();
    EXPECT_EQ(listed.out, QByteArray("DSDT\t54\nSSDT1\t57\n"));
    EXPECT_TRUE(listed.said.isEmpty());
    struct Case {
        const char *name;
        QByteArray table;
    };
    for (const Case &c : {Case {"DSDT", acpiTable("the machine's dsdt")}, Case {"SSDT1", acpiTable("ssdt", 40)}}) {
        const Outcome written = run({"table", c.name, tables});
        EXPECT_EQ(written.status, 0) << written.said.toStdString();
        EXPECT_EQ(written.out, c.table) << c.name;
        EXPECT_TRUE(written.said.isEmpty()) << c.name;
    }
}

// Every refusal writes nothing on standard output and one line on standard
// error; a helper started by pkexec reads no folder but the firmware's.
TEST_F(PrivilegedHelper, RefusesTablesItMustNotGive)
{
    const QString tables = path("tables");
    writeFile(tables + "/DSDT", acpiTable("the machine's dsdt"));
    writeFile(tables + "/CUT", acpiTable(QByteArray(100, 'x')).left(60));
    writeFile(tables + "/HUGE", acpiTable({}, (16 << 20) + 1));
    ASSERT_EQ(truncate(QFile::encodeName(tables + "/HUGE").constData(), (16 << 20) + 1), 0);
    writeFile(tables + "/dynamic/SSDT2", acpiTable("in a subfolder"));
    ASSERT_EQ(mkfifo(QFile::encodeName(tables + "/FIFO").constData(), 0600), 0);
    QFile::link(path("outside/precious"), tables + "/LINK");
    QFile::link(tables, path("tableslink"));
    struct Case {
        QStringList arguments;
        QString said;
        QString pkexecUid = {};
    };
    const QString uid = QString::number(geteuid());
    const QString firmwareOnly = QStringLiteral("Stopped: only /sys/firmware/acpi/tables is read for another user");
    const QList<Case> cases = {
        {{"table", "../outside/precious", tables}, "Stopped: ../outside/precious is not a table name."},
        {{"table", "DSDT/..", tables}, "Stopped: DSDT/.. is not a table name."},
        {{"table", "..", tables}, "Stopped: .. is not a table name."},
        {{"table", "", tables}, "Stopped:  is not a table name."},
        {{"table", "NONE", tables}, "Stopped: there is no table NONE."},
        {{"table", "LINK", tables}, "Stopped: LINK is a link, not a table."},
        {{"table", "dynamic", tables}, "Stopped: dynamic is not a regular file."},
        {{"table", "FIFO", tables}, "Stopped: FIFO is not a regular file."},
        {{"table", "HUGE", tables}, "Stopped: HUGE states 16777217 bytes; a table may hold at most 16 MiB."},
        {{"table", "CUT", tables}, "Stopped: CUT is cut short: its header states 136 bytes, it holds 60."},
        {{"table", "DSDT", path("tableslink")}, "Stopped: " + path("tableslink") + " is reached through a link."},
        {{"tables", "relative"}, "Stopped: relative is not a full path."},
        {{"tables", tables}, firmwareOnly + ", not " + tables + ".", uid},
        {{"table", "DSDT", tables}, firmwareOnly + ", not " + tables + ".", uid},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const Outcome outcome = run(c.arguments, c.pkexecUid);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.said.toStdString(), c.said.toStdString());
        EXPECT_TRUE(outcome.out.isEmpty());
    }
    EXPECT_EQ(run({"table"}).status, 2);
    EXPECT_EQ(run({"tables", tables, "more"}).status, 2);
}

// Started by pkexec, the helper gives the firmware's own tables, as root reads them.
TEST_F(PrivilegedHelper, GivesTheFirmwaresTables)
{
    const QDir firmware(QStringLiteral("/sys/firmware/acpi/tables"));
    const QStringList names = firmware.entryList(QDir::Files | QDir::NoSymLinks | QDir::System, QDir::Name);
    if (names.isEmpty() || !QFile(firmware.filePath(names.first())).open(QIODevice::ReadOnly))
        GTEST_SKIP() << "this machine's firmware tables cannot be read here";
    QByteArray expected;
    for (const QString &name : names)
        expected
            += QFile::encodeName(name) + '\t' + QByteArray::number(QFileInfo(firmware.filePath(name)).size()) + '\n';
    const QString uid = QString::number(geteuid());
    const Outcome listed = run({"tables"}, uid);
    EXPECT_EQ(listed.status, 0) << listed.said.toStdString();
    EXPECT_EQ(listed.out, expected);
    const QString name = names.contains(QStringLiteral("DSDT")) ? QStringLiteral("DSDT") : names.first();
    const Outcome table = run({"table", name}, uid);
    EXPECT_EQ(table.status, 0) << table.said.toStdString();
    EXPECT_EQ(table.out, readFile(firmware.filePath(name)));
}
