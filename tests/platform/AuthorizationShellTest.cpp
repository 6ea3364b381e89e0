/*
 * Runs real child processes through AuthorizationShell, and checks the command-line splitting that
 * feeds it. A run advances by polling: Poll takes output and announces it with DataAvailable,
 * raises Completed once the program has ended, and ReadAll hands over the collected bytes. The
 * fixture clears the elevation helper so that programs start directly, and counts the signals;
 * tests about the helper put a script in its place. The last tests go through authorize, where a
 * QTimer does the polling.
 */
#include "platform/AuthorizationShell.h"
#include "platform/PrivilegedCommandLine.h"
#include "support/ProcessState.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>

namespace {

// Filled by the fixture's signal handlers. liveInCompleted keeps what IsLive said inside the
// Completed handler: the shell still counts as live there and is idle only once that Poll has
// returned.
struct Events {
    int dataAvailable = 0;
    int completed = 0;
    bool liveInCompleted = false;
};

// Polls as the owner's 10 ms timer would, until the program has ended.
bool pollToEnd(AuthorizationShell &shell)
{
    // At most 1000 rounds with 5 ms of sleep, so a program that hangs costs about five seconds and
    // gives false instead of blocking the test run.
    for (int i = 0; i < 1000 && shell.IsLive(); ++i) {
        shell.Poll();
        if (shell.IsLive())
            QThread::msleep(5);
    }
    return !shell.IsLive();
}

QString writeScript(const QTemporaryDir &dir, const QString &name, const QByteArray &body)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("#!/bin/sh\n" + body);
    // Closing flushes the text and must come before the script is started: Linux can refuse to
    // execute a file that is still open for writing.
    file.close();
    file.setPermissions(file.permissions() | QFile::ExeOwner);
    return path;
}

} // namespace

class AuthorizationShellTest : public ::testing::Test
{
protected:
    AuthorizationShellTest()
    {
        shell.SetElevationHelper(QString());
        // Connected without a receiver object, the handlers run directly inside the emitting call,
        // so the counts are settled by the time Poll returns.
        QObject::connect(&shell, &AuthorizationShell::DataAvailable, [this] { ++events.dataAvailable; });
        QObject::connect(&shell, &AuthorizationShell::Completed, [this] {
            ++events.completed;
            events.liveInCompleted = shell.IsLive();
        });
    }

    AuthorizationShell shell;
    Events events;
};

TEST_F(AuthorizationShellTest, CollectsOutputUntilTheProgramEnds)
{
    ASSERT_TRUE(shell.AuthorizeAndExecute(
        QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("echo one; echo two >&2")}));
    EXPECT_TRUE(shell.IsLive());
    ASSERT_TRUE(pollToEnd(shell));
    EXPECT_EQ(events.completed, 1);
    EXPECT_TRUE(events.liveInCompleted);
    EXPECT_EQ(shell.ExitStatus(), 0);
    EXPECT_FALSE(shell.Cancelled());

    // Output left uncollected is announced again by every Poll, until ReadAll takes it.
    const int announced = events.dataAvailable;
    // How many Polls the two lines take depends on timing, so the count is only bounded here and
    // then serves as the baseline for the exact checks below.
    EXPECT_GE(announced, 1);
    shell.Poll();
    EXPECT_EQ(events.dataAvailable, announced + 1);
    EXPECT_EQ(shell.ReadAll(), QByteArray("one\ntwo\n"));
    shell.Poll();
    EXPECT_EQ(events.dataAvailable, announced + 1);
    EXPECT_EQ(events.completed, 1);
}

TEST_F(AuthorizationShellTest, AProgramWithoutOutputOnlyCompletes)
{
    ASSERT_TRUE(shell.AuthorizeAndExecute(QStringLiteral("/bin/true"), {}));
    ASSERT_TRUE(pollToEnd(shell));
    EXPECT_EQ(events.dataAvailable, 0);
    EXPECT_EQ(events.completed, 1);
}

// A program that closes its output and runs on: the Poll that takes the last
// short block finds the end of the output but does not wait for the program;
// the first Poll after the program has ended raises Completed, with its status.
TEST_F(AuthorizationShellTest, APollNeverWaitsForTheProgramToEnd)
{
    QTemporaryDir dir;
    // These files set the order between script and test: the script writes `pid` first, creates
    // `closed` only after shutting its three streams, and leaves its loop once `release` exists.
    const QString pid = dir.filePath(QStringLiteral("pid"));
    const QString closed = dir.filePath(QStringLiteral("closed"));
    const QString release = dir.filePath(QStringLiteral("release"));
    // Runs on for up to 8 s after closing its output, unless released sooner.
    ASSERT_TRUE(shell.AuthorizeAndExecute(QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"), QStringLiteral("echo $$ > '%1'; printf short; exec >&- 2>&- <&-; : > '%2'; i=0; "
                                              "while [ ! -e '%3' ] && [ $i -lt 160 ]; do sleep 0.05; i=$((i+1)); "
                                              "done; exit 3")
                                   .arg(pid, closed, release)}));
    // Waiting for `closed` ensures that the one Poll below meets both the text and the end of the
    // output, which makes the exact counts possible.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(closed); }, 10000));
    shell.Poll();
    EXPECT_EQ(events.dataAvailable, 1);
    EXPECT_EQ(events.completed, 0);
    EXPECT_TRUE(shell.IsLive());
    EXPECT_EQ(shell.ReadAll(), QByteArray("short"));
    // Writing to a pipe or socket whose reader is gone raises SIGPIPE by default, which would end
    // the test process, so getting past this line is part of the test.
    shell.WriteLine("to a closed stream: dropped");

    // Opening creates the empty file, and the temporary closes it at once; its existence alone
    // releases the script.
    QFile(release).open(QIODevice::WriteOnly);
    QFile pidFile(pid);
    ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
    const QString child = QString::fromLatin1(pidFile.readAll().trimmed());
    // The child must have ended before the next Poll, since a single Poll is expected to bring
    // Completed and the status.
    ASSERT_TRUE(QTest::qWaitFor([&] { return orvane::test::processEnded(child); }, 10000));
    shell.Poll();
    EXPECT_EQ(events.completed, 1);
    EXPECT_TRUE(events.liveInCompleted);
    EXPECT_FALSE(shell.IsLive());
    EXPECT_EQ(shell.ExitStatus(), 3);
    EXPECT_EQ(events.dataAvailable, 1);
}

// A program that ends while a process it started still holds its output: the
// run completes with the program's output and status, without waiting for the
// process left behind.
TEST_F(AuthorizationShellTest, AProcessLeftHoldingTheOutputDoesNotKeepTheRunAlive)
{
    QTemporaryDir dir;
    const QString straggler = dir.filePath(QStringLiteral("straggler"));
    // The sleep inherits the output and holds it for 30 s, while pollToEnd gives up after about
    // five, so a shell that waited for the end of the output would fail here.
    ASSERT_TRUE(shell.AuthorizeAndExecute(QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"), QStringLiteral("sleep 30 & echo $! > '%1'; echo done; exit 3").arg(straggler)}));
    // The result is kept and checked only after the kill, because a failing ASSERT leaves the test
    // and the sleep would run on.
    const bool ended = pollToEnd(shell);
    QFile pidFile(straggler);
    if (pidFile.open(QIODevice::ReadOnly))
        ::kill(pidFile.readAll().trimmed().toInt(), SIGKILL);
    ASSERT_TRUE(ended);
    EXPECT_EQ(events.completed, 1);
    EXPECT_EQ(shell.ExitStatus(), 3);
    EXPECT_EQ(shell.ReadAll(), QByteArray("done\n"));
}

TEST_F(AuthorizationShellTest, TakesOutputInWholeBlocksWithoutLosingBytes)
{
    // Both runs use the same shell, so bytes left over from the first would show in the second as
    // 6024 instead of 5000.
    for (const int size : {1024, 5000}) {
        ASSERT_TRUE(shell.AuthorizeAndExecute(QStringLiteral("/usr/bin/head"),
            {QStringLiteral("-c"), QString::number(size), QStringLiteral("/dev/zero")}));
        ASSERT_TRUE(pollToEnd(shell));
        EXPECT_EQ(shell.ReadAll().size(), size);
    }
}

TEST_F(AuthorizationShellTest, WriteReachesTheProgramsInputOnlyWhileLive)
{
    // Text written while idle must not be saved up: head -n1 would then print this line instead of
    // "hello".
    shell.WriteLine("ignored while idle");
    ASSERT_TRUE(shell.AuthorizeAndExecute(QStringLiteral("/usr/bin/head"), {QStringLiteral("-n1")}));
    // WriteLine adds the newline itself. That is what lets head finish after one line, although
    // its input is still open.
    shell.WriteLine("hello");
    ASSERT_TRUE(pollToEnd(shell));
    EXPECT_EQ(shell.ReadAll(), QByteArray("hello\n"));
}

TEST_F(AuthorizationShellTest, FailedStartsChangeNoStateAndGiveTheErrorNumber)
{
    // A relative path is refused with the same number as a missing program.
    EXPECT_FALSE(shell.AuthorizeAndExecute(QStringLiteral("bin/true"), {}));
    EXPECT_EQ(shell.ErrorNumber(), ENOENT);
    EXPECT_FALSE(shell.AuthorizeAndExecute(QStringLiteral("/nonexistent/program"), {}));
    EXPECT_EQ(shell.ErrorNumber(), ENOENT);
    EXPECT_FALSE(shell.IsLive());
    shell.Poll();
    EXPECT_EQ(events.completed, 0);
}

TEST_F(AuthorizationShellTest, TheElevationHelperGetsEveryArgumentAsItsOwnEntry)
{
    QTemporaryDir dir;
    // Stands in for pkexec: prints its argument vector, one entry per line.
    shell.SetElevationHelper(writeScript(dir, QStringLiteral("helper"), "for a; do echo \"[$a]\"; done\n"));
    // The helper receives the program first and then its arguments. The space, the semicolon and
    // the quotes come back unchanged, so no shell has interpreted them on the way.
    ASSERT_TRUE(shell.AuthorizeAndExecute(
        QStringLiteral("/bin/mkdir"), {QStringLiteral("/tmp/Application Support/a;b"), QStringLiteral("'q'")}));
    ASSERT_TRUE(pollToEnd(shell));
    EXPECT_EQ(shell.ReadAll(), QByteArray("[/bin/mkdir]\n[/tmp/Application Support/a;b]\n['q']\n"));
    EXPECT_FALSE(shell.Cancelled());
}

// pkexec's 126 is a dismissed dialog, its 127 rights not obtained; a program
// started directly may end with either and it is only its status.
TEST_F(AuthorizationShellTest, TheHelpersStatusesTellACancelFromARefusal)
{
    QTemporaryDir dir;
    const struct {
        int status;
        bool helper;
        bool cancelled;
        bool refused;
    } cases[] = {{126, true, true, false}, {127, true, false, true}, {1, true, false, false},
        {126, false, false, false}, {127, false, false, false}};
    for (const auto &c : cases) {
        // One script plays either role: as the helper it ignores /bin/true and exits with the
        // status, otherwise it is the program itself. The same 126 is thus a cancel in one case
        // and a plain status in the other.
        const QString script
            = writeScript(dir, QStringLiteral("exit%1").arg(c.status), "exit " + QByteArray::number(c.status) + "\n");
        shell.SetElevationHelper(c.helper ? script : QString());
        ASSERT_TRUE(shell.AuthorizeAndExecute(c.helper ? QStringLiteral("/bin/true") : script, {}));
        ASSERT_TRUE(pollToEnd(shell));
        EXPECT_EQ(shell.Cancelled(), c.cancelled) << c.status << c.helper;
        EXPECT_EQ(shell.RightsRefused(), c.refused) << c.status << c.helper;
        EXPECT_EQ(shell.ExitStatus(), c.status);
    }
}

TEST(PrivilegedCommandLine, SplitsLikeTheShellWouldWithoutOne)
{
    using Args = QList<QByteArray>;
    // Quotes and backslashes are removed from the entries. Two spaces in a row give an empty
    // argument, so `a  b` becomes three entries, and a single quote inside a word is dropped, so
    // Joe's.aml becomes Joes.aml.
    const struct {
        QByteArray line;
        QByteArray program;
        Args arguments;
    } cases[] = {
        {"/bin/chmod -R 775 /Users/u/Library/Application\\ Support/Lumerant", "/bin/chmod",
            Args {"-R", "775", "/Users/u/Library/Application Support/Lumerant"}},
        {"/Volumes/My\\ Disk/tool -x", "/Volumes/My Disk/tool", Args {"-x"}},
        {"\"/Volumes/My Disk/tool\" -x", "/Volumes/My Disk/tool", Args {"-x"}},
        {"'/Volumes/My Disk/tool' -x", "/Volumes/My Disk/tool", Args {"-x"}},
        {"/bin/cp \"two words\" /tmp", "/bin/cp", Args {"two words", "/tmp"}},
        {"/bin/cp 'a b c' \"d e\"", "/bin/cp", Args {"a b c", "d e"}},
        {"/bin/rm Joe's.aml", "/bin/rm", Args {"Joes.aml"}},
        {"/bin/ls \"one\" two", "/bin/ls", Args {"one", "two"}},
        {"/bin/ls a  b", "/bin/ls", Args {"a", "", "b"}},
        {"/usr/bin/true", "/usr/bin/true", Args {}},
        {"\"/usr/bin/true\"", "/usr/bin/true", Args {}},
    };
    for (const auto &c : cases) {
        const PrivilegedCommandLine split = PrivilegedCommandLine::split(c.line);
        EXPECT_TRUE(split.hasFullPath()) << c.line.constData();
        EXPECT_EQ(split.program, c.program) << c.line.constData();
        EXPECT_EQ(split.arguments, c.arguments) << c.line.constData();
    }
}

TEST(PrivilegedCommandLine, AProgramWithoutItsFullPathRunsNothing)
{
    orvane::test::ScriptedDialogs dialogs;
    QTimer timer;
    AuthorizationShell shell;
    // A bare name, a quote that is never closed and an empty line: each must bring one dialog,
    // with neither the timer nor a program started.
    for (const QString &line : {QStringLiteral("mkdir /tmp/x"), QStringLiteral("\"/bin/mkdir /tmp/x"), QString()}) {
        authorize(timer, shell, line);
        EXPECT_FALSE(timer.isActive());
        EXPECT_FALSE(shell.IsLive());
    }
    ASSERT_EQ(dialogs.texts().size(), 3);
    EXPECT_EQ(dialogs.texts().at(0), QStringLiteral("You must use the full path for mkdir"));
}

TEST(PrivilegedCommandLine, AuthorizeStartsTheCommandWithTheTimerPolling)
{
    QTemporaryDir dir;
    QTimer timer;
    timer.setInterval(10);
    AuthorizationShell shell;
    shell.SetElevationHelper(QString());
    QObject::connect(&timer, &QTimer::timeout, &shell, &AuthorizationShell::Poll);
    // Completed is raised within a Poll that the timer itself triggered, and stopping the timer
    // there is what ends the wait below.
    QObject::connect(&shell, &AuthorizationShell::Completed, &timer, &QTimer::stop);

    QString escaped = dir.filePath(QStringLiteral("Application Support/Lumerant"));
    // Without the backslash the split would cut the path at its space, and mkdir would get two
    // folders to create.
    escaped.replace(QLatin1Char(' '), QStringLiteral("\\ "));
    authorize(timer, shell, QStringLiteral("/bin/mkdir -p ") + escaped);
    EXPECT_TRUE(timer.isActive());
    // qWait runs the event loop, which the timer needs to fire; the plain sleep in pollToEnd would
    // never deliver a timeout. The limit is 500 rounds of 10 ms, about five seconds.
    for (int i = 0; i < 500 && timer.isActive(); ++i)
        QTest::qWait(10);
    EXPECT_FALSE(timer.isActive());
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("Application Support/Lumerant"))).exists());
}

// The system's pkexec runs its program as root, so every start through it,
// the command-line splitting's included, refuses a program the user could
// change or replace: nothing starts.
TEST(PrivilegedCommandLine, NoStartThroughTheSystemsPkexecRunsAProgramTheUserCouldReplace)
{
    QTemporaryDir dir;
    // The script exists and is executable, so the refusal cannot come from a missing program; it
    // lies in a folder the user can write to.
    const QString program = writeScript(dir, QStringLiteral("orvane-privileged"), "exit 0\n");
    QTimer timer;
    AuthorizationShell shell;
    shell.SetElevationHelper(AuthorizationShell::SystemElevationHelper());
    EXPECT_FALSE(shell.AuthorizeAndExecute(program, {QStringLiteral("tables")}));
    EXPECT_TRUE(shell.ProgramReplaceable());
    EXPECT_EQ(shell.ErrorNumber(), EPERM);
    EXPECT_FALSE(shell.IsLive());

    // The same program again, now as a command line, to show that authorize meets the same refusal
    // as a direct start.
    authorize(timer, shell, program + QStringLiteral(" tables"));
    EXPECT_TRUE(shell.ProgramReplaceable());
    EXPECT_FALSE(shell.IsLive());
}
