#include "platform/AuthorizationShell.h"
#include "platform/WorkingFolder.h"
#include "support/IsolatedHome.h"
#include "support/ScriptedDialogs.h"
#include "windows/editor/Window1.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using Button = DialogService::Button;

namespace {

void touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("x");
}

// A working folder whose path holds a blank and a quote, with files to erase,
// two backup folders (one in other letter case) and files beside DSDTFiles.
class Window1Erase : public ::testing::Test
{
protected:
    Window1Erase()
    {
        const QString data = QDir(home.path()).filePath(QStringLiteral("data dir's"));
        QDir().mkpath(data);
        qputenv("XDG_DATA_HOME", data.toLocal8Bit());
        files = WorkingFolder::file(QStringLiteral("DSDTFiles"));
        for (const char *name : {"dsdt.dsl", "dsdt.aml", "DSLBackup/dsdt.dsl", "amlbackup/dsdt.aml",
                                 "Importedforcompare/DSDT1/dsdt.dsl", ".hidden"})
            touch(files + QLatin1Char('/') + QLatin1String(name));
        for (const char *name : {"iasl", "dump.sh", "DraggedTEMP/t.aml"})
            touch(WorkingFolder::file(QLatin1String(name)));
    }

    QStringList left() const
    {
        return QDir(files).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    // Stands in for the password helper: records its argument vector, then
    // exits with `status` (126: the user dismissed the dialog).
    QString helper(int status)
    {
        const QString path = scripts.filePath(QStringLiteral("helper"));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("#!/bin/sh\nfor a; do printf '%s\\n' \"$a\"; done > \"" + scripts.filePath("argv").toLocal8Bit()
                   + "\"\nexit " + QByteArray::number(status) + "\n");
        file.close();
        file.setPermissions(file.permissions() | QFile::ExeOwner);
        return path;
    }

    QStringList recordedArguments() const
    {
        QFile file(scripts.filePath(QStringLiteral("argv")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    bool pollerStops(Window1 &window) const
    {
        return QTest::qWaitFor([&] { return !window.tmPoller->isActive(); }, 5000);
    }

    orvane::test::IsolatedHome home;
    orvane::test::ScriptedDialogs dialogs;
    QTemporaryDir scripts;
    QString files;
};

} // namespace

// Cancel starts nothing and still makes the four working folders.
TEST_F(Window1Erase, CancelStartsNothingAndMakesTheFolders)
{
    QDir(WorkingFolder::makerFolder()).removeRecursively();
    Window1 window;
    window.authSh->SetElevationHelper(helper(0));
    dialogs.buttons = {Button::Cancel};
    window._EditEraseFiles_Action();
    EXPECT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].message.message, QStringLiteral("Confirm current DSDT files erase."));
    EXPECT_FALSE(window.tmPoller->isActive());
    EXPECT_FALSE(window.authSh->IsLive());
    EXPECT_TRUE(recordedArguments().isEmpty());
    for (const char *folder : {"DSDTFiles", "DraggedTEMP"})
        EXPECT_TRUE(QFileInfo(WorkingFolder::file(QLatin1String(folder))).isDir()) << folder;
}

// Confirmed: one start of /bin/rm with -R and every entry but the backups,
// each path one argument, blank and quote as they are.
TEST_F(Window1Erase, ConfirmedErasePassesTheEntriesButTheBackups)
{
    Window1 window;
    window.authSh->SetElevationHelper(helper(0));
    window._EditEraseFiles_Action();
    ASSERT_TRUE(pollerStops(window));
    const QStringList expected = {
        QStringLiteral("/bin/rm"), QStringLiteral("-R"), files + QStringLiteral("/.hidden"),
        files + QStringLiteral("/Importedforcompare"), files + QStringLiteral("/dsdt.aml"),
        files + QStringLiteral("/dsdt.dsl"),
    };
    EXPECT_EQ(recordedArguments(), expected);
    EXPECT_TRUE(files.contains(QStringLiteral("data dir's")));
}

// Run for real: only the backups stay; nothing outside DSDTFiles is touched;
// the poller stops and the runner is idle again.
TEST_F(Window1Erase, RealEraseKeepsTheBackups)
{
    Window1 window;
    window.authSh->SetElevationHelper(QString());
    window._EditEraseFiles_Action();
    ASSERT_TRUE(pollerStops(window));
    EXPECT_FALSE(window.authSh->IsLive());
    EXPECT_EQ(left(), (QStringList{"DSLBackup", "amlbackup"}));
    EXPECT_FALSE(window.BevelButton7->isEnabled());
    for (const char *name : {"iasl", "dump.sh", "DraggedTEMP/t.aml", "DSDTFiles/DSLBackup/dsdt.dsl"})
        EXPECT_TRUE(QFile::exists(WorkingFolder::file(QLatin1String(name)))) << name;

    // Nothing but backups left: no command, the no-files dialog.
    dialogs.shown.clear();
    window._EditEraseFiles_Action();
    EXPECT_FALSE(window.tmPoller->isActive());
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("There are no files to erase.."));
}

// A dismissed password dialog erases nothing and stops the poller.
TEST_F(Window1Erase, DismissedPasswordErasesNothing)
{
    Window1 window;
    window.authSh->SetElevationHelper(helper(126));
    window._EditEraseFiles_Action();
    ASSERT_TRUE(pollerStops(window));
    EXPECT_EQ(left().size(), 6);
}
