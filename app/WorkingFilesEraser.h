#pragma once

#include <QObject>

class AuthorizationShell;
class QTimer;

// Tools > Erase Files for the windows that handle it: after confirmation it
// deletes the working folder's DSDTFiles with administrator rights through the
// window's runner and poller, and makes an empty DSDTFiles once the deletion
// has ended (one made earlier would be deleted with it).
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

private:
    void authSh_Completed();

    AuthorizationShell *m_authSh;
    QTimer *m_tmPoller;
};
