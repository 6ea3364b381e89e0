#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// What one program run gave back.
struct ProcessResult {
    // The program's exit status; kNotStarted when it could not be started,
    // 128 + N when it ended on signal N, as a shell reports both. Only 0 is success.
    int exitStatus = kNotStarted;
    // Standard output, with standard error merged in unless they were kept apart.
    QByteArray output;
    // Standard error when the channels were kept apart; otherwise empty. A program
    // that could not be started, ended on a signal or was stopped is reported
    // here (or in `output` when merged) in a line of its own.
    QByteArray errorOutput;
    // The user stopped the program before it ended by itself.
    bool stopped = false;

    static constexpr int kNotStarted = 127; // as a shell reports a missing command
    static constexpr int kSignalBase = 128;

    bool succeeded() const { return exitStatus == 0; }
};

// Runs one program with an argument vector, never through a shell, so no path
// or name that reaches an argument is ever split or interpreted. The call
// returns when the program has ended. Meanwhile the windows go on painting
// under the busy cursor, but take no user input: what the user types or clicks
// is handled after the program has ended. A run that lasts longer than about a
// second brings up a modal progress window naming what runs, whose Stop (or
// Escape) ends the program and every program it started (its process group):
// terminated first, killed after a short grace.
class ProcessRunner
{
public:
    enum class Channels { Merged, Separate };

    // `shownAs` is what the progress window names; by default the program's file
    // name followed by its arguments, each path given by its file name.
    static ProcessResult run(const QString &program, const QStringList &arguments, const QString &workingDirectory,
        Channels channels = Channels::Merged, const QString &shownAs = QString());

    // How long a run goes on before its progress window shows, and how long a
    // stopped program is given to end before it is killed, in milliseconds.
    static constexpr int kProgressDelayMs = 1000;
    static constexpr int kStopGraceMs = 2000;
};
