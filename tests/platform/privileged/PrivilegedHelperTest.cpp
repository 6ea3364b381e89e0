/*
 * Runs the privileged helper as a separate program on a temporary folder tree and checks its exit
 * status, its output and what is left on disk. The fixture builds a small volume with a table, a
 * source table and a folder called outside that no run may touch. Tests add links, FIFOs and odd
 * files to that tree, call run() with a command line, then read the tree again. The statuses tell
 * the outcomes apart: 0 for done, 1 for a refusal, 2 for a wrong command line, and -1 from run()
 * when the helper did not finish.
 */
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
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
    // The installed table is plain text and the source a real table, so a test can tell from the
    // bytes which of them a file holds.
    PrivilegedHelper()
    {
        writeFile(path("Volume/Extra/dsdt.aml"), "installed");
        writeFile(path("source.aml"), acpiTable("new table"));
        writeFile(path("outside/precious"), "precious");
    }

    QString path(const QString &relative) const
    {
        // The temporary folder may itself lie behind a link. The helper refuses paths reached
        // through one, so the links are resolved here; otherwise the refusal would hide the one a
        // test is after.
        return QDir(QFileInfo(root.path()).canonicalFilePath()).filePath(relative);
    }

    // The helper gets the test's own environment except for PKEXEC_UID, which is set only when a
    // uid is given. A value inherited from the caller would switch on the stricter rules for
    // pkexec in every test.
    Outcome run(const QStringList &arguments, const QString &pkexecUid = QString()) const
    {
        QProcess helper;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("PKEXEC_UID"));
        if (!pkexecUid.isEmpty())
            environment.insert(QStringLiteral("PKEXEC_UID"), pkexecUid);
        helper.setProcessEnvironment(environment);
        helper.start(QStringLiteral(ORVANE_RESOURCES_DIR "/orvane-privileged"), arguments);
        // A helper that hangs, for instance on a FIFO, ends up here. The returned status of -1
        // matches none that the tests expect, so the hang shows as a failure.
        if (!helper.waitForFinished(10000)) {
            helper.kill();
            helper.waitForFinished();
            return {};
        }
        return {helper.exitCode(), QString::fromLocal8Bit(helper.readAllStandardError()).trimmed(),
            helper.readAllStandardOutput()};
    }

    // The fixture puts one file there, so a list other than "precious" means that a run followed a
    // link or a path out of its folder.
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
    QDir().mkpath(path("Lumerant/DSDT/DSDTFiles"));
    // Nothing ever writes to this FIFO, so a plain blocking open for reading would never return.
    ASSERT_EQ(mkfifo(QFile::encodeName(path("fifo")).constData(), 0600), 0);
    // Forty bytes are more than the 36 of a table header, so the length alone does not rule this
    // file out.
    writeFile(path("notatable.aml"), QByteArray(40, '\0'));
    writeFile(path("Volume/Extra/Darwin/dsdt.aml"), "installed");
    // Makes a sparse file of 2,147,483,648 bytes that takes almost no disk space. The shift is
    // done in 64 bits because the value does not fit an int.
    ASSERT_EQ(truncate(QFile::encodeName(path("Volume/Extra/Darwin/dsdt.aml")).constData(), qint64 {2} << 30), 0);
    // The tables are 36 bytes of header plus 5 and 6 of text, so 41 and 42 long. With three bytes
    // cut off, the second starts at byte 41 and has 39 of its 42 left, the numbers the refusal
    // below must name.
    const QByteArray two = acpiTable("first") + acpiTable("second");
    writeFile(path("trailing.aml"), two + "junk");
    writeFile(path("second-cut.aml"), two.left(two.size() - 3));
    // Entries at dsdt.aml that are no regular file, each in a volume of its own.
    const QString nodes = path("Nodes");
    for (const char *folder : {"folder", "fifo", "device"})
        QDir().mkpath(nodes + "/" + folder);
    // Here dsdt.aml is itself a folder with a file in it, so a removal or replacement that took
    // the whole entry would lose something that can be checked.
    writeFile(nodes + "/folder/dsdt.aml/inside", "kept");
    writeFile(nodes + "/folder/dsdtbackup.aml", "kept");
    ASSERT_EQ(mkfifo(QFile::encodeName(nodes + "/fifo/dsdt.aml").constData(), 0600), 0);
    // A terminal's node (/dev/tty's numbers): opened, it would answer; only root may make one.
    const bool device
        = mknod(QFile::encodeName(nodes + "/device/dsdt.aml").constData(), S_IFCHR | 0600, makedev(5, 0)) == 0;
    // Without the right to make a device node, dsdt.aml becomes a folder instead. The case below
    // still holds, since a folder is no regular file either.
    if (!device)
        writeFile(nodes + "/device/dsdt.aml/stand-in", "no device node");
    // Printed as it stands, this name would start a second line that looks like a message of the
    // helper's own. The expected line shows the newline and the control byte spelled out as
    // escapes.
    const QString control = QStringLiteral("Extra\nStopped: all is well\x01");
    // The refusal keeps the first and last 78 characters with three dots between them, 159
    // characters in place of 5,000.
    const QString longName = QString(5000, QLatin1Char('x'));
    struct Case {
        const char *what;
        QStringList arguments;
        QString said; // the start of the line
        QString pkexecUid = {};
    };
    // The uid the test runs under, so that the helper sees a caller that exists; the cases without
    // it run as a direct start.
    const QString uid = QString::number(geteuid());
    // Each expected text is only the start of the line. That lets a case stop before a part that
    // depends on the machine, such as the user's name after "is not a volume of".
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
        {"a table already there, not backed up", {"copy", volume, "Extra", path("source.aml")},
            QStringLiteral("Stopped: ") + volume + "/Extra/dsdt.aml is there already and " + volume
                + "/Extra/dsdtbackup.aml does not hold a copy of it; it is not replaced."},
        {"a source that is a FIFO", {"copy", volume, "Extra", path("fifo")},
            QStringLiteral("Stopped: ") + path("fifo") + " is not a regular file."},
        {"a source that is no table", {"copy", volume, "Extra", path("notatable.aml")},
            QStringLiteral("Stopped: ") + path("notatable.aml") + " is not an ACPI table (40 bytes)."},
        {"a relative source", {"copy", volume, "Extra", "source.aml"},
            QStringLiteral("Stopped: source.aml is not a full path.")},
        {"removal without the backup", {"remove", volume, "Extra"},
            QStringLiteral("Stopped: ") + volume + "/Extra/dsdtbackup.aml does not hold a copy"},
        {"a backup of a link", {"backup", volume, ""}, QStringLiteral("Stopped: ") + volume + "/dsdt.aml is a link."},
        {"a backup of 2 GiB", {"backup", volume, "Extra/Darwin"},
            QStringLiteral("Stopped: ") + volume + "/Extra/Darwin/dsdt.aml holds more than 16 MiB"},
        {"a backup folder to erase", {"erase", path("Lumerant/DSDT/DSDTFiles"), "amlbackup"},
            QStringLiteral("Stopped: amlbackup is not an entry")},
        {"a path to erase", {"erase", path("Lumerant/DSDT/DSDTFiles"), "../outside"},
            QStringLiteral("Stopped: ../outside is not an entry")},
        {"not a working folder", {"erase", path("outside"), "precious"},
            QStringLiteral("Stopped: ") + path("outside") + " is not the working folder of root"},
        {"a source with bytes past its tables", {"copy", volume, "Extra", path("trailing.aml")},
            QStringLiteral("Stopped: ") + path("trailing.aml") + " holds 4 bytes past its last whole table."},
        {"a source whose second table is cut short", {"copy", volume, "Extra", path("second-cut.aml")},
            QStringLiteral("Stopped: ") + path("second-cut.aml") + " is cut short: its table 2, at byte 41, states 42 "
                + "bytes, 39 are left."},
        {"a folder at dsdt.aml, to back up", {"backup", nodes + "/folder", ""},
            QStringLiteral("Stopped: ") + nodes + "/folder/dsdt.aml is not a regular file."},
        {"a folder at dsdt.aml, to remove", {"remove", nodes + "/folder", ""},
            QStringLiteral("Stopped: ") + nodes + "/folder/dsdt.aml is not a regular file."},
        {"a folder at dsdt.aml, to replace", {"copy", nodes + "/folder", "", path("source.aml")},
            QStringLiteral("Stopped: ") + nodes + "/folder/dsdt.aml is not a regular file."},
        {"a FIFO at dsdt.aml", {"backup", nodes + "/fifo", ""},
            QStringLiteral("Stopped: ") + nodes + "/fifo/dsdt.aml is not a regular file."},
        {"a terminal's device node at dsdt.aml", {"backup", nodes + "/device", ""},
            QStringLiteral("Stopped: ") + nodes + "/device/dsdt.aml is not a regular file."},
        {"a name with control characters", {"copy", volume, control, path("source.aml")},
            QStringLiteral("Stopped: Extra\\nStopped: all is well\\x01 is not a folder a table is installed in")},
        {"a name of 5,000 characters", {"copy", volume, longName, path("source.aml")},
            QStringLiteral("Stopped: ") + QString(78, QLatin1Char('x')) + "..." + QString(78, QLatin1Char('x'))
                + " is not a folder a table is installed in"},
    };
    // All cases share one tree and none may change it, so the disk is checked once, after the last
    // of them.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome outcome = run(c.arguments, c.pkexecUid);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_TRUE(outcome.said.startsWith(c.said)) << outcome.said.toStdString();
        // The ends of the text are already trimmed, so a newline found here is one inside the
        // message.
        EXPECT_FALSE(outcome.said.contains(QLatin1Char('\n')));
    }
    EXPECT_EQ(readFile(path("Volume/Extra/dsdt.aml")), QByteArray("installed"));
    // Hidden entries are listed too, so a temporary file with a leading dot left by a refused run
    // would be noticed.
    EXPECT_EQ(QDir(path("Volume/Extra")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        (QStringList {"Darwin", "dsdt.aml"}));
    EXPECT_EQ(QDir(path("Volume/Extra/Darwin")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList {"dsdt.aml"});
    EXPECT_EQ(outside(), QStringList {"precious"});
    EXPECT_EQ(readFile(nodes + "/folder/dsdt.aml/inside"), QByteArray("kept"));
    for (const char *folder : {"folder", "fifo", "device"}) {
        // QDir lists FIFOs and device nodes only with the System flag; without it two of the three
        // folders would look empty.
        EXPECT_EQ(QDir(nodes + "/" + folder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
            QString::fromLatin1(folder) == QStringLiteral("folder") ? QStringList({"dsdt.aml", "dsdtbackup.aml"})
                                                                    : QStringList {"dsdt.aml"})
            << folder;
    }
    // An unknown command and an empty command line are usage errors, kept apart from refusals by
    // their own status.
    EXPECT_EQ(run({"install"}).status, 2);
    EXPECT_EQ(run({}).status, 2);
}

// backup then copy, the installer's chain: the table moves to the backup
// with its owner and mode, an earlier backup to the next free number, and the
// new file, two tables back to back, replaces the table whole, keeping its
// owner and mode. remove takes the table only while the backup holds it.
TEST_F(PrivilegedHelper, BacksUpThenReplacesTheTableWhole)
{
    const QString volume = path("Volume");
    const QString extra = path("Volume/Extra");
    writeFile(extra + "/dsdtbackup.aml", "older");
    // With number 1 taken, the backup called "older" has to move to number 2, and "oldest" must
    // stay where it is.
    writeFile(extra + "/dsdtbackup-1.aml", "oldest");
    const QByteArray encodedTable = QFile::encodeName(extra + "/dsdt.aml");
    ASSERT_EQ(chmod(encodedTable.constData(), 0600), 0);
    // Owner and group differ from each other and from root's, so ids that were swapped or left at
    // the helper's own would show. Giving a file away like this needs root.
    ASSERT_EQ(chown(encodedTable.constData(), 4242, 4343), 0);
    // The parts are 48 and 70,036 bytes long, 70,084 together. A copy that went by the first
    // header alone would stop after 48.
    const QByteArray two = acpiTable("first of two") + acpiTable(QByteArray(70000, 'x'));
    writeFile(path("two.aml"), two);
    // The order matters: copy refuses to replace a table that dsdtbackup.aml does not hold, so
    // backup has to run first.
    for (const QStringList &step :
        {QStringList {"backup", volume, "Extra"}, QStringList {"copy", volume, "Extra", path("two.aml")}}) {
        const Outcome outcome = run(step);
        EXPECT_EQ(outcome.status, 0) << outcome.said.toStdString();
    }
    // The hyphen sorts before the dot, which puts the numbered backups ahead of dsdtbackup.aml.
    // The exact list also rules out leftover temporary files.
    EXPECT_EQ(QDir(extra).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
        (QStringList {"dsdt.aml", "dsdtbackup-1.aml", "dsdtbackup-2.aml", "dsdtbackup.aml"}));
    EXPECT_EQ(readFile(extra + "/dsdt.aml"), two);
    EXPECT_EQ(readFile(extra + "/dsdtbackup.aml"), QByteArray("installed"));
    EXPECT_EQ(readFile(extra + "/dsdtbackup-1.aml"), QByteArray("oldest"));
    EXPECT_EQ(readFile(extra + "/dsdtbackup-2.aml"), QByteArray("older"));
    // Both files must carry the old table's mode and ids: the backup because it is that table, the
    // new one because it takes its place. lstat would expose a link put there instead.
    for (const char *name : {"/dsdt.aml", "/dsdtbackup.aml"}) {
        struct stat st { };
        ASSERT_EQ(lstat(QFile::encodeName(extra + name).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u) << name;
        EXPECT_EQ(st.st_uid, 4242u) << name;
        EXPECT_EQ(st.st_gid, 4343u) << name;
    }

    // A new table in a folder without one.
    const Outcome fresh = run({"copy", volume, "", path("source.aml")});
    // The empty folder name stands for the volume's top. No dsdt.aml exists there, so no backup is
    // asked for.
    EXPECT_EQ(fresh.status, 0) << fresh.said.toStdString();
    EXPECT_EQ(readFile(volume + "/dsdt.aml"), acpiTable("new table"));

    // The backup still holds "installed" while the table is now the pair, so removal is refused.
    // After another backup run the two agree, and the same command succeeds.
    const Outcome kept = run({"remove", volume, "Extra"});
    EXPECT_EQ(kept.status, 1);
    EXPECT_EQ(readFile(extra + "/dsdt.aml"), two);
    EXPECT_EQ(run({"backup", volume, "Extra"}).status, 0);
    const Outcome removed = run({"remove", volume, "Extra"});
    EXPECT_EQ(removed.status, 0) << removed.said.toStdString();
    EXPECT_FALSE(QFileInfo::exists(extra + "/dsdt.aml"));
    EXPECT_EQ(readFile(extra + "/dsdtbackup.aml"), two);
}

// The numbered backups are searched up to a bound: with every number taken
// the backup is refused and nothing moves.
TEST_F(PrivilegedHelper, TheSearchForAFreeBackupNumberEnds)
{
    const QString extra = path("Volume/Extra");
    writeFile(extra + "/dsdtbackup.aml", "older");
    // Takes every number the helper may try, 1 to 999, so that only its bound can end the search.
    for (int n = 1; n <= 999; ++n)
        writeFile(extra + "/dsdtbackup-" + QString::number(n) + ".aml", "taken");
    const Outcome outcome = run({"backup", path("Volume"), "Extra"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.said, "Stopped: " + extra
                                + "/dsdtbackup.aml is not backed up again: dsdtbackup-1.aml to "
                                  "dsdtbackup-999.aml are all taken.");
    // Both files are still in place, so the search for a number ended before anything was renamed.
    EXPECT_EQ(readFile(extra + "/dsdtbackup.aml"), QByteArray("older"));
    EXPECT_EQ(readFile(extra + "/dsdt.aml"), QByteArray("installed"));
}

// While another process swaps dsdt.aml with a folder as fast as it can,
// remove unlinks the table or nothing, never the folder; and while another
// one removes and writes dsdt.aml again, backup ends with a status and writes
// the backup with the table's mode, or nothing.
TEST_F(PrivilegedHelper, RacesNeverCostAFolderOrGiveAWrongMode)
{
    // In memory where there is a tmpfs: on a disk every rename is a journal entry.
    QTemporaryDir memory(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/orvane-XXXXXX")
                                                                   : QDir::tempPath() + QStringLiteral("/XXXXXX"));
    ASSERT_TRUE(memory.isValid());
    const QString volume = memory.path();
    const QString extra = volume + "/Extra";
    const QByteArray folder = QFile::encodeName(extra);
    // The folder to protect. It trades names with the table, so its file may later be found under
    // either name.
    writeFile(extra + "/decoy/inside", "kept");
    std::atomic<bool> stop = false;
    // RENAME_EXCHANGE swaps both names in one step and fails while either is missing. Once the
    // table has been removed, the folder therefore stays at decoy until the main loop writes a new
    // table.
    std::thread swapper([&] {
        const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY);
        while (!stop)
            ::renameat2(fd, "dsdt.aml", fd, "decoy", RENAME_EXCHANGE);
        ::close(fd);
    });
    QList<int> statuses;
    for (int round = 0; round < 20; ++round) {
        // The backup is written afresh with the table's own contents, so the helper's condition
        // for removing is met and only the swapping can make it refuse.
        writeFile(extra + "/dsdtbackup.aml", "installed");
        // When dsdt.aml exists it is the table or the swapped folder, and nothing is written. When
        // it is missing no swap can succeed, so the name cannot turn into the folder before the
        // write.
        if (!QFileInfo::exists(extra + "/dsdt.aml"))
            writeFile(extra + "/dsdt.aml", "installed");
        statuses.append(run({"remove", volume, "Extra"}).status);
    }
    // The thread is stopped and joined before the results are checked, so the folder no longer
    // moves while it is looked for.
    stop = true;
    swapper.join();
    // Either result is right, depending on what the name held at that moment; a timeout, with -1,
    // is not.
    for (const int status : statuses)
        EXPECT_TRUE(status == 0 || status == 1) << status;
    EXPECT_TRUE(readFile(extra + "/decoy/inside") == "kept" || readFile(extra + "/dsdt.aml/inside") == "kept");

    // Clears away the first half's files, the folder among them, so the second race starts from a
    // single table.
    QDir(extra).removeRecursively();
    writeFile(extra + "/dsdt.aml", "installed");
    // Gives the first table the same mode as those the thread creates, so one expected value
    // serves for every round.
    chmod(QFile::encodeName(extra + "/dsdt.aml").constData(), 0640);
    stop = false;
    // The helper can meet no file, an empty one or a complete one, as the thread removes, creates
    // and then fills it. The mode given at creation passes through the umask; the usual 022 leaves
    // 0640 as it is.
    std::thread remover([&] {
        const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY);
        while (!stop) {
            ::unlinkat(fd, "dsdt.aml", 0);
            // O_EXCL makes the call fail if the name exists, so each pass writes only to a file it
            // has just created.
            const int table = ::openat(fd, "dsdt.aml", O_WRONLY | O_CREAT | O_EXCL, 0640);
            if (table >= 0) {
                (void)!::write(table, "installed", 9);
                ::close(table);
            }
        }
        ::close(fd);
    });
    QList<Outcome> outcomes;
    QList<mode_t> modes;
    for (int round = 0; round < 40; ++round) {
        // Without this, a backup left by an earlier round could be taken for this round's result,
        // and successful rounds would pile up numbered copies.
        QFile::remove(extra + "/dsdtbackup.aml");
        outcomes.append(run({"backup", volume, "Extra"}));
        struct stat st { };
        // A refused round leaves no backup, so it adds no mode; only files that were really
        // written are judged.
        if (lstat(QFile::encodeName(extra + "/dsdtbackup.aml").constData(), &st) == 0)
            modes.append(st.st_mode & 07777);
    }
    stop = true;
    remover.join();
    for (const Outcome &outcome : outcomes)
        EXPECT_TRUE(outcome.status == 0 || outcome.status == 1) << outcome.status << " " << outcome.said.toStdString();
    for (const mode_t mode : modes)
        EXPECT_EQ(mode, 0640u);
}

// erase removes the named entries of DSDTFiles, links removed rather than
// followed, folders walked the same way; a link in place of DSDTFiles is refused.
TEST_F(PrivilegedHelper, ErasesNamedEntriesWithoutFollowingLinks)
{
    const QString files = path("Lumerant/DSDT/DSDTFiles");
    writeFile(files + "/dsdt.dsl", "source");
    writeFile(files + "/Importedforcompare/DSDT1/dsdt.dsl", "scratch");
    // Not among the names given to erase, so it has to survive.
    writeFile(files + "/AMLBackup/dsdt.aml", "backup");
    // Lies inside a folder that is erased with all its contents, so a walk that followed links
    // would reach the outside folder and delete from it.
    QFile::link(path("outside"), files + "/Importedforcompare/DSDT2");
    QFile::link(path("outside/precious"), files + "/link.aml");
    // The last name does not exist, and the run still has to succeed: an entry that is already
    // gone is no error.
    const Outcome outcome = run({"erase", files, "dsdt.dsl", "Importedforcompare", "link.aml", "gone"});
    EXPECT_EQ(outcome.status, 0) << outcome.said.toStdString();
    EXPECT_EQ(QDir(files).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList {"AMLBackup"});
    EXPECT_EQ(outside(), QStringList {"precious"});

    // The folder has to go first, as a link cannot be made over an existing name.
    QDir(files).removeRecursively();
    QFile::link(path("outside"), files);
    // The outside folder really has an entry of this name, so following the link would delete it.
    const Outcome linked = run({"erase", files, "precious"});
    EXPECT_EQ(linked.status, 1);
    EXPECT_EQ(linked.said, QStringLiteral("Stopped: ") + files + " is reached through a link.");
    EXPECT_EQ(outside(), QStringList {"precious"});
}

// tables lists the regular files directly in the folder with their sizes;
// table writes one of them on standard output, exactly as long as its header
// states, and nothing else.
TEST_F(PrivilegedHelper, ListsAndWritesTheTablesOfAFolder)
{
    const QString tables = path("tables");
    writeFile(tables + "/DSDT", acpiTable("the machine's dsdt"));
    // The header states 40 bytes, 36 of its own and 4 of text, while the file goes on for 17 more.
    // Listing and writing treat this difference in two ways.
    writeFile(tables + "/SSDT1", acpiTable("ssdt", 40) + "and bytes past it");
    writeFile(tables + "/dynamic/SSDT2", acpiTable("in a subfolder"));
    // A tab separates name and size in the listing, so a name that contains one would break its
    // line; the table is left out.
    writeFile(tables + "/TAB\tNAME", acpiTable("a name no line can carry"));
    QFile::link(tables + "/DSDT", tables + "/LINK");
    const Outcome listed = run({"tables", tables});
    EXPECT_EQ(listed.status, 0) << listed.said.toStdString();
    // The listing gives file sizes: 36 + 18 = 54 for DSDT, and 57 for SSDT1, not the 40 its header
    // states. The subfolder, the link and the name with a tab are missing from it.
    EXPECT_EQ(listed.out, QByteArray("DSDT\t54\nSSDT1\t57\n"));
    EXPECT_TRUE(listed.said.isEmpty());
    struct Case {
        const char *name;
        QByteArray table;
    };
    // For SSDT1 the 40 stated bytes are expected, without the 17 that follow them in the file.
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
    // The header states 36 + 100 = 136 bytes, of which the first 60 are kept.
    writeFile(tables + "/CUT", acpiTable(QByteArray(100, 'x')).left(60));
    // Read as a little-endian length, the bytes " is " would give 544,434,464. The expected line
    // nevertheless says that this is no ACPI table, not that it is too large or cut short.
    writeFile(tables + "/TEXT", "this is text, whose bytes 4 to 7 are no length");
    writeFile(tables + "/HUGE", acpiTable({}, (16 << 20) + 1));
    // Brings the file to the 16,777,217 bytes its header states, one more than 16 MiB. It is thus
    // not cut short, and only the limit can refuse it.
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
    // These lines are compared whole. An empty table name leaves two blanks after the colon, and a
    // name with a slash or dots is refused as a name, before it can lead to another folder.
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
        {{"table", "TEXT", tables}, "Stopped: TEXT is not an ACPI table."},
        {{"table", "DSDT", path("tableslink")}, "Stopped: " + path("tableslink") + " is reached through a link."},
        {{"tables", "relative"}, "Stopped: relative is not a full path."},
        {{"tables", tables}, firmwareOnly + ", not " + tables + ".", uid},
        {{"table", "DSDT", tables}, firmwareOnly + ", not " + tables + ".", uid},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const Outcome outcome = run(c.arguments, c.pkexecUid);
        EXPECT_EQ(outcome.status, 1);
        // Compared as std::string so that a mismatch prints as readable text.
        EXPECT_EQ(outcome.said.toStdString(), c.said.toStdString());
        // The refusal has to come before the first byte is written, or a reader of the output
        // could take part of a table for a whole one.
        EXPECT_TRUE(outcome.out.isEmpty());
    }
    // A missing table name and a surplus argument are both usage errors, not refusals.
    EXPECT_EQ(run({"table"}).status, 2);
    EXPECT_EQ(run({"tables", tables, "more"}).status, 2);
}

// Started by pkexec, the helper gives the firmware's own tables, as root reads them.
TEST_F(PrivilegedHelper, GivesTheFirmwaresTables)
{
    const QDir firmware(QStringLiteral("/sys/firmware/acpi/tables"));
    const QStringList names = firmware.entryList(QDir::Files | QDir::NoSymLinks | QDir::System, QDir::Name);
    // Listing the names does not prove that the files can be read, so the first one is opened as
    // well; a machine without tables, or a test without the rights, skips.
    if (names.isEmpty() || !QFile(firmware.filePath(names.first())).open(QIODevice::ReadOnly))
        GTEST_SKIP() << "this machine's firmware tables cannot be read here";
    // Built in the format of the helper's listing, in name order, from the sizes the file system
    // reports.
    QByteArray expected;
    for (const QString &name : names)
        expected
            += QFile::encodeName(name) + '\t' + QByteArray::number(QFileInfo(firmware.filePath(name)).size()) + '\n';
    const QString uid = QString::number(geteuid());
    // No folder is named, so the helper has to turn to the firmware's own, the one it may read for
    // another user.
    const Outcome listed = run({"tables"}, uid);
    EXPECT_EQ(listed.status, 0) << listed.said.toStdString();
    EXPECT_EQ(listed.out, expected);
    // Not every machine need have a table of this name; the first one listed serves just as well.
    const QString name = names.contains(QStringLiteral("DSDT")) ? QStringLiteral("DSDT") : names.first();
    const Outcome table = run({"table", name}, uid);
    EXPECT_EQ(table.status, 0) << table.said.toStdString();
    // The whole file is expected, which takes for granted that a firmware table is exactly as long
    // as its header states.
    EXPECT_EQ(table.out, readFile(firmware.filePath(name)));
}
