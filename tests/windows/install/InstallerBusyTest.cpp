#include "InstallerFixture.h"

#include "windows/install/Installdsdt.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

using orvane::test::InstallerFixture;

// While the privileged chain runs, Install is disabled, the pointer over the
// window is busy and its foot says the work goes on; however the chain ends
// (installed, a failing step, rights refused, the password prompt dismissed),
// all of it comes back.
TEST_F(InstallerFixture, InstallShowsItIsBusyUntilTheChainEnds)
{
    const QString disk = QStringLiteral("My Disk");
    const QString go = scratch.filePath(QStringLiteral("go"));
    const struct {
        const char *what;
        QList<int> statuses;
        bool installed;
    } cases[] = {
        {"installed", {}, true},
        {"the copy fails", {4}, false},
        {"rights refused", {127}, false},
        {"prompt dismissed", {126}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(volume(disk)).removeRecursively();
        QDir().mkpath(volume(disk));
        QFile::remove(go);
        // A step that gets its rights waits until the test lets it go on.
        useRecordingHelper(c.statuses, true, "while [ ! -e '" + QFile::encodeName(go) + "' ]; do sleep 0.05; done\n");
        dialogs.shown.clear();

        Installdsdt &w = open();
        ASSERT_TRUE(choose(disk));
        EXPECT_TRUE(w.BevelButton1->isEnabled());
        EXPECT_FALSE(w.busyText->isVisible());
        w.BevelButton1->click();
        EXPECT_TRUE(w.isBusy());
        EXPECT_FALSE(w.BevelButton1->isEnabled());
        EXPECT_TRUE(w.busyText->isVisible());
        EXPECT_TRUE(w.busyBar->isVisible());
        EXPECT_EQ(w.centralWidget()->cursor().shape(), Qt::BusyCursor);
        if (c.installed) {
            QTest::qWait(300);
            EXPECT_TRUE(w.isBusy());
            EXPECT_FALSE(w.BevelButton1->isEnabled());
        }

        write(go, "");
        ASSERT_TRUE(waitForSteps());
        EXPECT_TRUE(w.BevelButton1->isEnabled());
        EXPECT_FALSE(w.busyText->isVisible());
        EXPECT_FALSE(w.busyBar->isVisible());
        EXPECT_EQ(w.centralWidget()->cursor().shape(), Qt::ArrowCursor);
        EXPECT_EQ(QFile::exists(volume(disk + QStringLiteral("/dsdt.aml"))), c.installed);
    }
}
