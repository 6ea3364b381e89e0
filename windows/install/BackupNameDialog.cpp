/*
 * Asks for a name and writes the bytes of one working file under it as a new file. The constructor
 * only stores which file, folder and extension are meant and lays out a field and a button; a
 * click runs the checks and the copy. Each refusal returns early, so the handler closes the window
 * only after a successful write.
 */
#include "windows/install/BackupNameDialog.h"

#include "app/WindowPlacement.h"
#include "platform/DialogService.h"
#include "platform/DocumentText.h"
#include "platform/PlainFileName.h"
#include "platform/RealFolder.h"
#include "platform/WorkingFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

BackupNameDialog::BackupNameDialog(const QString &title, const QString &fieldName, const QString &source,
    const QString &folder, const QString &extension, QWidget *parent)
    : QDialog(parent), m_source(source), m_folder(folder), m_extension(extension)
{
    setWindowTitle(title);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);

    BevelButton1 = new QPushButton(QStringLiteral("Backup!"), this);
    BevelButton1->setObjectName(QStringLiteral("BevelButton1"));
    BevelButton1->setGeometry(214, 22, 61, 22);
    // A click leaves the focus in the field, so a refused name can be corrected at once. With
    // auto-default off, Enter in the field does not press the button.
    BevelButton1->setFocusPolicy(Qt::NoFocus);
    BevelButton1->setAutoDefault(false);

    nameField = new QLineEdit(this);
    nameField->setObjectName(fieldName);
    nameField->setGeometry(20, 22, 182, 22);
    nameField->setFocus();

    connect(BevelButton1, &QPushButton::clicked, this, &BackupNameDialog::BevelButton1_Action);
    setFixedSize(295, 64);
    WindowPlacement::centreOnFrontWindowScreen(this);
}

void BackupNameDialog::BevelButton1_Action()
{
    // The name is taken exactly as typed: blanks count, an extension already
    // typed is doubled.
    const QString name = nameField->text();
    const QString source = WorkingFolder::file(QStringLiteral("DSDTFiles/") + m_source);
    const QString folder = WorkingFolder::file(QStringLiteral("DSDTFiles/") + m_folder);
    DialogService &dialogs = DialogService::instance();
    if (name.isEmpty()) {
        dialogs.messageBox(QStringLiteral("Pon un nombre!"));
        return;
    }
    // A name is a file name inside the backup folder, never a path out of it.
    if (!PlainFileName::isUsable(name + m_extension)) {
        dialogs.messageBox(QStringLiteral("The name can´t be used as a file name."));
        return;
    }
    RealFolder backups = RealFolder::open(folder);
    const QString target = backups.filePath(name + m_extension);
    // exists() follows links and says no when the link's target is gone, so isSymLink() keeps such
    // a name from counting as free. If the folder did not open, this check is skipped and the
    // folder's error is told below.
    if (backups && (QFileInfo::exists(target) || QFileInfo(target).isSymLink())) {
        dialogs.messageBox(QStringLiteral("Ya existe ese nombre!"));
        return;
    }
    QString why = backups.error();
    const std::optional<QByteArray> bytes = backups ? DocumentText::readBytes(source, &why) : std::nullopt;
    if (!bytes || !backups.write(name + m_extension, *bytes)) {
        // The read succeeded, so the failure is the write's, and the folder's error replaces the
        // text held so far.
        if (bytes)
            why = backups.error();
        dialogs.messageBox(QStringLiteral("No se pudo copiar ") + m_source + QStringLiteral("! ") + why);
        return;
    }
    close();
}
