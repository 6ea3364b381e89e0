#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class AuthorizationShell;
class QTimer;

// A shell-style command line ("/bin/mkdir /Library/Application\ Support/X") taken
// apart into a program and its arguments, without any shell: a backslash-escaped
// blank stays inside its word, a program may be quoted, and arguments written
// between quotes of one kind are joined again. Quote characters are then dropped
// wherever they stand.
//
// Prefer handing an argument vector to AuthorizationShell directly: a command line
// cannot carry every path (a quote in a file name is lost).
class PrivilegedCommandLine
{
public:
    static PrivilegedCommandLine split(const QByteArray &line);

    bool hasFullPath() const { return program.startsWith('/'); }
    QString programPath() const { return QString::fromUtf8(program); }
    QStringList argumentList() const;

    QByteArray program;
    QList<QByteArray> arguments;
};

// Splits the line and starts it on the owner's runner with its timer polling
// (`tmPoller` repeating, as the owner's Completed handler expects). A program not
// given by its full path is refused with a message and nothing runs.
void authorize(QTimer &tmPoller, AuthorizationShell &authSh, const QString &commandLine);
