#include "InstallerFixture.h"

#include "app/PrivilegedSteps.h"
#include "platform/AcpiTableFile.h"
#include "platform/AuthorizationShell.h"
#include "platform/WorkingFolder.h"
#include "support/Iasl.h"
#include "support/TestFiles.h"
#include "windows/install/Installdsdt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTimer>

#include <unistd.h>

using orvane::test::acpiTable;
using orvane::test::InstallerFixture;
using Button = DialogService::Button;

namespace {

const QString kMyDisk = QStringLiteral("My Disk");
const QString kBob = QStringLiteral("Bob's \"USB\"");

} // namespace

// Every entry of the volumes folder, hidden ones too, sorted without regard to
// case; the boxes follow the volume's folders whatever their case.
TEST_F(InstallerFixture, VolumesAreListedAndTheBoxesFollowTheirFolders)
{
    QDir().mkpath(volume(kMyDisk + QStringLiteral("/extra")));
    QDir().mkpath(volume(kMyDisk + QStringLiteral("/Darwin")));
    QDir().mkpath(volume(QStringLiteral("apple/Extra")));
    QDir().mkpath(volume(kBob));
    QDir().mkpath(volume(QStringLiteral(".hidden")));
    QDir().mkpath(volume(QStringLiteral("SELECT...")));
    Installdsdt &w = open();
    QStringList rows;
    for (int i = 0; i < w.diskmenu->count(); ++i)
        rows.append(w.diskmenu->itemText(i));
    EXPECT_EQ(rows, (QStringList {QStringLiteral("Select..."), QStringLiteral(".hidden"), QStringLiteral("apple"), kBob,
                        kMyDisk, QStringLiteral("SELECT...")}));
    EXPECT_EQ(w.diskmenu->currentIndex(), 0);

    struct Case {
        QString volume;
        bool extra;
        bool darwin;
    };
    for (const Case &c : {Case {kMyDisk, true, true}, Case {QStringLiteral("apple"), true, false},
             Case {kBob, false, false}, Case {QStringLiteral("SELECT..."), false, false}}) {
        SCOPED_TRACE(c.volume.toStdString());
        ASSERT_TRUE(choose(c.volume));
        EXPECT_EQ(w.CheckBox1->isEnabled(), c.extra);
        EXPECT_EQ(w.CheckBox2->isEnabled(), c.darwin);
    }

    // A volume named "Select..." in another case is no volume.
    w.BevelButton1->click();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].message.message, QStringLiteral("You have to select a partition to install on "));
    EXPECT_EQ(dialogs.shown[0].message.cancelCaption, QString());
    EXPECT_EQ(dialogs.shown[0].message.actionCaption, QStringLiteral("Ok"));
    EXPECT_FALSE(w.Timer1->isActive());
}

// Into the root, Extra, darwin and darwin inside Extra of two volumes, the
// folders found in any case: confirmed, copied with the source's bytes, and
// said once.
TEST_F(InstallerFixture, InstallsIntoTheChosenFolder)
{
    struct Case {
        bool extra;
        bool darwin;
        QString parts; // as said
        QString folder; // as on disk
    };
    const QList<Case> cases = {
        {false, false, QString(), QString()},
        {true, false, QStringLiteral("/Extra"), QStringLiteral("/extra")},
        {false, true, QStringLiteral("/darwin"), QStringLiteral("/Darwin")},
        {true, true, QStringLiteral("/Extra/darwin"), QStringLiteral("/extra/DARWIN")},
    };
    for (const QString &name : {kMyDisk, kBob}) {
        QDir().mkpath(volume(name + QStringLiteral("/extra/DARWIN")));
        QDir().mkpath(volume(name + QStringLiteral("/Darwin")));
    }
    Installdsdt &w = open();
    for (const QString &name : {kMyDisk, kBob}) {
        for (const Case &c : cases) {
            SCOPED_TRACE((name + c.parts).toStdString());
            dialogs.shown.clear();
            ASSERT_TRUE(choose(name));
            w.CheckBox1->setChecked(c.extra);
            w.CheckBox2->setChecked(c.darwin);
            w.BevelButton1->click();
            ASSERT_TRUE(waitForSteps());
            ASSERT_GE(dialogs.shown.size(), 1);
            EXPECT_EQ(dialogs.shown[0].message.message,
                QStringLiteral("The dsdt.aml file is going to be installed under ") + name + c.parts);
            EXPECT_EQ(dialogs.shown[0].message.explanation, QStringLiteral("Are you sure you want to continue?"));
            EXPECT_EQ(dialogs.shown[0].message.cancelCaption, QStringLiteral("Cancel"));
            const QString target = volume(name + c.folder + QStringLiteral("/dsdt.aml"));
            EXPECT_EQ(read(target), acpiTable("new table"));
            // The check of the installed file may have run already while the copy ran.
            if (w.Timer1->isActive())
                w.Timer1_Action();
            EXPECT_EQ(dialogs.texts().mid(1), QStringList {QStringLiteral("DSDT installed!")});
            EXPECT_FALSE(w.Timer1->isActive());
            EXPECT_FALSE(w.tmPoller->isActive());
            QFile::remove(target);
        }
    }
}

// A dsdt.aml in place is backed up, then replaced, by the helper's two steps;
// no backup is ever overwritten: three installs over the original table keep
// it and each installed table under the next free numbered name.
TEST_F(InstallerFixture, EachInstallKeepsEveryEarlierTable)
{
    write(volume(kMyDisk + QStringLiteral("/Extra/dsdt.aml")), "original");
    Installdsdt &w = open();
    ASSERT_TRUE(choose(kMyDisk));
    w.CheckBox1->setChecked(true);
    for (const QByteArray table : {"first", "second", "third"}) {
        SCOPED_TRACE(table.constData());
        write(working(QStringLiteral("DSDTFiles/dsdt.aml")), acpiTable(table));
        dialogs.shown.clear();
        w.BevelButton1->click();
        ASSERT_TRUE(waitForSteps());
        // The check of the installed file may have run already while the steps ran.
        if (w.Timer1->isActive())
            w.Timer1_Action();
        ASSERT_EQ(dialogs.texts(),
            (QStringList {QStringLiteral("A previous dsdt.aml file has been found under My Disk/Extra"),
                QStringLiteral("DSDT installed!")}));
        EXPECT_EQ(dialogs.shown[0].message.explanation,
            QStringLiteral("It will be renamed to dsdtbackup.aml and the new one will be copied on it´s place"));
        EXPECT_EQ(read(volume(kMyDisk + QStringLiteral("/Extra/dsdt.aml"))), acpiTable(table));
    }
    const QDir extra(volume(kMyDisk + QStringLiteral("/Extra")));
    EXPECT_EQ(extra.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
        (QStringList {"dsdt.aml", "dsdtbackup-1.aml", "dsdtbackup-2.aml", "dsdtbackup.aml"}));
    EXPECT_EQ(read(extra.filePath("dsdtbackup-1.aml")), QByteArray("original"));
    EXPECT_EQ(read(extra.filePath("dsdtbackup-2.aml")), acpiTable("first"));
    EXPECT_EQ(read(extra.filePath("dsdtbackup.aml")), acpiTable("second"));
}

// pkexec at its fixed path starts the bundle's helper with a verb and whole
// paths, however the volume is named.
TEST_F(InstallerFixture, TheHelperGetsAVerbAndWholePaths)
{
    EXPECT_EQ(AuthorizationShell().ElevationHelper(), geteuid() == 0 ? QString() : QStringLiteral("/usr/bin/pkexec"));
    const QString odd = QStringLiteral("Odd \\ \"q\" 'x' \x01 name");
    write(volume(odd + QStringLiteral("/Extra/dsdt.aml")), "old table");
    useRecordingHelper({0, 0, 0}, true);
    Installdsdt &w = open();
    ASSERT_TRUE(choose(odd));
    w.CheckBox1->setChecked(true);
    w.BevelButton1->click();
    ASSERT_TRUE(waitForSteps());
    const QString root = volume(odd);
    const QString program = PrivilegedSteps::helperProgram();
    const QString source
        = QFileInfo(working(QStringLiteral("DSDTFiles"))).canonicalFilePath() + QStringLiteral("/dsdt.aml");
    EXPECT_EQ(calls(), (QList<QStringList> {
                           {program, QStringLiteral("backup"), root, QStringLiteral("Extra")},
                           {program, QStringLiteral("copy"), root, QStringLiteral("Extra"), source},
                       }));
    EXPECT_EQ(read(root + QStringLiteral("/Extra/dsdtbackup.aml")), QByteArray("old table"));
    EXPECT_EQ(read(root + QStringLiteral("/Extra/dsdt.aml")), acpiTable("new table"));
    // The check of the installed file may have run already while the steps ran.
    EXPECT_TRUE(w.Timer1->isActive() || dialogs.texts().contains(QStringLiteral("DSDT installed!")));
}

// Declined dialogs, a missing compiled file, a dismissed password prompt, rights
// not obtained and failing steps: nothing later runs, the installed file stays
// byte for byte, both timers stop; a dismissed prompt is not said, a failure
// is, with the step it ended at and where the installed table is, and rights
// not obtained are said with pkexec's own words.
TEST_F(InstallerFixture, AnInstallationThatEndsEarlyLeavesTheVolumeAlone)
{
    const QString installed = volume(kMyDisk + QStringLiteral("/dsdt.aml"));
    const QString unchanged = QStringLiteral("The installed table is unchanged: ") + installed;
    const QString backedUp
        = unchanged + QStringLiteral("; its backup is ") + volume(kMyDisk) + QStringLiteral("/dsdtbackup.aml.");
    const QString nothing = QStringLiteral("Nothing was installed.");
    const QString rights = QStringLiteral("Administrator rights could not be obtained.");
    const QString atCopy = QStringLiteral("Installing stopped at the copy of the new table: ");
    const QString atCopyEnded = QStringLiteral("Installing stopped at the copy of the new table. ");
    const QString atBackupEnded = QStringLiteral("Installing stopped at the backup of the installed table. ");
    struct Case {
        const char *what;
        bool previous;
        QList<Button> answers;
        QList<int> statuses;
        bool removeSource;
        int steps;
        QString report; // the text of the message box or caution dialog, or empty: none
        QString explanation;
    };
    const QList<Case> cases = {
        {"cancel the install dialog", false, {Button::Cancel}, {}, false, 0, {}, {}},
        {"cancel the backup dialog", true, {Button::Cancel}, {}, false, 0, {}, {}},
        {"no compiled file", true, {}, {}, true, 0, {}, {}},
        {"prompt dismissed at the backup", true, {}, {126}, false, 1, {}, {}},
        {"prompt dismissed at the copy", true, {}, {0, 126}, false, 2, {}, {}},
        {"no agent at the backup", true, {}, {127}, false, 1, rights,
            QStringLiteral("helper output 1\n") + atBackupEnded + unchanged + QLatin1Char('.')},
        {"a password refused at the copy", true, {}, {0, 127}, false, 2, rights,
            QStringLiteral("helper output 2\n") + atCopyEnded + backedUp},
        {"no agent at the copy", false, {}, {127}, false, 1, rights,
            QStringLiteral("helper output 1\n") + atCopyEnded + nothing},
        {"the backup fails", true, {}, {1}, false, 1,
            QStringLiteral("Installing stopped at the backup of the installed table: helper output 1\n") + unchanged
                + QLatin1Char('.'),
            {}},
        {"the copy fails after the backup", true, {}, {0, 1}, false, 2,
            atCopy + QStringLiteral("helper output 2\n") + backedUp, {}},
        {"the copy fails", false, {}, {4}, false, 1, atCopy + QStringLiteral("helper output 1\n") + nothing, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(volume(kMyDisk)).removeRecursively();
        if (c.previous)
            write(installed, "old table");
        else
            QDir().mkpath(volume(kMyDisk));
        write(working(QStringLiteral("DSDTFiles/dsdt.aml")), acpiTable("new table"));
        if (c.removeSource)
            QFile::remove(working(QStringLiteral("DSDTFiles/dsdt.aml")));
        useRecordingHelper(c.statuses, true);
        dialogs.shown.clear();
        dialogs.buttons = c.answers;

        Installdsdt &w = open();
        ASSERT_TRUE(choose(kMyDisk));
        w.BevelButton1->click();
        ASSERT_TRUE(waitForSteps());
        EXPECT_EQ(calls().size(), c.steps);
        const QStringList said = dialogs.texts().mid(c.removeSource ? 0 : 1);
        EXPECT_EQ(said, c.report.isEmpty() ? QStringList() : QStringList {c.report});
        if (!c.explanation.isEmpty()) {
            EXPECT_EQ(dialogs.shown.last().message.explanation, c.explanation);
            EXPECT_EQ(dialogs.shown.last().message.icon, MessageDialogSpec::Icon::Caution);
        }
        EXPECT_EQ(read(installed), c.previous ? QByteArray("old table") : QByteArray("<missing>"));
        EXPECT_FALSE(w.Timer1->isActive());
        EXPECT_FALSE(w.tmPoller->isActive());
    }

    // A pkexec that is not there is named as such.
    helper = scratch.filePath(QStringLiteral("no such pkexec"));
    dialogs.shown.clear();
    Installdsdt &w = open();
    ASSERT_TRUE(choose(kMyDisk));
    w.BevelButton1->click();
    ASSERT_TRUE(waitForSteps());
    ASSERT_EQ(dialogs.texts(), (QStringList {dialogs.texts().value(0), rights}));
    EXPECT_EQ(
        dialogs.shown.last().message.explanation,
        helper + QStringLiteral(" is missing: install pkexec.\n") + atCopyEnded + nothing);
    EXPECT_FALSE(w.Timer1->isActive());
}

// What the helper itself refuses after the backup ran, the copy of a table
// damaged while the password was asked for, leaves the installed table as it
// was, byte for byte, and says so.
TEST_F(InstallerFixture, ACopyTheHelperRefusesLeavesTheInstalledTableAsItWas)
{
    const QString installed = volume(kMyDisk + QStringLiteral("/Extra/dsdt.aml"));
    const QByteArray old = acpiTable(QByteArray(3000, 'o'));
    write(installed, old);
    const QString source = working(QStringLiteral("DSDTFiles/dsdt.aml"));
    const QByteArray table = acpiTable("new table");
    write(source, table);
    // The stand-in damages the compiled table before each program it runs.
    useRecordingHelper({}, true, "truncate -s 20 '" + QFile::encodeName(source) + "'\n");
    Installdsdt &w = open();
    ASSERT_TRUE(choose(kMyDisk));
    w.CheckBox1->setChecked(true);
    w.BevelButton1->click();
    ASSERT_TRUE(waitForSteps());
    EXPECT_EQ(calls().size(), 2);
    EXPECT_EQ(read(installed), old);
    EXPECT_EQ(read(volume(kMyDisk + QStringLiteral("/Extra/dsdtbackup.aml"))), old);
    const QString real = QFileInfo(working(QStringLiteral("DSDTFiles"))).canonicalFilePath() + "/dsdt.aml";
    ASSERT_EQ(dialogs.texts().size(), 2);
    EXPECT_EQ(dialogs.texts()[1], QStringLiteral("Installing stopped at the copy of the new table: Stopped: ") + real
                                      + QStringLiteral(" is cut short: its header states 45 bytes, it holds 20.\n"
                                                       "The installed table is unchanged: ")
                                      + installed + QStringLiteral("; its backup is ")
                                      + volume(kMyDisk + QStringLiteral("/Extra/dsdtbackup.aml.")));
    EXPECT_FALSE(w.Timer1->isActive());
}

// The compiled table is judged before any dialog, by the rule of the compile:
// whole tables back to back, at most 16 MiB. What is wrong is said and nothing
// else happens; a source of two definition blocks compiled by iasl goes whole.
TEST_F(InstallerFixture, TheCompiledTableIsJudgedBeforeAnyDialog)
{
    const QString source = working(QStringLiteral("DSDTFiles/dsdt.aml"));
    const QByteArray two = acpiTable("first") + acpiTable("second");
    struct Case {
        const char *what;
        QByteArray bytes;
        QString fault;
    };
    const QList<Case> cases = {
        {"empty", QByteArray(), QStringLiteral("the file is empty.")},
        {"not a table", QByteArray(26, '/'), QStringLiteral("the file is not an ACPI table (26 bytes).")},
        {"cut short", two.left(60),
            QStringLiteral("the file is cut short: its table 2, at byte 41, states 42 bytes, "
                           "19 are left.")},
        {"bytes past the tables", two + "\n", QStringLiteral("the file holds 1 bytes past its last whole table.")},
    };
    QDir().mkpath(volume(kMyDisk));
    useRecordingHelper({}, true);
    Installdsdt &w = open();
    ASSERT_TRUE(choose(kMyDisk));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        write(source, c.bytes);
        dialogs.shown.clear();
        w.BevelButton1->click();
        ASSERT_TRUE(waitForSteps());
        const QString files = QFileInfo(working(QStringLiteral("DSDTFiles"))).canonicalFilePath();
        EXPECT_EQ(dialogs.texts(), QStringList {QStringLiteral("Can´t install ") + files + "/dsdt.aml: " + c.fault});
        EXPECT_TRUE(calls().isEmpty());
        EXPECT_FALSE(w.Timer1->isActive());
    }

    const QByteArray asl
        = "DefinitionBlock (\"\", \"DSDT\", 2, \"LUMRNT\", \"FIRST\", 0x1)\n{\n    Name (AAAA, One)\n}\n"
          "DefinitionBlock (\"\", \"SSDT\", 2, \"LUMRNT\", \"SECOND\", 0x1)\n{\n    Name (BBBB, 0x02)\n}\n";
    const QString compiled = orvane::test::compileAsl(scratch.path(), QStringLiteral("two"), asl);
    ASSERT_FALSE(compiled.isEmpty());
    const QByteArray tables = read(compiled);
    QFile::remove(source);
    ASSERT_TRUE(QFile::copy(compiled, source));
    dialogs.shown.clear();
    w.BevelButton1->click();
    ASSERT_TRUE(waitForSteps());
    ASSERT_LT(qsizetype(AcpiTableFile::statedLength(tables).value_or(0)), tables.size()) << "two tables";
    EXPECT_EQ(read(volume(kMyDisk + QStringLiteral("/dsdt.aml"))), tables);
    EXPECT_EQ(calls().size(), 1);
}

// Root never acts through a link or outside the chosen volume, whether the link
// was there when Install was pressed or put in place while the password was
// asked for: the helper refuses with the path named, and the outside folder
// keeps its content.
TEST_F(InstallerFixture, LinksAndForeignFoldersAreRefused)
{
    write(scratch.filePath(QStringLiteral("outside/precious.aml")), "precious");
    const QString outside = scratch.filePath(QStringLiteral("outside"));
    const QString root = volume(kMyDisk);
    struct Case {
        const char *what;
        std::function<void()> arrange;
        QByteArray swap; // shell lines the pkexec stand-in runs before the helper
        bool extra;
        QString named;
    };
    const QByteArray quotedRoot = "'" + QFile::encodeName(root) + "'";
    const QByteArray quotedOutside = "'" + QFile::encodeName(outside) + "'";
    const QList<Case> cases = {
        {"dsdt.aml links out",
            [&] { QFile::link(outside + QStringLiteral("/precious.aml"), root + QStringLiteral("/dsdt.aml")); }, {},
            false, root + QStringLiteral("/dsdt.aml")},
        {"Extra links out", [&] { QFile::link(outside, root + QStringLiteral("/Extra")); }, {}, true,
            root + QStringLiteral("/Extra")},
        {"dsdt.aml is a folder", [&] { QDir().mkpath(root + QStringLiteral("/dsdt.aml")); }, {}, false,
            root + QStringLiteral("/dsdt.aml")},
        {"dsdt.aml swapped for a link during the prompt",
            [&] { write(root + QStringLiteral("/dsdt.aml"), "old table"); },
            "rm " + quotedRoot + "/dsdt.aml && ln -s " + quotedOutside + "/precious.aml " + quotedRoot + "/dsdt.aml\n",
            false, root + QStringLiteral("/dsdt.aml")},
        {"Extra swapped for a link during the prompt", [&] { QDir().mkpath(root + QStringLiteral("/Extra")); },
            "mv " + quotedRoot + "/Extra " + quotedRoot + "/Extra.real && ln -s " + quotedOutside + " " + quotedRoot
                + "/Extra\n",
            true, root + QStringLiteral("/Extra")},
        {"the volume swapped for a link during the prompt", [] {},
            "mv " + quotedRoot + " " + quotedRoot + ".real && ln -s " + quotedOutside + " " + quotedRoot + "\n", false,
            root},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(root);
        QDir(root).removeRecursively();
        QDir(root + QStringLiteral(".real")).removeRecursively();
        QDir().mkpath(root);
        c.arrange();
        useRecordingHelper({}, true, c.swap);
        dialogs.shown.clear();
        Installdsdt &w = open();
        ASSERT_TRUE(choose(kMyDisk));
        w.CheckBox1->setChecked(c.extra);
        w.BevelButton1->click();
        ASSERT_TRUE(waitForSteps());
        ASSERT_EQ(dialogs.texts().size(), 2);
        EXPECT_TRUE(dialogs.texts()[1].startsWith(QStringLiteral("Installing stopped at the ")))
            << dialogs.texts()[1].toStdString();
        EXPECT_TRUE(dialogs.texts()[1].contains(QStringLiteral(": Stopped: ") + c.named + QLatin1Char(' ')))
            << dialogs.texts()[1].toStdString();
        EXPECT_EQ(calls().size(), 1);
        EXPECT_FALSE(w.Timer1->isActive());
        EXPECT_EQ(read(outside + QStringLiteral("/precious.aml")), QByteArray("precious"));
        EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList {"precious.aml"});
    }
    QFile::remove(root);
}

// The unprivileged side sees the volume and the compiled table as the helper
// does, never through a link: a link in place of Extra or Darwin leaves its box
// off, a table reached through a link is not "installed", and a link in place
// of the compiled table or of DSDTFiles is named before any password is asked.
TEST_F(InstallerFixture, LinksNeitherOfferAFolderNorPassForATable)
{
    write(scratch.filePath(QStringLiteral("outside/dsdt.aml")), "outside table");
    const QString outside = scratch.filePath(QStringLiteral("outside"));
    const QString root = volume(kMyDisk);
    QDir().mkpath(root);
    ASSERT_TRUE(QFile::link(outside, root + QStringLiteral("/Extra")));
    ASSERT_TRUE(QFile::link(outside, root + QStringLiteral("/Darwin")));
    Installdsdt &w = open();
    ASSERT_TRUE(choose(kMyDisk));
    EXPECT_FALSE(w.CheckBox1->isEnabled());
    EXPECT_FALSE(w.CheckBox2->isEnabled());
    w.CheckBox1->setChecked(true);
    w.Timer1->start();
    w.Timer1_Action();
    EXPECT_TRUE(w.Timer1->isActive());
    EXPECT_TRUE(dialogs.texts().isEmpty());
    w.Timer1->stop();
    w.CheckBox1->setChecked(false);

    const QString files = working(QStringLiteral("DSDTFiles"));
    struct Case {
        const char *what;
        std::function<void()> arrange;
        QString said;
    };
    const QList<Case> cases = {
        {"the compiled table links out",
            [&] {
                QFile::remove(files + QStringLiteral("/dsdt.aml"));
                QFile::link(outside + QStringLiteral("/dsdt.aml"), files + QStringLiteral("/dsdt.aml"));
            },
            QStringLiteral("Can´t read the file ") + files + QStringLiteral("/dsdt.aml: Not a regular file")},
        {"DSDTFiles links out",
            [&] {
                QDir(files).removeRecursively();
                QFile::link(outside, files);
            },
            QStringLiteral("Can´t read the file ") + files + QStringLiteral("/dsdt.aml: ") + files
                + QStringLiteral(" is a link, not a folder")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        useRecordingHelper({}, true);
        dialogs.shown.clear();
        Installdsdt &again = open();
        ASSERT_TRUE(choose(kMyDisk));
        again.BevelButton1->click();
        ASSERT_TRUE(waitForSteps());
        EXPECT_EQ(dialogs.texts(), QStringList {c.said});
        EXPECT_TRUE(calls().isEmpty());
        EXPECT_FALSE(QFileInfo::exists(root + QStringLiteral("/dsdt.aml")));
        EXPECT_EQ(read(outside + QStringLiteral("/dsdt.aml")), QByteArray("outside table"));
        EXPECT_EQ(
            QDir(outside).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList {"dsdt.aml"});
    }
}
