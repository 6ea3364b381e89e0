#include "platform/PrivilegedCommandLine.h"

#include "platform/AuthorizationShell.h"
#include "platform/DialogService.h"

#include <QTimer>

namespace {

// Stands for an escaped blank while the line is cut at blanks.
constexpr char kEscapedBlank = '\x01';

QList<QByteArray> cutAtBlanks(const QByteArray &text)
{
    if (text.isEmpty())
        return {};
    return text.split(' ');
}

bool isWholeQuoted(const QByteArray &piece, char quote)
{
    return piece.size() >= 2 && piece.front() == quote && piece.back() == quote;
}

} // namespace

PrivilegedCommandLine PrivilegedCommandLine::split(const QByteArray &line)
{
    QByteArray text = line;
    text.replace("\\ ", QByteArray(1, kEscapedBlank));

    PrivilegedCommandLine result;
    const char first = text.isEmpty() ? '\0' : text.front();
    const qsizetype closing = (first == '"' || first == '\'') ? text.indexOf(first, 1) : -1;
    if (closing > 0) {
        result.program = text.mid(1, closing - 1);
        result.arguments = cutAtBlanks(text.mid(closing + 2));
    } else {
        // An unpartnered opening quote is cut like any other line; its program then
        // starts with the quote and is refused as not a full path.
        QList<QByteArray> pieces = cutAtBlanks(text);
        if (!pieces.isEmpty())
            result.program = pieces.takeFirst();
        result.arguments = pieces;
    }
    result.program.replace(kEscapedBlank, ' ');
    if (!result.hasFullPath())
        return result;

    // Join the pieces from one that opens a quote to the one that closes it. A piece
    // quoted on both ends is complete on its own.
    QList<QByteArray> &args = result.arguments;
    for (qsizetype n = args.size() - 1; n >= 1; --n) {
        for (const char quote : {'"', '\''}) {
            if (!args[n].endsWith(quote) || isWholeQuoted(args[n], quote))
                continue;
            args[n - 1] += ' ' + args[n];
            args.removeAt(n);
            if (args[n - 1].startsWith(quote))
                --n;
            break;
        }
    }
    for (QByteArray &argument : args) {
        argument.replace(kEscapedBlank, ' ');
        argument.replace('"', QByteArray());
        argument.replace('\'', QByteArray());
    }
    return result;
}

QStringList PrivilegedCommandLine::argumentList() const
{
    QStringList list;
    for (const QByteArray &argument : arguments)
        list.append(QString::fromUtf8(argument));
    return list;
}

void authorize(QTimer &tmPoller, AuthorizationShell &authSh, const QString &commandLine)
{
    const PrivilegedCommandLine command = PrivilegedCommandLine::split(commandLine.toUtf8());
    if (!command.hasFullPath()) {
        DialogService::instance().messageBox(QStringLiteral("You must use the full path for ") + command.programPath());
        return;
    }
    tmPoller.setSingleShot(false);
    tmPoller.start();
    authSh.AuthorizeAndExecute(command.programPath(), command.argumentList());
}
