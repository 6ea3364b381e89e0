#include "platform/ProcessRunner.h"

#include "platform/RunProgressWindow.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <cstring>

#include <signal.h>
#include <unistd.h>

namespace {

bool waiting = false; // a run is waiting in its own event loop

// The program runs as the leader of a process group of its own, so a stop
// reaches what it started too (a wrapper script's compiler, say).
void signalGroup(pid_t group, int signal)
{
    if (group > 0)
        ::kill(-group, signal);
}

bool groupRuns(pid_t group)
{
    return group > 0 && ::kill(-group, 0) == 0;
}

// Waits for the program while the windows keep painting: the event loop runs,
// but user input (keys, clicks, window closes) waits in its queue, and the busy
// cursor shows, so no command or button can start while another's program runs.
// Past the progress delay a modal progress window takes over: input reaches it
// alone. A run started meanwhile (by a timer) waits plainly, so waits never nest.
// True when the user stopped the program.
bool waitForEnd(QProcess &process, pid_t group, const QString &what)
{
    const bool gui = qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr
                     && QThread::currentThread() == QCoreApplication::instance()->thread();
    if (!gui || waiting) {
        process.waitForFinished(-1);
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer patience;
    patience.setSingleShot(true);
    patience.setTimerType(Qt::PreciseTimer); // a coarse one may end the wait early
    QObject::connect(&patience, &QTimer::timeout, &loop, &QEventLoop::quit);
    patience.start(ProcessRunner::kProgressDelayMs);

    waiting = true;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    if (process.state() != QProcess::NotRunning)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    QGuiApplication::restoreOverrideCursor();

    bool stopped = false;
    if (process.state() != QProcess::NotRunning) {
        RunProgressWindow window(what, clock);
        QTimer grace;
        grace.setSingleShot(true);
        QObject::connect(&grace, &QTimer::timeout, &loop, [&] {
            signalGroup(group, SIGKILL);
            loop.quit();
        });
        QObject::connect(&window, &RunProgressWindow::stopRequested, &process, [&] {
            stopped = true;
            signalGroup(group, SIGTERM);
            grace.start(ProcessRunner::kStopGraceMs);
        });
        window.show();
        while (process.state() != QProcess::NotRunning)
            loop.exec();
        // The leader may end on the request before the programs it started:
        // they get the same grace, then are killed with it.
        if (stopped && groupRuns(group)) {
            QTimer look;
            QObject::connect(&look, &QTimer::timeout, &loop, [&] {
                if (!groupRuns(group))
                    loop.quit();
            });
            look.start(20);
            if (grace.isActive())
                loop.exec();
            if (groupRuns(group))
                signalGroup(group, SIGKILL);
        }
    }
    waiting = false;
    return stopped;
}

// "iasl -d dsdt.aml": the program and its arguments as a user knows them.
QString defaultName(const QString &program, const QStringList &arguments)
{
    QStringList words {QFileInfo(program).fileName()};
    for (const QString &argument : arguments)
        words.append(argument.contains(QLatin1Char('/')) ? QFileInfo(argument).fileName() : argument);
    return words.join(QLatin1Char(' '));
}

QString signalName(int number)
{
    if (const char *abbreviation = sigabbrev_np(number))
        return QStringLiteral("SIG") + QString::fromLatin1(abbreviation);
    return QString::fromLocal8Bit(strsignal(number));
}

// Names the program and where it was looked for, so a missing or broken tool
// can be told apart from one that ran and failed.
QByteArray notStartedReport(const QString &program, const QString &workingDirectory, const QString &reason)
{
    QString report;
    if (!QFileInfo(workingDirectory).isDir()) {
        report = QStringLiteral("Could not run %1: its folder %2 does not exist.").arg(program, workingDirectory);
    } else if (program.contains(QLatin1Char('/'))) {
        const QFileInfo file(QDir(workingDirectory).absoluteFilePath(program));
        const QString why = !file.exists()         ? QStringLiteral("there is no such file")
                            : !file.isFile()       ? QStringLiteral("it is not a file")
                            : !file.isExecutable() ? QStringLiteral("the file is not executable")
                                                   : reason;
        report = QStringLiteral("Could not run %1 at %2: %3.").arg(file.fileName(), file.absoluteFilePath(), why);
    } else {
        const QString found = QStandardPaths::findExecutable(program);
        report = found.isEmpty() ? QStringLiteral("Could not run %1: it is in none of the folders of PATH (%2).")
                                       .arg(program, qEnvironmentVariable("PATH"))
                                 : QStringLiteral("Could not run %1 at %2: %3.").arg(program, found, reason);
    }
    return report.toUtf8() + '\n';
}

} // namespace

ProcessResult ProcessRunner::run(const QString &program, const QStringList &arguments, const QString &workingDirectory,
    Channels channels, const QString &shownAs)
{
    QProcess process;
    process.setProcessChannelMode(channels == Channels::Merged ? QProcess::MergedChannels : QProcess::SeparateChannels);
    process.setWorkingDirectory(workingDirectory);
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    process.start(program, arguments, QIODevice::ReadOnly);

    ProcessResult result;
    QByteArray &report = channels == Channels::Merged ? result.output : result.errorOutput;
    if (!process.waitForStarted(-1)) {
        report = notStartedReport(program, workingDirectory, process.errorString());
        return result;
    }
    const pid_t group = static_cast<pid_t>(process.processId());
    result.stopped = waitForEnd(process, group, shownAs.isEmpty() ? defaultName(program, arguments) : shownAs);
    result.output = process.readAllStandardOutput();
    if (channels == Channels::Separate)
        result.errorOutput = process.readAllStandardError();

    const QString name = QFileInfo(program).fileName();
    const bool signalled = process.exitStatus() == QProcess::CrashExit;
    // On a crash the exit code is the number of the signal that ended the program.
    result.exitStatus = signalled ? ProcessResult::kSignalBase + process.exitCode() : process.exitCode();
    if (result.stopped) {
        if (result.exitStatus == 0)
            result.exitStatus = ProcessResult::kSignalBase + SIGTERM;
        report += (name + QStringLiteral(" was stopped.\n")).toUtf8();
    } else if (signalled) {
        report += QStringLiteral("%1 ended on signal %2 (%3).\n")
                      .arg(name)
                      .arg(process.exitCode())
                      .arg(signalName(process.exitCode()))
                      .toUtf8();
    }
    return result;
}
