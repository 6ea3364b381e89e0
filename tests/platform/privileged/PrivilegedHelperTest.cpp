#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using orvane::test::readFile;
using orvane::test::writeFile;

namespace {

struct Outcome {
    int status = -1;
    QString said;
};

// The helper run directly as a program, as pkexec would start it.
class PrivilegedHelper : public ::testing::Test
{
protected:
    PrivilegedHelper()
    {
        writeFile(path("Volume/Extra/dsdt.aml"), "installed");
        writeFile(path("source.aml"), "new table");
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
        helper.setProcessChannelMode(QProcess::MergedChannels);
        helper.start(QStringLiteral(ORVANE_RESOURCES_DIR "/orvane-privileged"), arguments);
        if (!helper.waitForFinished(10000)) {
            helper.kill();
            helper.waitForFinished();
            return {};
        }
        return {helper.exitCode(), QString::fromLocal8Bit(helper.readAll()).trimmed()};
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
    QFile::link(path("outside"), path("Volume/Linked"));
    QFile::link(path("Volume"), path("VolumeLink"));
    QDir().mkpath(path("Volume/LinkTable"));
    QFile::link(path("outside/precious"), path("Volume/LinkTable/dsdt.aml"));
    QDir().mkpath(path("DSDTFiles"));
    ASSERT_EQ(mkfifo(QFile::encodeName(path("fifo")).constData(), 0600), 0);
    struct Case {
        const char *what;
        QStringList arguments;
        QString said; // the start of the line
        QString pkexecUid = {};
    };
    const QString uid = QString::number(geteuid());
    const QList<Case> cases = {
        {"a volume reached through a link", {"copy", path("VolumeLink"), "Extra", path("source.aml")},
            QStringLiteral("Stopped: ") + path("VolumeLink") + " is not a volume folder"},
        {"a folder that is a link", {"copy", volume, "Linked", path("source.aml")},
            QStringLiteral("Stopped: ") + volume + "/Linked is a link."},
        {"a folder above the volume", {"copy", volume, "Extra/../..", path("source.aml")},
            QStringLiteral("Stopped: ") + volume + "/Extra/.. is not inside the volume"},
        {"a folder on another device", {"copy", "/", "proc", path("source.aml")},
            QStringLiteral("Stopped: /proc is not inside the volume /.")},
        {"a volume that is no mount point, for pkexec", {"copy", volume, "Extra", path("source.aml")},
            QStringLiteral("Stopped: ") + volume + " is not a mounted volume.", uid},
        {"a table already there", {"copy", volume, "Extra", path("source.aml")},
            QStringLiteral("Stopped: ") + volume + "/Extra/dsdt.aml is there already"},
        {"a source that is a FIFO", {"copy", volume, ".", path("fifo")},
            QStringLiteral("Stopped: ") + path("fifo") + " is a link or not a regular file"},
        {"a relative source", {"copy", volume, ".", "source.aml"},
            QStringLiteral("Stopped: source.aml is not a full path.")},
        {"removal without the backup", {"remove", volume, "Extra"},
            QStringLiteral("Stopped: ") + volume + "/Extra/dsdtbackup.aml does not hold a copy"},
        {"a backup of a link", {"backup", volume, "LinkTable"},
            QStringLiteral("Stopped: ") + volume + "/LinkTable/dsdt.aml is a link or not a regular file."},
        {"a backup folder to erase", {"erase", path("DSDTFiles"), "amlbackup"},
            QStringLiteral("Stopped: amlbackup is not an entry")},
        {"a path to erase", {"erase", path("DSDTFiles"), "../outside"},
            QStringLiteral("Stopped: ../outside is not an entry")},
        {"not a DSDTFiles folder", {"erase", path("outside"), "precious"},
            QStringLiteral("Stopped: ") + path("outside") + " is not a DSDTFiles folder."},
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
    EXPECT_EQ(readFile(extra.filePath("dsdt.aml")), QByteArray("new table"));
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
