#include "app/WorkingFilesEraser.h"

#include "app/Translations.h"
#include "platform/AuthorizationShell.h"
#include "platform/DialogService.h"
#include "platform/WorkingFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

WorkingFilesEraser::WorkingFilesEraser(AuthorizationShell *authSh, QTimer *tmPoller, QObject *parent)
    : QObject(parent)
    , m_authSh(authSh)
    , m_tmPoller(tmPoller)
{
    connect(m_tmPoller, &QTimer::timeout, m_authSh, &AuthorizationShell::Poll);
    connect(m_authSh, &AuthorizationShell::Completed, this, &WorkingFilesEraser::authSh_Completed);
}

WorkingFilesEraser *WorkingFilesEraser::createFor(QObject *window, QTimer *&tmPoller,
                                                  AuthorizationShell *&authSh)
{
    tmPoller = new QTimer(window);
    tmPoller->setObjectName(QStringLiteral("tmPoller"));
    tmPoller->setInterval(10);
    authSh = new AuthorizationShell(window);
    authSh->setObjectName(QStringLiteral("authSh"));
    return new WorkingFilesEraser(authSh, tmPoller, window);
}

QStringList WorkingFilesEraser::erasableEntries(const QString &dsdtFiles)
{
    const QDir folder(dsdtFiles);
    QStringList paths;
    const QStringList names = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                               QDir::Name);
    for (const QString &name : names) {
        if (name.compare(QStringLiteral("DSLBackup"), Qt::CaseInsensitive) == 0
            || name.compare(QStringLiteral("AMLBackup"), Qt::CaseInsensitive) == 0)
            continue;
        paths << folder.absoluteFilePath(name);
    }
    return paths;
}

void WorkingFilesEraser::Eraseall()
{
    DialogService &dialogs = DialogService::instance();
    MessageDialogSpec confirm;
    confirm.icon = MessageDialogSpec::Icon::Caution;
    confirm.message = QStringLiteral("Confirm current DSDT files erase.");
    confirm.explanation = QStringLiteral(
        "All the files that you are currently working on will be erased,previously backed up files won't be erased. ");
    confirm.actionCaption = Translations::kOk();
    confirm.cancelCaption = QStringLiteral("Cancel");
    if (dialogs.messageDialog(confirm) == DialogService::Button::Action) {
        const QString files = WorkingFolder::file(QStringLiteral("DSDTFiles"));
        const QStringList entries = QFileInfo(files).isDir() ? erasableEntries(files) : QStringList();
        if (entries.isEmpty()) {
            MessageDialogSpec none;
            none.icon = MessageDialogSpec::Icon::Caution;
            none.message = QStringLiteral("There are no files to erase..");
            none.explanation = QStringLiteral("Use the program first to have something to delete.. ");
            none.actionCaption = Translations::kOk();
            dialogs.messageDialog(none);
        } else {
            // Each path is one argument, as it is; nothing splits or quotes it.
            m_tmPoller->start();
            if (!m_authSh->AuthorizeAndExecute(QStringLiteral("/bin/rm"), QStringList{QStringLiteral("-R")} + entries))
                m_tmPoller->stop();
        }
    }
    const QString working = WorkingFolder::path();
    if (!working.isEmpty()) {
        QDir(working).mkpath(QStringLiteral("DSDTFiles"));
        QDir(working).mkpath(QStringLiteral("DraggedTEMP"));
    }
}

void WorkingFilesEraser::authSh_Completed()
{
    m_tmPoller->stop();
}
