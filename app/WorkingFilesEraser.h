#pragma once

#include <QObject>
#include <QStringList>

class AuthorizationShell;
class PrivilegedSteps;
class QTimer;

// Tools > Erase Files for the windows that handle it: after confirmation it
// deletes everything in the working folder's DSDTFiles but the backup folders
// DSLBackup and AMLBackup (case ignored), which the confirmation promises to
// keep. DSDTFiles itself stays, so nothing races its re-creation. Whatever the
// answer, the working folders exist afterwards.
//
// The working folder is the user's, so the deletion runs with the user's own
// rights: the working folder and DSDTFiles are opened without following a link
// (a link in either place is refused and named), and every entry is removed
// relative to them, links removed rather than followed. Only the entries that
// could not be removed for want of rights go to the privileged helper, through
// the window's runner and poller.
class WorkingFilesEraser : public QObject
{
    Q_OBJECT
public:
    // Drives `authSh` from `tmPoller` (10 ms, off until a deletion starts).
    WorkingFilesEraser(AuthorizationShell *authSh, QTimer *tmPoller, QObject *parent);

    // Gives `window` its named poller `tmPoller` (10 ms) and runner `authSh`,
    // and an eraser driving them.
    static WorkingFilesEraser *createFor(QObject *window, QTimer *&tmPoller, AuthorizationShell *&authSh);

    // Asks, then erases; a privileged step for what is left runs on after it returns.
    // Confirmed while such a step still runs, the erase runs once the step has ended.
    void Eraseall();

signals:
    // An erase confirmed while a step ran has run, after Eraseall returned.
    void erasedLater();

private:
    // Whether finding nothing to erase is said.
    enum class WhenEmpty { Say, SayNothing };
    void erase(WhenEmpty whenEmpty);
    void takePendingTurn();
    // Removes what it can; the names it could not remove for want of rights.
    QStringList eraseOwnEntries(const QString &files, bool &nothingThere);
    void authSh_Completed();

    AuthorizationShell *m_authSh;
    QTimer *m_tmPoller;
    PrivilegedSteps *m_steps;
    bool m_erasePending = false;
};
