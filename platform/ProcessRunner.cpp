#include "platform/ProcessRunner.h"

#include <QProcess>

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
        result.output = process.errorString().toUtf8() + '\n';
        return result;
    }
    process.waitForFinished(-1);
    result.output = process.readAllStandardOutput();
    if (channels == Channels::Separate)
        result.errorOutput = process.readAllStandardError();
    result.exitStatus = process.exitStatus() == QProcess::NormalExit ? process.exitCode()
                                                                     : ProcessResult::kCrashed;
    return result;
}
