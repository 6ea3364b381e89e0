#pragma once

#include <QObject>
#include <QStringList>

class AuthorizationShell;
class QTimer;

// Tools > Erase Files for the windows that handle it: after confirmation it
// deletes, with administrator rights through the window's runner and poller,
// everything in the working folder's DSDTFiles but the backup folders
// DSLBackup and AMLBackup (case ignored), which the confirmation promises to
// keep. DSDTFiles itself stays, so nothing races its re-creation. Whatever the
// answer, the working folders exist afterwards.
class WorkingFilesEraser : public QObject
{
    Q_OBJECT
public:
    // Drives `authSh` from `tmPoller` (10 ms, off until a deletion starts).
    WorkingFilesEraser(AuthorizationShell *authSh, QTimer *tmPoller, QObject *parent);

    // Gives `window` its named poller `tmPoller` (10 ms) and runner `authSh`,
    // and an eraser driving them.
    static WorkingFilesEraser *createFor(QObject *window, QTimer *&tmPoller, AuthorizationShell *&authSh);

    // Asks, then starts the deletion; returns at once.
    void Eraseall();

    // What a confirmed erase deletes: every entry of `dsdtFiles` but the two
    // backup folders, as absolute paths in name order.
    static QStringList erasableEntries(const QString &dsdtFiles);

private:
    void authSh_Completed();

    AuthorizationShell *m_authSh;
    QTimer *m_tmPoller;
};
