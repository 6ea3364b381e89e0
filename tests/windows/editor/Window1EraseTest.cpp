#include "app/PrivilegedSteps.h"
#include "platform/AuthorizationShell.h"
#include "platform/WorkingFolder.h"
#include "support/IsolatedHome.h"
#include "support/ScriptedDialogs.h"
#include "support/TestFiles.h"
#include "windows/editor/Window1.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <unistd.h>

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
        fill();
    }

    void fill() const
    {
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

// Run for real: only the backups stay; nothing outside DSDTFiles is touched;
// the poller stops and the runner is idle again.
TEST_F(Window1Erase, RealEraseKeepsTheBackups)
{
    Window1 window;
    window.authSh->SetElevationHelper(QString());
    window._EditEraseFiles_Action();
    ASSERT_TRUE(pollerStops(window));
    EXPECT_FALSE(window.authSh->IsLive());
    EXPECT_EQ(left(), (QStringList {"DSLBackup", "amlbackup"}));
    EXPECT_FALSE(window.BevelButton7->isEnabled());
    for (const char *name : {"iasl", "dump.sh", "DraggedTEMP/t.aml", "DSDTFiles/DSLBackup/dsdt.dsl"})
        EXPECT_TRUE(QFile::exists(WorkingFolder::file(QLatin1String(name)))) << name;

    // Nothing but backups left: no command, the no-files dialog.
    dialogs.shown.clear();
    window._EditEraseFiles_Action();
    EXPECT_FALSE(window.tmPoller->isActive());
    EXPECT_EQ(dialogs.texts().last(), QStringLiteral("There are no files to erase.."));
}

// Links planted in the working folder: one in place of DSDTFiles or of the
// working folder itself is refused with its path named and nothing is erased;
// links among the entries, at the top or deep down, are removed, never followed.
TEST_F(Window1Erase, LinksAreRefusedOrRemovedButNeverFollowed)
{
    const QString outside = scripts.filePath(QStringLiteral("outside"));
    touch(outside + QStringLiteral("/precious"));
    touch(outside + QStringLiteral("/DSDTFiles/dsdt.dsl"));
    const QString working = WorkingFolder::path();
    struct Case {
        const char *what;
        QString linkAt; // replaced by a link to `target`
        QString target;
        QString refusedName; // empty: nothing refused
    };
    const QList<Case> cases = {
        {"DSDTFiles is a link", files, outside, files},
        {"the working folder is a link", working, outside, working},
        {"entries link out", files + QStringLiteral("/dsdt.dsl"), outside + QStringLiteral("/precious"), {}},
        {"a sub-folder links out", files + QStringLiteral("/Importedforcompare/DSDT1"), outside, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fill();
        const QString moved = c.linkAt + QStringLiteral(".real");
        QDir().rename(c.linkAt, moved);
        ASSERT_TRUE(QFile::link(c.target, c.linkAt));
        dialogs.shown.clear();
        Window1 window;
        window.authSh->SetElevationHelper(helper(0));
        window._EditEraseFiles_Action();
        EXPECT_FALSE(window.tmPoller->isActive());
        EXPECT_TRUE(recordedArguments().isEmpty());
        if (c.refusedName.isEmpty()) {
            EXPECT_EQ(dialogs.texts(), QStringList {QStringLiteral("Confirm current DSDT files erase.")});
            EXPECT_EQ(left(), (QStringList {"DSLBackup", "amlbackup"}));
        } else {
            EXPECT_EQ(dialogs.texts().value(1),
                QStringLiteral("Stopped: ") + c.refusedName + QStringLiteral(" is a link; nothing was erased."));
            QFile::remove(c.linkAt);
            QDir().rename(moved, c.linkAt);
            EXPECT_EQ(left().size(), 6);
        }
        EXPECT_EQ(
            QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), (QStringList {"DSDTFiles", "precious"}));
        EXPECT_TRUE(QFile::exists(outside + QStringLiteral("/DSDTFiles/dsdt.dsl")));
    }
}

namespace {

// An entry this user cannot remove: as root an immutable file inside it, else
// a folder without write rights. Undone when it goes.
class Unremovable
{
public:
    explicit Unremovable(const QString &folder) : m_folder(folder)
    {
        touch(folder + QStringLiteral("/kept"));
        m_immutable = geteuid() == 0;
        m_made = m_immutable ? QProcess::execute(
                                   QStringLiteral("chattr"), {QStringLiteral("+i"), folder + QStringLiteral("/kept")})
                                   == 0
                             : QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    }
    ~Unremovable()
    {
        if (m_immutable)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_folder + QStringLiteral("/kept")});
        else
            QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    bool made() const { return m_made; }

private:
    QString m_folder;
    bool m_immutable = false;
    bool m_made = false;
};

} // namespace

// Only the entry that cannot be removed without rights goes to the privileged
// helper, by name; everything else is gone at once. A dismissed password prompt
// is not said; rights refused otherwise are, with pkexec's words.
TEST_F(Window1Erase, OnlyWhatNeedsRightsGoesToTheHelper)
{
    const Unremovable locked(files + QStringLiteral("/locked"));
    if (!locked.made())
        GTEST_SKIP() << "no entry can be made unremovable here";
    struct Case {
        int status;
        QStringList said;
    };
    for (const Case &c :
        {Case {126, {}}, Case {127, {QStringLiteral("Administrator rights could not be obtained.")}}, Case {0, {}}}) {
        SCOPED_TRACE(c.status);
        QFile::remove(scripts.filePath(QStringLiteral("argv")));
        dialogs.shown.clear();
        Window1 window;
        window.authSh->SetElevationHelper(helper(c.status));
        window._EditEraseFiles_Action();
        ASSERT_TRUE(pollerStops(window));
        EXPECT_EQ(recordedArguments(),
            (QStringList {PrivilegedSteps::helperProgram(), QStringLiteral("erase"), files, QStringLiteral("locked")}));
        EXPECT_EQ(left(), (QStringList {"DSLBackup", "amlbackup", "locked"}));
        EXPECT_EQ(dialogs.texts().mid(1), c.said);
        touch(files + QStringLiteral("/dsdt.dsl"));
    }
}

// The helper walks no link, so it is given the working folder's real path:
// here the data folder is reached through a link, as a home may be.
TEST_F(Window1Erase, TheHelperIsGivenTheWorkingFoldersRealPath)
{
    const QString real = QFileInfo(QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME"))).canonicalFilePath();
    const QString linked = home.path() + QStringLiteral("/linked data");
    ASSERT_TRUE(QFile::link(real, linked));
    qputenv("XDG_DATA_HOME", linked.toLocal8Bit());
    const QString through = WorkingFolder::file(QStringLiteral("DSDTFiles"));
    ASSERT_TRUE(through.startsWith(linked));
    const Unremovable locked(through + QStringLiteral("/locked"));
    if (!locked.made())
        GTEST_SKIP() << "no entry can be made unremovable here";
    Window1 window;
    window.authSh->SetElevationHelper(helper(0));
    window._EditEraseFiles_Action();
    ASSERT_TRUE(pollerStops(window));
    EXPECT_EQ(recordedArguments(), (QStringList {PrivilegedSteps::helperProgram(), QStringLiteral("erase"),
                                       QFileInfo(files).canonicalFilePath(), QStringLiteral("locked")}));
}

// An erase confirmed while the last one's privileged step still runs is not
// dropped: once the step has ended it erases what is there by then, the
// user's own new table included, and the window's Install follows.
TEST_F(Window1Erase, AnEraseConfirmedWhileAStepRunsRunsOnceItEnds)
{
    const Unremovable locked(files + QStringLiteral("/locked"));
    if (!locked.made())
        GTEST_SKIP() << "no entry can be made unremovable here";
    const QString hold = scripts.filePath(QStringLiteral("hold"));
    touch(hold);
    // Stands in for the password helper: held until the test lets it go, then
    // counts its run and removes the entry as the privileged helper would.
    const QString path = scripts.filePath(QStringLiteral("helper"));
    QFile script(path);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // Its arguments: the helper program, "erase", DSDTFiles, then the entries.
    script.write("#!/bin/sh\nwhile [ -e '" + hold.toLocal8Bit() + "' ]; do sleep 0.02; done\necho run >> '"
                 + scripts.filePath(QStringLiteral("runs")).toLocal8Bit()
                 + "'\nchattr -i \"$3/$4/kept\" 2>/dev/null\nchmod u+w \"$3/$4\"\nrm -rf \"$3/$4\"\n");
    script.close();
    script.setPermissions(script.permissions() | QFile::ExeOwner);

    Window1 window;
    window.authSh->SetElevationHelper(path);
    window._EditEraseFiles_Action();
    ASSERT_TRUE(window.authSh->IsLive());
    touch(files + QStringLiteral("/dsdt.aml"));
    window.Event_EnableMenuItems();
    ASSERT_TRUE(window.BevelButton7->isEnabled());

    window._EditEraseFiles_Action();
    EXPECT_TRUE(QFile::exists(files + QStringLiteral("/dsdt.aml")));
    QFile::remove(hold);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window.BevelButton7->isEnabled(); }, 10000));
    EXPECT_FALSE(window.tmPoller->isActive());
    EXPECT_EQ(left(), (QStringList {"DSLBackup", "amlbackup"}));
    EXPECT_EQ(orvane::test::readFile(scripts.filePath(QStringLiteral("runs"))), QByteArray("run\n"));
    EXPECT_EQ(dialogs.texts(), (QStringList {QStringLiteral("Confirm current DSDT files erase."),
                                   QStringLiteral("Confirm current DSDT files erase.")}));
}
