#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <sys/types.h>

// Runs one program with administrator rights and hands its output back by polling.
//
// States: idle (IsLive false) and live. A successful AuthorizeAndExecute makes the
// object live; the first Poll that finds both the end of the program's stream (or,
// once the program has ended, the stream read dry) and the end of the program raises Completed (IsLive still true inside the handler)
// and makes it idle again. Poll never waits for either. One program at a time:
// the owner starts the next one only after Completed.
//
// The program's standard input, output and error are one socket, so output arrives
// in the order it was written and Write reaches the program's standard input. When
// the process already runs as root the program starts directly; otherwise the
// elevation helper (pkexec) starts it, with the program and each argument as
// argument vector entries of their own, so nothing is split or interpreted.
class AuthorizationShell : public QObject
{
    Q_OBJECT
public:
    explicit AuthorizationShell(QObject *parent = nullptr);
    ~AuthorizationShell() override;

    // True when the program was started. `program` must be an absolute path.
    // The system's pkexec runs what it is given as root, so every start through
    // it passes here: a program the user could change or replace is refused
    // (ProgramReplaceable) and nothing starts.
    bool AuthorizeAndExecute(const QString &program, const QStringList &arguments);
    // Takes whatever output is waiting, in blocks of 1,024 bytes, without waiting.
    void Poll();
    QByteArray ReadAll();
    void Write(const QByteArray &text);
    void WriteLine(const QByteArray &text);
    // The error number (errno) of the last failed start; 0 after a successful or a cancelled one.
    int ErrorNumber() const { return errNum; }
    // The last start failed because the system's pkexec would have run a
    // program that is no RootOnlyFile (ErrorNumber is then EPERM).
    bool ProgramReplaceable() const { return replaceable; }
    bool IsLive() const { return live; }

    // Set once Completed is raised: the helper reported that the user dismissed the
    // password dialog (pkexec exits 126), and the program never ran.
    bool Cancelled() const { return cancelled; }
    // Set once Completed is raised: the helper could not obtain the rights for any
    // other reason (pkexec exits 127: no agent, not authorized); its output says why.
    bool RightsRefused() const { return refused; }
    // The exit status of the last completed program (of the helper when one was used); -1 before.
    int ExitStatus() const { return exitStatus; }

    // The program that elevates: empty starts programs directly. Defaults to
    // direct when the process runs as root, else to /usr/bin/pkexec.
    void SetElevationHelper(const QString &helper) { elevationHelper = helper; }
    QString ElevationHelper() const { return elevationHelper; }
    // The system's pkexec, which runs what it is given as root.
    static QString SystemElevationHelper();

signals:
    void DataAvailable();
    void Completed();

private:
    static QString defaultHelper();
    // Collects the program's exit status if it has ended, without waiting; pid is 0 after.
    bool reapIfEnded();
    // Raises Completed once the program whose stream has ended has ended too.
    void finishIfEnded();
    void abandonProgram();

    QByteArray buffer;
    int file = -1; // our end of the program's socket, until its end was read
    pid_t pid = 0;
    int errNum = 0;
    int exitStatus = -1;
    bool live = false;
    bool cancelled = false;
    bool refused = false;
    bool replaceable = false;
    QString elevationHelper;
};
