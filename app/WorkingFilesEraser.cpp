#include "app/WorkingFilesEraser.h"

#include "app/PrivilegedSteps.h"
#include "app/Translations.h"
#include "platform/AuthorizationShell.h"
#include "platform/CautionDialog.h"
#include "platform/DialogService.h"
#include "platform/WorkingFolder.h"
#include "platform/folders/FolderHandle.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <cerrno>
#include <utility>

namespace {

bool isBackupFolder(const QString &name)
{
    return name.compare(QStringLiteral("DSLBackup"), Qt::CaseInsensitive) == 0
           || name.compare(QStringLiteral("AMLBackup"), Qt::CaseInsensitive) == 0;
}

// Failures that administrator rights can get past.
bool wantsRights(int error)
{
    return error == EACCES || error == EPERM;
}

void refuseLink(const QString &path)
{
    DialogService::instance().messageBox(
        QStringLiteral("Stopped: ") + path + QStringLiteral(" is a link; nothing was erased."));
}

} // namespace

WorkingFilesEraser::WorkingFilesEraser(AuthorizationShell *authSh, QTimer *tmPoller, QObject *parent)
    : QObject(parent), m_authSh(authSh), m_tmPoller(tmPoller), m_steps(new PrivilegedSteps(authSh, tmPoller, this))
{
    connect(m_tmPoller, &QTimer::timeout, m_authSh, &AuthorizationShell::Poll);
    connect(m_authSh, &AuthorizationShell::Completed, this, &WorkingFilesEraser::authSh_Completed);
}

WorkingFilesEraser *WorkingFilesEraser::createFor(QObject *window, QTimer *&tmPoller, AuthorizationShell *&authSh)
{
    tmPoller = new QTimer(window);
    tmPoller->setObjectName(QStringLiteral("tmPoller"));
    tmPoller->setInterval(10);
    authSh = new AuthorizationShell(window);
    authSh->setObjectName(QStringLiteral("authSh"));
    return new WorkingFilesEraser(authSh, tmPoller, window);
}

QStringList WorkingFilesEraser::eraseOwnEntries(const QString &files, bool &nothingThere)
{
    nothingThere = false;
    const QString working = QFileInfo(files).path();
    const FolderHandle workingFolder = FolderHandle::open(QFile::encodeName(working).toStdString());
    if (workingFolder.error() == ELOOP) {
        refuseLink(working);
        return {};
    }
    const FolderHandle folder = workingFolder.child(QFile::encodeName(QFileInfo(files).fileName()).toStdString());
    if (folder.error() == ELOOP) {
        refuseLink(files);
        return {};
    }
    QStringList names;
    for (const std::string &entry : folder.entries()) {
        const QString name = QFile::decodeName(entry.c_str());
        if (!isBackupFolder(name))
            names.append(name);
    }
    if (names.isEmpty()) {
        nothingThere = true;
        return {};
    }
    // Other failures go unsaid, as a failed removal always did.
    QStringList left;
    for (const QString &name : names) {
        if (wantsRights(folder.removeTree(QFile::encodeName(name).toStdString())))
            left.append(name);
    }
    return left;
}

void WorkingFilesEraser::Eraseall()
{
    const DialogService::Button confirmed = CautionDialog::ask(QStringLiteral("Confirm current DSDT files erase."),
        QStringLiteral("All the files that you are currently working on will be erased,previously backed up files "
                       "won't be erased. "),
        Translations::kOk(), QStringLiteral("Cancel"));
    if (confirmed == DialogService::Button::Action) {
        // The runner serves one program at a time: an erase confirmed while
        // the last one's privileged step runs takes its turn when that ends.
        if (m_steps->isRunning())
            m_erasePending = true;
        else
            erase(WhenEmpty::Say);
    }
    const QString working = WorkingFolder::path();
    if (!working.isEmpty() && QDir().mkpath(working)) {
        // Made inside the real working folder only, never through a link.
        const FolderHandle folder = FolderHandle::open(QFile::encodeName(working).toStdString());
        folder.makeFolder(
            QFile::encodeName(QFileInfo(WorkingFolder::file(QStringLiteral("DSDTFiles"))).fileName()).toStdString());
        folder.makeFolder(
            QFile::encodeName(QFileInfo(WorkingFolder::file(QStringLiteral("DraggedTEMP"))).fileName()).toStdString());
    }
}

void WorkingFilesEraser::erase(WhenEmpty whenEmpty)
{
    const QString files = WorkingFolder::file(QStringLiteral("DSDTFiles"));
    bool nothingThere = false;
    const QStringList left = eraseOwnEntries(files, nothingThere);
    if (nothingThere && whenEmpty == WhenEmpty::Say) {
        CautionDialog::show(QStringLiteral("There are no files to erase.."),
            QStringLiteral("Use the program first to have something to delete.. "), Translations::kOk());
    } else if (!left.isEmpty()) {
        // The helper opens the folders again itself and trusts none of these
        // names. It walks no link, so it is given the folder's real path: the
        // home may be reached through one.
        const QString real = QFileInfo(files).canonicalFilePath();
        m_steps->run(
            {PrivilegedSteps::helperStep(QStringList {QStringLiteral("erase"), real.isEmpty() ? files : real} + left)},
            [this](bool) { takePendingTurn(); });
    }
}

void WorkingFilesEraser::takePendingTurn()
{
    if (!std::exchange(m_erasePending, false))
        return;
    // Out of the runner's Completed first: a new program may start from here.
    QTimer::singleShot(0, this, [this] {
        // Whatever the step before left is erased now; that it left nothing is no news.
        erase(WhenEmpty::SayNothing);
        emit erasedLater();
    });
}

void WorkingFilesEraser::authSh_Completed()
{
    m_tmPoller->stop();
    m_steps->completed();
}
