/*
 * Runs real programs through ProcessRunner and checks what comes back: exit status, output on
 * merged or separate channels, and the lines the runner adds when a program cannot start, dies on
 * a signal or is stopped. A run blocks its caller but still lets timers and paints through, and
 * the later tests rely on this to act while a program is running. Those tests also check that the
 * busy cursor and the progress window are gone once the run returns.
 */
#include "platform/ProcessRunner.h"
#include "platform/RunProgressWindow.h"
#include "support/ProcessState.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <csignal>

TEST(ProcessRunner, ArgumentsReachTheProgramUninterpreted)
{
    QTemporaryDir dir;
    const QString hostile = QStringLiteral("a b;touch PWNED $(touch PWNED2) 'q'");
    // printf repeats its format for each argument left over, so the text and the empty argument
    // each end in a bar. The second bar proves that the empty argument was passed on and not
    // dropped.
    const ProcessResult result = ProcessRunner::run(
        QStringLiteral("/usr/bin/printf"), {QStringLiteral("%s|"), hostile, QStringLiteral("")}, dir.path());
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.output, hostile.toUtf8() + "||");
    // Had a shell read the argument, its touch commands would have left files in the working
    // folder.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST(ProcessRunner, MergesStandardErrorAndKeepsTheExitStatus)
{
    QTemporaryDir dir;
    // One script covers three things: pwd shows the working folder, echo writes to standard error,
    // and 3 is a status that no failure to start would explain.
    const QStringList script = {QStringLiteral("-c"), QStringLiteral("pwd; echo oops >&2; exit 3")};
    const ProcessResult merged = ProcessRunner::run(QStringLiteral("/bin/sh"), script, dir.path());
    EXPECT_EQ(merged.exitStatus, 3);
    EXPECT_FALSE(merged.succeeded());
    // Links in the temporary folder's path are resolved first, so the comparison is with its real
    // location.
    EXPECT_EQ(merged.output, QFileInfo(dir.path()).canonicalFilePath().toUtf8() + "\noops\n");

    const ProcessResult apart
        = ProcessRunner::run(QStringLiteral("/bin/sh"), script, dir.path(), ProcessRunner::Channels::Separate);
    EXPECT_EQ(apart.errorOutput, QByteArray("oops\n"));
    EXPECT_FALSE(apart.output.contains("oops"));
}

TEST(ProcessRunner, AProgramThatCannotStartIsNamedWithWhereItWasLookedFor)
{
    QTemporaryDir dir;
    // Created without execute permission, so that the file is there but cannot be run.
    QFile plain(dir.filePath(QStringLiteral("iasl")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString missing = dir.filePath(QStringLiteral("missing/iasl"));
    // A program given with a path is reported with that path and the reason; a bare name is
    // reported with the PATH that was searched.
    const struct {
        QString program;
        QString report;
    } cases[] = {
        {missing, QStringLiteral("Could not run iasl at ") + missing + QStringLiteral(": there is no such file.\n")},
        {plain.fileName(), QStringLiteral("Could not run iasl at ") + plain.fileName()
                               + QStringLiteral(": the file is not executable.\n")},
        {QStringLiteral("no-such-tool-xyz"), QStringLiteral("Could not run no-such-tool-xyz: it is in none of the "
                                                            "folders of PATH (")
                                                 + qEnvironmentVariable("PATH") + QStringLiteral(").\n")},
    };
    // The report goes where the program's own errors would have gone: into the output when merged,
    // into the error output when separate.
    for (const auto &c : cases) {
        const ProcessResult merged = ProcessRunner::run(c.program, {}, dir.path());
        EXPECT_EQ(merged.exitStatus, ProcessResult::kNotStarted);
        EXPECT_EQ(QString::fromUtf8(merged.output), c.report);
        const ProcessResult apart = ProcessRunner::run(c.program, {}, dir.path(), ProcessRunner::Channels::Separate);
        EXPECT_EQ(QString::fromUtf8(apart.errorOutput), c.report);
    }
}

namespace {

// Counts its paints; once armed, the first paint lets the waiting program end.
class PaintWitness : public QWidget
{
public:
    // Path of the file to create on the next paint; empty while not armed.
    QString flag;
    Qt::CursorShape cursorWhilePainting = Qt::ArrowCursor;

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (flag.isEmpty())
            return;
        if (const QCursor *cursor = QGuiApplication::overrideCursor())
            cursorWhilePainting = cursor->shape();
        // Opening for writing is enough to create the file, and the temporary object closes it at
        // once. The waiting program only tests that it exists.
        QFile(flag).open(QIODevice::WriteOnly);
        // Disarms the window, so later paints cannot overwrite the recorded cursor.
        flag.clear();
    }
};

} // namespace

TEST(ProcessRunner, WindowsKeepPaintingUnderTheBusyCursorWhileAProgramRuns)
{
    QTemporaryDir dir;
    PaintWitness window;
    window.resize(200, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // The program ends as soon as the window has painted during the run (or
    // gives up after about ten seconds when it cannot).
    window.flag = dir.filePath(QStringLiteral("painted"));
    bool queuedRanInsideNestedRun = false;
    ProcessResult nested;
    // A zero timer fires only when events are next handled, which is during the wait of the run
    // started below.
    QTimer::singleShot(0, &window, [&] {
        // A run started from inside another's wait waits plainly: nothing else runs meanwhile.
        bool queued = false;
        QMetaObject::invokeMethod(
            &window, [&queued] { queued = true; }, Qt::QueuedConnection);
        nested = ProcessRunner::run(QStringLiteral("/bin/true"), {}, dir.path());
        queuedRanInsideNestedRun = queued;
        // Requests the paint that creates the file and so lets the outer program end.
        window.update();
    });
    // The shell looks for "painted" in its working folder, the same file the window creates. It
    // exits with 1 after 1000 rounds, so a status of 0 means the paint came during the run.
    const ProcessResult result = ProcessRunner::run(QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"), QStringLiteral("i=0; while [ ! -e painted ]; do i=$((i+1)); [ $i -gt 1000 ] && exit 1; "
                                              "sleep 0.01; done")},
        dir.path());

    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(window.cursorWhilePainting, Qt::WaitCursor);
    EXPECT_EQ(nested.exitStatus, 0);
    EXPECT_FALSE(queuedRanInsideNestedRun);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(ProcessRunner, AProgramEndedByASignalIsNamedWithTheSignal)
{
    QTemporaryDir dir;
    // A death by signal is reported as 128 plus the signal number, as shells do: 137 for KILL and
    // 139 for SEGV.
    const struct {
        const char *signal;
        int status;
        QByteArray line;
    } cases[] = {
        {"KILL", 128 + 9, "sh ended on signal 9 (SIGKILL).\n"},
        {"SEGV", 128 + 11, "sh ended on signal 11 (SIGSEGV).\n"},
    };
    for (const auto &c : cases) {
        // $$ is the shell's own pid, so the program that was started is the one that dies.
        const QStringList script {
            QStringLiteral("-c"), QStringLiteral("echo started; kill -%1 $$").arg(QLatin1String(c.signal))};
        const ProcessResult merged = ProcessRunner::run(QStringLiteral("/bin/sh"), script, dir.path());
        EXPECT_EQ(merged.exitStatus, c.status) << c.signal;
        EXPECT_EQ(merged.output, "started\n" + c.line);
        // Only a run ended by the user counts as stopped, not one that died by itself.
        EXPECT_FALSE(merged.stopped);
        const ProcessResult apart
            = ProcessRunner::run(QStringLiteral("/bin/sh"), script, dir.path(), ProcessRunner::Channels::Separate);
        EXPECT_EQ(apart.output, QByteArray("started\n"));
        EXPECT_EQ(apart.errorOutput, c.line);
    }
}

namespace {

// Finds the progress window among the visible top-level widgets, or returns null. The tests have
// no other handle on it, because the runner creates it during the run.
RunProgressWindow *progressWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *window = qobject_cast<RunProgressWindow *>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

} // namespace

// A stand-in for iasl that runs until it is ended: the progress window shows
// what runs and counts, is the only window that takes input, and its Stop or
// Escape ends the program: at once when it heeds the terminate request, after
// the grace when only a kill ends it. A wrapper's own program (its pid in
// `child`) ends with it, even one that ignores the terminate request.
TEST(ProcessRunner, ALongRunCanBeStoppedFromItsProgressWindow)
{
    QTemporaryDir dir;
    const QString iasl = dir.filePath(QStringLiteral("iasl"));
    // With exec, sleep takes over the shell's pid and gets the signal itself. An ignored TERM
    // stays ignored across exec, so the third script lasts until the kill and ends with 137
    // instead of 143. In the last two the shell waits for a background sleep; the status is the
    // shell's, even where that sleep ignores TERM.
    const struct {
        const char *how;
        QByteArray script;
        int status;
    } cases[] = {
        {"Stop", "#!/bin/sh\necho disassembling\nexec sleep 60\n", 128 + SIGTERM},
        {"Escape", "#!/bin/sh\necho disassembling\nexec sleep 60\n", 128 + SIGTERM},
        {"Stop", "#!/bin/sh\ntrap '' TERM\necho disassembling\nexec sleep 60\n", 128 + SIGKILL},
        {"Stop", "#!/bin/sh\necho disassembling\nsleep 60 &\necho $! > child\nwait\n", 128 + SIGTERM},
        {"Stop", "#!/bin/sh\necho disassembling\n(trap '' TERM; exec sleep 60) &\necho $! > child\nwait\n",
            128 + SIGTERM},
    };
    for (const auto &c : cases) {
        QFile::remove(iasl);
        QFile file(iasl);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.script);
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        QString shownName, shownSeconds;
        bool modal = false;
        QTimer watch;
        // The run below blocks this function, so the timer plays the user from inside its wait.
        // Ticks without an enabled Stop button do nothing, so the recorded texts come from a tick
        // that also pressed.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            RunProgressWindow *window = progressWindow();
            if (!window || !window->stopButton()->isEnabled())
                return;
            shownName = window->findChild<QLabel *>(QStringLiteral("what"))->text();
            shownSeconds = window->secondsText();
            modal = QApplication::activeModalWidget() == window && window->windowModality() == Qt::ApplicationModal;
            if (qstrcmp(c.how, "Escape") == 0)
                QTest::keyClick(window, Qt::Key_Escape);
            else
                window->stopButton()->click();
        });
        watch.start(50);
        QElapsedTimer clock;
        clock.start();
        const ProcessResult result
            = ProcessRunner::run(iasl, {QStringLiteral("-d"), QStringLiteral("./dsdt.aml")}, dir.path());
        watch.stop();

        // Well under the script's 60 seconds of sleep, so a pass means the run was cut short.
        EXPECT_LT(clock.elapsed(), 30000) << c.how;
        // The title drops the program's folder and the leading "./" of the argument.
        EXPECT_EQ(shownName, QStringLiteral("iasl -d dsdt.aml"));
        // Shown after about a second, counting whole seconds.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^([1-9][0-9]*) seconds?$")).match(shownSeconds).hasMatch())
            << shownSeconds.toStdString();
        EXPECT_TRUE(modal);
        EXPECT_TRUE(result.stopped);
        EXPECT_EQ(result.exitStatus, c.status) << c.how;
        // A stopped run gets this line in place of the one that names the signal.
        EXPECT_EQ(result.output, QByteArray("disassembling\niasl was stopped.\n"));
        EXPECT_EQ(progressWindow(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        QFile child(dir.filePath(QStringLiteral("child")));
        // Only the two wrapper scripts write this file; for the others there is nothing to open.
        if (child.open(QIODevice::ReadOnly)) {
            // Signalled by now; a killed process takes a moment to be gone.
            const QString pid = QString::fromLatin1(child.readAll().trimmed());
            EXPECT_TRUE(QTest::qWaitFor([&] { return orvane::test::processEnded(pid); }, 5000)) << c.script.constData();
            // Removed so that the next case cannot read an old pid.
            child.remove();
        }
    }
}
