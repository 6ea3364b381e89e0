#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// What one program run gave back.
struct ProcessResult {
    // The program's exit status; kNotStarted when it could not be started,
    // kCrashed when it ended on a signal. Only 0 is success.
    int exitStatus = kNotStarted;
    // Standard output, with standard error merged in unless they were kept apart.
    QByteArray output;
    // Standard error when the channels were kept apart; otherwise empty. A program
    // that could not be started is reported here (or in `output` when merged),
    // naming the program and the path it was looked for at.
    QByteArray errorOutput;

    static constexpr int kNotStarted = 127;  // as a shell reports a missing command
    static constexpr int kCrashed = -1;

    bool succeeded() const { return exitStatus == 0; }
};

// Runs one program with an argument vector, never through a shell, so no path
// or name that reaches an argument is ever split or interpreted. The call
// returns when the program has ended. Meanwhile the windows go on painting
// under the busy cursor, but take no user input: what the user types or clicks
// is handled after the program has ended.
class ProcessRunner
{
public:
    enum class Channels { Merged, Separate };

    static ProcessResult run(const QString &program, const QStringList &arguments,
                             const QString &workingDirectory, Channels channels = Channels::Merged);
};
