#include "InstallerFixture.h"

#include "platform/AuthorizationShell.h"
#include "platform/WorkingFolder.h"
#include "windows/install/Installdsdt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTimer>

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
    EXPECT_EQ(rows, (QStringList{QStringLiteral("Select..."), QStringLiteral(".hidden"), QStringLiteral("apple"), kBob,
                                 kMyDisk, QStringLiteral("SELECT...")}));
    EXPECT_EQ(w.diskmenu->currentIndex(), 0);

    struct Case {
        QString volume;
        bool extra;
        bool darwin;
    };
    for (const Case &c : {Case{kMyDisk, true, true}, Case{QStringLiteral("apple"), true, false},
                          Case{kBob, false, false}, Case{QStringLiteral("SELECT..."), false, false}}) {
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
        QString parts;  // as said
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
            ASSERT_EQ(dialogs.shown.size(), 1);
            EXPECT_EQ(dialogs.shown[0].message.message,
                      QStringLiteral("The dsdt.aml file is going to be installed under ") + name + c.parts);
            EXPECT_EQ(dialogs.shown[0].message.explanation, QStringLiteral("Are you sure you want to continue?"));
            EXPECT_EQ(dialogs.shown[0].message.cancelCaption, QStringLiteral("Cancel"));
            const QString target = volume(name + c.folder + QStringLiteral("/dsdt.aml"));
            EXPECT_EQ(read(target), QByteArray("new table"));
            EXPECT_TRUE(w.Timer1->isActive());

            w.Timer1_Action();
            EXPECT_EQ(dialogs.texts().mid(1), QStringList{QStringLiteral("DSDT installed!")});
            EXPECT_FALSE(w.Timer1->isActive());
            EXPECT_FALSE(w.tmPoller->isActive());
            QFile::remove(target);
        }
    }
}

// A dsdt.aml in place is copied to dsdtbackup.aml, then removed, then
// replaced; each program gets each path whole, however the volume is named.
TEST_F(InstallerFixture, PreviousFileIsBackedUpFirst)
{
    const QString odd = QStringLiteral("Odd \\ \"q\" 'x' \x01 name");
    for (const QString &name : {kMyDisk, odd}) {
        write(volume(name + QStringLiteral("/Extra/dsdt.aml")), "old table");
        write(volume(name + QStringLiteral("/Extra/dsdtbackup.aml")), "older table");
    }
    Installdsdt &w = open();
    ASSERT_TRUE(choose(kMyDisk));
    w.CheckBox1->setChecked(true);
    w.BevelButton1->click();
    ASSERT_TRUE(waitForSteps());
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].message.message,
              QStringLiteral("A previous dsdt.aml file has been found under My Disk/Extra"));
    EXPECT_EQ(dialogs.shown[0].message.explanation,
              QStringLiteral("It will be renamed to dsdtbackup.aml and the new one will be copied on it´s place"));
    EXPECT_EQ(read(volume(kMyDisk + QStringLiteral("/Extra/dsdtbackup.aml"))), QByteArray("old table"));
    EXPECT_EQ(read(volume(kMyDisk + QStringLiteral("/Extra/dsdt.aml"))), QByteArray("new table"));

    useRecordingHelper({0, 0, 0});
    Installdsdt &v = open();
    ASSERT_TRUE(choose(odd));
    v.CheckBox1->setChecked(true);
    v.BevelButton1->click();
    ASSERT_TRUE(waitForSteps());
    const QString folder = volume(odd + QStringLiteral("/Extra"));
    const QString source = QFileInfo(working(QStringLiteral("DSDTFiles"))).canonicalFilePath() + QStringLiteral("/dsdt.aml");
    const QStringList copy = {QStringLiteral("/bin/cp"), QStringLiteral("-P"), QStringLiteral("--remove-destination")};
    EXPECT_EQ(calls(), (QList<QStringList>{
                           copy + QStringList{folder + QStringLiteral("/dsdt.aml"), folder + QStringLiteral("/dsdtbackup.aml")},
                           {QStringLiteral("/bin/rm"), folder + QStringLiteral("/dsdt.aml")},
                           copy + QStringList{source, folder + QStringLiteral("/dsdt.aml")},
                       }));
    EXPECT_TRUE(v.Timer1->isActive());
}

// Declined dialogs, a missing compiled file, a dismissed password prompt and
// failing programs: nothing later runs, the installed file stays, both
// timers stop, and only a failure is reported.
TEST_F(InstallerFixture, AnInstallationThatEndsEarlyLeavesTheVolumeAlone)
{
    struct Case {
        const char *what;
        bool previous;
        QList<Button> answers;
        QList<int> statuses;
        bool removeSource;
        int steps;
        QString report; // the start of the message box, or empty: none
    };
    const QList<Case> cases = {
        {"cancel the install dialog", false, {Button::Cancel}, {}, false, 0, {}},
        {"cancel the backup dialog", true, {Button::Cancel}, {}, false, 0, {}},
        {"no compiled file", true, {}, {}, true, 0, {}},
        {"prompt dismissed at the backup", true, {}, {126}, false, 1, {}},
        {"removal fails", true, {}, {0, 1}, false, 2, QStringLiteral("/bin/rm ended with status 1:\nhelper output 2")},
        {"copy fails", false, {}, {4}, false, 1, QStringLiteral("/bin/cp ended with status 4:\nhelper output 1")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(volume(kMyDisk)).removeRecursively();
        QFile::remove(scratch.filePath(QStringLiteral("calls")));
        if (c.previous)
            write(volume(kMyDisk + QStringLiteral("/dsdt.aml")), "old table");
        else
            QDir().mkpath(volume(kMyDisk));
        write(working(QStringLiteral("DSDTFiles/dsdt.aml")), "new table");
        if (c.removeSource)
            QFile::remove(working(QStringLiteral("DSDTFiles/dsdt.aml")));
        useRecordingHelper(c.statuses);
        dialogs.shown.clear();
        dialogs.buttons = c.answers;

        Installdsdt &w = open();
        ASSERT_TRUE(choose(kMyDisk));
        w.BevelButton1->click();
        ASSERT_TRUE(waitForSteps());
        EXPECT_EQ(calls().size(), c.steps);
        QStringList boxes;
        for (const auto &shown : dialogs.shown)
            if (shown.kind == orvane::test::ShownDialog::Kind::MessageBox)
                boxes.append(shown.text);
        EXPECT_EQ(boxes, c.report.isEmpty() ? QStringList() : QStringList{c.report});
        EXPECT_EQ(read(volume(kMyDisk + QStringLiteral("/dsdt.aml"))),
                  c.previous ? QByteArray("old table") : QByteArray("<missing>"));
        EXPECT_FALSE(w.Timer1->isActive());
        EXPECT_FALSE(w.tmPoller->isActive());
    }

    // A helper that cannot be started is said too.
    helper = scratch.filePath(QStringLiteral("no such helper"));
    dialogs.shown.clear();
    Installdsdt &w = open();
    ASSERT_TRUE(choose(kMyDisk));
    w.BevelButton1->click();
    ASSERT_TRUE(waitForSteps());
    ASSERT_EQ(dialogs.texts().size(), 2);
    EXPECT_TRUE(dialogs.texts()[1].startsWith(QStringLiteral("/bin/cp could not be started")));
    EXPECT_FALSE(w.Timer1->isActive());
}

// Root never acts through a link or outside the chosen volume: each case is
// refused with its path named, before any program starts.
TEST_F(InstallerFixture, LinksAndForeignFoldersAreRefused)
{
    write(scratch.filePath(QStringLiteral("outside/dsdt.aml")), "precious");
    struct Case {
        const char *what;
        std::function<void()> arrange;
        bool extra;
        QString named;
    };
    const QString root = volume(kMyDisk);
    const QList<Case> cases = {
        {"dsdt.aml links out",
         [&] { QFile::link(scratch.filePath(QStringLiteral("outside/dsdt.aml")), root + QStringLiteral("/dsdt.aml")); },
         false, root + QStringLiteral("/dsdt.aml")},
        {"Extra links out",
         [&] { QFile::link(scratch.filePath(QStringLiteral("outside")), root + QStringLiteral("/Extra")); }, true,
         root + QStringLiteral("/Extra")},
        {"dsdt.aml is a folder", [&] { QDir().mkpath(root + QStringLiteral("/dsdt.aml")); }, false,
         root + QStringLiteral("/dsdt.aml")},
        {"dsdtbackup.aml links out",
         [&] {
             write(root + QStringLiteral("/dsdt.aml"), "old table");
             QFile::link(scratch.filePath(QStringLiteral("outside/dsdt.aml")), root + QStringLiteral("/dsdtbackup.aml"));
         },
         false, root + QStringLiteral("/dsdtbackup.aml")},
    };
    useRecordingHelper({});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(root).removeRecursively();
        QDir().mkpath(root);
        c.arrange();
        dialogs.shown.clear();
        Installdsdt &w = open();
        ASSERT_TRUE(choose(kMyDisk));
        w.CheckBox1->setChecked(c.extra);
        w.BevelButton1->click();
        ASSERT_TRUE(waitForSteps());
        ASSERT_EQ(dialogs.texts().size(), 2);
        EXPECT_TRUE(dialogs.texts()[1].contains(c.named)) << dialogs.texts()[1].toStdString();
        EXPECT_TRUE(calls().isEmpty());
        EXPECT_FALSE(w.Timer1->isActive());
    }
    EXPECT_EQ(read(scratch.filePath(QStringLiteral("outside/dsdt.aml"))), QByteArray("precious"));
    EXPECT_EQ(QDir(scratch.filePath(QStringLiteral("outside"))).entryList(QDir::Files), QStringList{"dsdt.aml"});
}
