#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace orvane::test {

// A pkexec stand-in. Each call records its argument vector, then ends with the
// status on the line of `statuses` numbered by the call (0 when there is none).
// A call with another status than 0 prints "helper output N" and ends, as
// pkexec does when no rights were obtained; one with 0 runs the shell lines
// `before` and then the program it was given, with its arguments, in its place,
// or, without `runProgram`, prints the same line and ends with 0. Anyone may run
// it, so a program that acts as another user (NormalUser) can start it too.
class PkexecStandIn
{
public:
    explicit PkexecStandIn(const QList<int> &statuses = {}, bool runProgram = true, const QByteArray &before = {});

    QString path() const;
    // Each recorded call: the program and its arguments.
    QList<QStringList> calls() const;

private:
    QTemporaryDir dir;
};

} // namespace orvane::test
