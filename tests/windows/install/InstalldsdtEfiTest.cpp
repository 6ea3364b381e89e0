#include "InstallerFixture.h"

#include "windows/install/Installdsdt.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

using orvane::test::InstallerFixture;

namespace {

const QString kLeopardDisk2
    = QStringLiteral("   1:                        EFI                          200.0 Mi   disk2s1\n");
const QString kSnowDisk2
    = QStringLiteral("   1:                        EFI                         209.7 MB   disk2s1\n");
const QString kSnowHfsDisk3
    = QStringLiteral("   1:                  Apple_HFS EFI                     209.7 MB   disk3s1\n");
const QString kVersion10 = QStringLiteral("Darwin host 10.0.0 Darwin Kernel Version 10.0.0: Fri Jul 31 root i386\n");

QStringList rows(const QComboBox *popup)
{
    QStringList all;
    for (int i = 0; i < popup->count(); ++i)
        all.append(popup->itemText(i));
    return all;
}

} // namespace

// The disks with an EFI slice 1, by the system's line pattern: at opening,
// and after Refresh, which looks with one pattern only and enables nothing.
TEST_F(InstallerFixture, EfiDisksFollowTheSystemsLinePattern)
{
    const QStringList select = {QStringLiteral("Select...")};
    struct Case {
        const char *what;
        QString uname;
        QString list;
        QString listAfter; // the disk list at Refresh
        QStringList opened; // efimenu's rows after the window's selection row
        QStringList refreshed;
        bool enabled;
    };
    const QList<Case> cases = {
        {"Linux: the 200 MiB pattern", disks.uname, kLeopardDisk2 + kSnowDisk2, kLeopardDisk2, {"disk2"}, {"disk2"},
            true},
        {"version 10 with an HFS+ EFI", kVersion10, kSnowDisk2 + kLeopardDisk2 + kSnowHfsDisk3,
            kSnowDisk2 + kSnowHfsDisk3, {"disk2", "disk3"}, {"disk2"}, true},
        {"no efi anywhere", disks.uname, QStringLiteral("/dev/disk0\n   2: ext4 root 8.0 Gi disk0s2\n"), kLeopardDisk2,
            {}, {"disk2"}, false},
        {"efi in any case counts", disks.uname, QStringLiteral("an eFi word\n"), kLeopardDisk2, {}, {"disk2"}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        disks.uname = c.uname;
        disks.list = c.list;
        Installdsdt &w = open();
        EXPECT_EQ(w.uname->text(), c.uname);
        EXPECT_EQ(w.efiinfo->toPlainText(), c.list);
        EXPECT_EQ(w.efiinfo1->toPlainText(), QStringLiteral("   Device Identifier:        disk0s2\n"
                                                            "DiskX= system disk, sX= system partition on use "));
        EXPECT_EQ(rows(w.efimenu), select + c.opened);
        for (QWidget *control :
            {static_cast<QWidget *>(w.efimenu), static_cast<QWidget *>(w.mountefi), static_cast<QWidget *>(w.verefi)})
            EXPECT_EQ(control->isEnabled(), c.enabled) << control->objectName().toStdString();

        disks.list = c.listAfter;
        w.BevelButton3->click();
        EXPECT_EQ(w.efiinfo->toPlainText(), c.listAfter);
        EXPECT_EQ(rows(w.efimenu), select + c.refreshed);
        EXPECT_EQ(w.efimenu->currentIndex(), 0);
        EXPECT_EQ(w.efimenu->isEnabled(), c.enabled);
    }
}

// Refresh lists the volumes afresh and removes a stray .DS_Store file.
TEST_F(InstallerFixture, RefreshListsTheVolumesAgain)
{
    Installdsdt &w = open();
    QDir().mkpath(volume(QStringLiteral("Stick")));
    write(volume(QStringLiteral(".DS_Store")), "");
    EXPECT_EQ(rows(w.diskmenu), QStringList {QStringLiteral("Select...")});
    w.BevelButton3->click();
    EXPECT_EQ(rows(w.diskmenu), (QStringList {QStringLiteral("Select..."), QStringLiteral("Stick")}));
    EXPECT_FALSE(QFile::exists(volume(QStringLiteral(".DS_Store"))));
}

// Mount asks for a disk and for its format, then mounts partition 1 of the
// chosen disk at the volumes folder's EFI, where nothing runs and no device
// node or set-id program counts, and lists the volumes again.
TEST_F(InstallerFixture, MountAsksThenMountsPartitionOne)
{
    disks.list = kLeopardDisk2;
    useRecordingHelper({0});
    Installdsdt &w = open();
    w.mountefi->click();
    EXPECT_EQ(dialogs.texts(), QStringList {QStringLiteral("Select a disk")});

    w.efimenu->setCurrentIndex(1);
    dialogs.shown.clear();
    dialogs.buttons = {DialogService::Button::Cancel};
    w.mountefi->click();
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].message.message,
        QStringLiteral("EFI partition must be formatted as HFS+ before it can be mounted"));
    EXPECT_EQ(dialogs.shown[0].message.explanation, QStringLiteral("Is it?."));
    EXPECT_EQ(dialogs.shown[0].message.actionCaption, QStringLiteral("Ok"));
    EXPECT_EQ(dialogs.shown[0].message.icon, MessageDialogSpec::Icon::Caution);
    EXPECT_FALSE(QFile::exists(volume(QStringLiteral("EFI"))));

    w.mountefi->click();
    ASSERT_TRUE(waitForSteps());
    EXPECT_EQ(calls(),
        (QList<QStringList> {{QStringLiteral("/usr/bin/mount"), QStringLiteral("--mkdir"), QStringLiteral("-t"),
            QStringLiteral("hfsplus"), QStringLiteral("-o"), QStringLiteral("nosuid,nodev,noexec"),
            QStringLiteral("/dev/sdc1"), volume(QStringLiteral("EFI"))}}));
    EXPECT_EQ(rows(w.diskmenu), (QStringList {QStringLiteral("Select..."), QStringLiteral("EFI")}));
    EXPECT_EQ(dialogs.shown.size(), 2);
}

TEST_F(InstallerFixture, OpenRevealsTheMountedFolder)
{
    disks.list = kLeopardDisk2;
    Installdsdt &w = open();
    w.verefi->click();
    EXPECT_EQ(dialogs.texts(), QStringList {QStringLiteral("Mount the EFI partition first")});
    EXPECT_TRUE(desktop.revealed.isEmpty());
    QDir().mkpath(volume(QStringLiteral("EFI")));
    w.verefi->click();
    EXPECT_EQ(desktop.revealed, QStringList {volume(QStringLiteral("EFI"))});
}

// Unmount runs umount on the mount point; once it ended well an empty folder
// goes, one holding a file stays, and a failure is said and removes nothing.
TEST_F(InstallerFixture, UnmountRemovesOnlyAnEmptyMountPoint)
{
    struct Case {
        const char *what;
        int status;
        bool holdsFile;
        bool stays;
    };
    for (const Case &c : {Case {"empty", 0, false, false}, Case {"holding a file", 0, true, true},
             Case {"umount fails", 32, false, true}}) {
        SCOPED_TRACE(c.what);
        dialogs.shown.clear();
        QDir().mkpath(volume(QStringLiteral("EFI")));
        if (c.holdsFile)
            write(volume(QStringLiteral("EFI/boot")), "loader");
        useRecordingHelper({c.status});
        Installdsdt &w = open();
        w.BevelButton6_Action();
        ASSERT_TRUE(waitForSteps());
        EXPECT_EQ(calls(), (QList<QStringList> {{QStringLiteral("/usr/bin/umount"), QStringLiteral("-f"),
                               volume(QStringLiteral("EFI"))}}));
        EXPECT_EQ(QFile::exists(volume(QStringLiteral("EFI"))), c.stays);
        EXPECT_EQ(dialogs.texts().size(), c.status ? 1 : 0);
        QDir(volume(QStringLiteral("EFI"))).removeRecursively();
    }
}

// The window's own command-line runner: an escaped blank stays inside its
// argument, and the poller stops when the program has ended.
TEST_F(InstallerFixture, AuthorizeRunsTheCommandLineHeldInThecommand)
{
    useRecordingHelper({0});
    Installdsdt &w = open();
    w.thecommand->setText(QStringLiteral("/bin/cp /a\\ b /c"));
    w.authorize();
    EXPECT_TRUE(w.tmPoller->isActive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.tmPoller->isActive(); }, 10000));
    EXPECT_EQ(
        calls(), (QList<QStringList> {{QStringLiteral("/bin/cp"), QStringLiteral("/a b"), QStringLiteral("/c")}}));
}
