/*
 * Carries the part of Orvane that starts the session, names the working folder, opens editor
 * windows and tells the user when an outside tool fails. Event_Open prepares the working folder
 * and the drop filter before it emits opened(), so whatever listens to that signal finds both in
 * place. Folder paths come from WorkingFolder and messages go through DialogService.
 */
#include "app/Orvane.h"

#include "app/DocumentDropFilter.h"
#include "app/DsdtPipeline.h"
#include "app/EditorWindow.h"
#include "app/UpdateNotification.h"
#include "app/WindowRegistry.h"
#include "platform/DialogService.h"
#include "platform/DocumentText.h"
#include "platform/WorkingFolder.h"

#include <QApplication>
#include <QDir>

void Orvane::Event_Open()
{
    // The last part of the home path, so "/home/user" gives "user"; it is the folder's name, not
    // the login name.
    user = QDir::home().dirName();
    DsdtPipeline::prepareWorkingFolder();
    // Documents dropped on any window are handed to the application.
    if (!findChild<DocumentDropFilter *>())
        qApp->installEventFilter(new DocumentDropFilter(this));
    // Set before the signal, so a slot that looks at the flag already sees true.
    m_opened = true;
    emit opened();
}

void Orvane::createlumerantfolder()
{
    // The maker folder belongs to the user: made with the user's own rights and
    // the default permissions, never group-writable, since it holds programs we run.
    const QString maker = WorkingFolder::makerFolder();
    if (!maker.isEmpty())
        QDir().mkpath(maker);
}

QString Orvane::workingFolder() const
{
    return WorkingFolder::path();
}

void Orvane::checkForUpdates()
{
    // Has no parent and is not kept: the checker deletes itself when the check ends. Its fields
    // must be filled before CheckForUpdates(), which gives up at once on an empty AppCast.
    auto *checker = new UpdateNotification;
    checker->UpdateActionButtonCaption = QStringLiteral("Download");
    checker->AppCast = updateFeedAddress();
    checker->CheckForUpdates();
}

QWidget *Orvane::openEditorWindow(const QString &title, const QString &text, DocumentText::Encoding encoding)
{
    QWidget *window = WindowRegistry::create(QStringLiteral("Window1"));
    if (!window)
        return nullptr;
    window->setWindowTitle(title);
    window->setVisible(true);
    // A window without an editor is still shown, only without the text and encoding.
    if (EditorWindow *editor = EditorWindow::of(window)) {
        editor->setCodeText(text);
        editor->setDocumentEncoding(encoding);
    }
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}

QString Orvane::compileErrorMessage(int status)
{
    return QStringLiteral("Compile error, check output window for details.  ") + QString::number(status);
}

RealFolder Orvane::openWorkFolder(const QString &path)
{
    RealFolder folder = RealFolder::open(path, RealFolder::Make::Yes);
    if (!folder)
        DialogService::instance().messageBox(folder.refusal());
    // A refused folder is returned too, after the message, so the caller must test it before use.
    return folder;
}

void Orvane::reportToolFailure(int status, const QByteArray &output)
{
    DialogService::instance().messageBox(compileErrorMessage(status));
    showOutputWindow(QStringLiteral("Error"), DocumentText::decode(output));
}
