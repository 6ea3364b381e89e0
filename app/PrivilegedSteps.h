#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class AuthorizationShell;
class QTimer;

// One program of a privileged chain.
struct PrivilegedStep {
    QString program; // full path
    QStringList arguments; // each reaches the program whole
    // Asked right before the start; false ends the chain (it has said why).
    std::function<bool()> allowed;
    // Runs once the program has started.
    std::function<void()> started;
    // Takes the program's output once it ended with status 0; false ends the
    // chain (it has said why).
    std::function<bool(const QByteArray &output)> succeeded = {};
    // Takes the status and output of a program that ran and ended with another
    // status, in place of the chain's own report; false ends the chain.
    std::function<bool(int status, const QByteArray &output)> failed = {};
    // What the chain leaves behind when it ends at this step, said after the
    // chain's own report of the end (rights not obtained, a failed start).
    QString aftermath = {};
};

// Runs programs one after another on a window's runner, with the window's
// poller reading it. A step starts only after the one before it ended with
// status 0. A step that cannot start or ends with another status is reported
// (program, status, output) and ends the chain; a dismissed password prompt
// ends it without a word, and rights that could not be obtained otherwise (no
// agent, no pkexec, a program the user could replace) are said in a caution
// dialog with pkexec's own words or ours. Nothing later runs either way.
class PrivilegedSteps : public QObject
{
    Q_OBJECT
public:
    // `finished` is told true after the last step ended well, false when the chain ended early.
    using Finished = std::function<void(bool)>;

    PrivilegedSteps(AuthorizationShell *authSh, QTimer *tmPoller, QObject *parent);

    // Starts the chain; false (and nothing runs) while another one is running.
    bool run(const QList<PrivilegedStep> &steps, Finished finished = {});
    bool isRunning() const { return m_running; }

    // The runner's Completed, after the owner stopped its poller.
    void completed();

    // A step of the program's own privileged helper: its verb and arguments.
    static PrivilegedStep helperStep(const QStringList &arguments);
    // The set-up's root-owned copy (the one the polkit action names) where
    // trustedCopy accepts it, otherwise the bundle's "orvane-privileged" (which
    // the system's pkexec runs only where it is a RootOnlyFile itself).
    static QString helperProgram();
    // Where the set-up installs that copy.
    static QString installedHelper();
    // True only when `installed` is a RootOnlyFile that runs what `bundled` is:
    // the same bytes.
    static bool trustedCopy(const QString &installed, const QString &bundled);

signals:
    // A chain started (true) or ended, however it ended (false).
    void runningChanged(bool running);

private:
    void startNext();
    void end(bool success);
    void rightsNotObtained(const QString &why);
    // The current step's aftermath on a line of its own, or nothing.
    QString withAftermath() const;

    AuthorizationShell *m_authSh;
    QTimer *m_tmPoller;
    QList<PrivilegedStep> m_steps;
    Finished m_finished;
    PrivilegedStep m_current;
    bool m_running = false;
};
