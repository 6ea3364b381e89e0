/*
 * Checks how the panel sets menu items and how its erase command treats the working files. Both
 * tests use DSDTFiles beneath an isolated home, where a helper creates empty files for the panel
 * to find. Menu states are read after an explicit updateMenus call, while the erase is followed
 * through the recorded dialogs, the poll timer and what is left on disk.
 */
#include "windows/panel/Floatingleft.h"
#include "app/Menubar1.h"
#include "platform/AuthorizationShell.h"
#include "support/IsolatedHome.h"
#include "support/ScriptedDialogs.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class MainPanel : public ::testing::Test
{
protected:
    QString working(const QString &relative) const
    {
        return QDir(home.dataHome()).filePath(QStringLiteral("Lumerant/DSDT/") + relative);
    }
    void touch(const QString &relative)
    {
        const QString path = working(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        // ASSERT_TRUE leaves by a plain return, so this helper has to return void; a failure ends
        // the helper, not the calling test.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    orvane::test::IsolatedHome home;
    orvane::test::ScriptedDialogs dialogs;
};

bool enabled(const char *name)
{
    return Menubar1::instance()->item(QLatin1String(name))->isEnabled();
}

} // namespace

// In front, the panel enables Erase Files, disables Select all, and enables
// Install exactly while DSDTFiles holds dsdt.aml.
TEST_F(MainPanel, EnablesEraseAndInstallDisablesSelectAll)
{
    Floatingleft panel;
    panel.show();
    panel.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    EXPECT_EQ(panel.centralWidget()->size(), QSize(182, 463));
    Menubar1::instance()->updateMenus();
    EXPECT_TRUE(enabled("EditEraseFiles"));
    EXPECT_FALSE(enabled("EditSelectAll"));
    EXPECT_FALSE(enabled("ToolsDSDTInstall"));
    touch(QStringLiteral("DSDTFiles/dsdt.aml"));
    // The file appeared after the previous pass, so the items are updated again before Install is
    // read.
    Menubar1::instance()->updateMenus();
    EXPECT_TRUE(enabled("ToolsDSDTInstall"));
}

// Erase Files: cancelled, nothing happens; with no DSDTFiles, the second
// caution and no privileged command; confirmed, DSDTFiles and its backups go
// and an empty DSDTFiles is made once the deletion has ended.
TEST_F(MainPanel, EraseFilesEmptiesDSDTFilesButKeepsTheBackups)
{
    Floatingleft panel;
    ASSERT_FALSE(panel.tmPoller->isActive());
    EXPECT_EQ(panel.tmPoller->interval(), 10);

    EXPECT_FALSE(panel._EditEraseFiles_Action());
    // With no answer queued the confirmation lets the command go on, so one call leaves two
    // messages.
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_EQ(dialogs.shown[0].message.message, QStringLiteral("Confirm current DSDT files erase."));
    EXPECT_EQ(dialogs.shown[0].message.explanation,
        QStringLiteral("All the files that you are currently working on will be erased,previously backed up "
                       "files won't be erased. "));
    EXPECT_EQ(dialogs.shown[1].message.message, QStringLiteral("There are no files to erase.."));
    EXPECT_TRUE(dialogs.shown[1].message.cancelCaption.isEmpty());
    EXPECT_FALSE(panel.tmPoller->isActive());

    touch(QStringLiteral("DSDTFiles/dsdt.dsl"));
    touch(QStringLiteral("DSDTFiles/DSLBackup/dsdt.dsl"));
    dialogs.buttons = {DialogService::Button::Cancel};
    panel._EditEraseFiles_Action();
    // An idle timer shows that the cancelled command started no deletion.
    EXPECT_FALSE(panel.tmPoller->isActive());
    EXPECT_TRUE(QFile::exists(working(QStringLiteral("DSDTFiles/dsdt.dsl"))));

    // The test runs the program directly, as it does for root.
    panel.authSh->SetElevationHelper(QString());
    panel._EditEraseFiles_Action();
    // qWaitFor keeps the event loop running, which the timer needs in order to fire; 10000 ms is
    // the limit.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel.tmPoller->isActive(); }, 10000));
    EXPECT_TRUE(QDir(working(QStringLiteral("DSDTFiles"))).exists());
    // The whole listing is compared, so dsdt.dsl must be gone and DSLBackup the single entry left.
    EXPECT_EQ(QDir(working(QStringLiteral("DSDTFiles"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        QStringList {QStringLiteral("DSLBackup")});
    EXPECT_TRUE(QFile::exists(working(QStringLiteral("DSDTFiles/DSLBackup/dsdt.dsl"))));
}
