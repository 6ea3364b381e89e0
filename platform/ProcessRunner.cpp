#include "platform/ProcessRunner.h"

#include <QCursor>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

namespace {

bool waiting = false;  // a run is waiting in its own event loop

// Waits for the program while the windows keep painting: the event loop runs,
// but user input (keys, clicks, window closes) waits in its queue until the
// program has ended, and the busy cursor shows, so no command or button can
// start while another's program runs. A run started meanwhile (by a timer)
// waits plainly, so waits never nest.
void waitForEnd(QProcess &process)
{
    const bool gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr
        && QThread::currentThread() == QCoreApplication::instance()->thread();
    if (!gui || waiting) {
        process.waitForFinished(-1);
        return;
    }
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    waiting = true;
    if (process.state() != QProcess::NotRunning)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    waiting = false;
    QGuiApplication::restoreOverrideCursor();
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
        const QString why = !file.exists()        ? QStringLiteral("there is no such file")
                            : !file.isFile()      ? QStringLiteral("it is not a file")
                            : !file.isExecutable() ? QStringLiteral("the file is not executable")
                                                   : reason;
        report = QStringLiteral("Could not run %1 at %2: %3.").arg(file.fileName(), file.absoluteFilePath(), why);
    } else {
        const QString found = QStandardPaths::findExecutable(program);
        report = found.isEmpty()
            ? QStringLiteral("Could not run %1: it is in none of the folders of PATH (%2).")
                  .arg(program, qEnvironmentVariable("PATH"))
            : QStringLiteral("Could not run %1 at %2: %3.").arg(program, found, reason);
    }
    return report.toUtf8() + '\n';
}

} // namespace

ProcessResult ProcessRunner::run(const QString &program, const QStringList &arguments,
                                 const QString &workingDirectory, Channels channels)
{
    QProcess process;
    process.setProcessChannelMode(channels == Channels::Merged ? QProcess::MergedChannels
                                                               : QProcess::SeparateChannels);
    process.setWorkingDirectory(workingDirectory);
    process.start(program, arguments, QIODevice::ReadOnly);

    ProcessResult result;
    if (!process.waitForStarted(-1)) {
        QByteArray &report = channels == Channels::Merged ? result.output : result.errorOutput;
        report = notStartedReport(program, workingDirectory, process.errorString());
        return result;
    }
    waitForEnd(process);
    result.output = process.readAllStandardOutput();
    if (channels == Channels::Separate)
        result.errorOutput = process.readAllStandardError();
    result.exitStatus = process.exitStatus() == QProcess::NormalExit ? process.exitCode()
                                                                     : ProcessResult::kCrashed;
    return result;
}
