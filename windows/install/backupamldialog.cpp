/*
 * Configures the shared name dialog for AML backups and exposes its name field as Savetext4.
 */
#include "windows/install/backupamldialog.h"

backupamldialog::backupamldialog(QWidget *parent)
    : BackupNameDialog(QStringLiteral("Nuevo nombre para File.aml"), QStringLiteral("Savetext4"),
        QStringLiteral("dsdt.aml"), QStringLiteral("AMLBackup"), QStringLiteral(".aml"), parent)
{
    Savetext4 = nameField;
}
