/*
 * Configures the shared name dialog for DSL backups and exposes its name field as Savetext3.
 */
#include "windows/install/backupdsldialog.h"

backupdsldialog::backupdsldialog(QWidget *parent)
    : BackupNameDialog(QStringLiteral("Nuevo nombre para File.dsl"), QStringLiteral("Savetext3"),
        QStringLiteral("dsdt.dsl"), QStringLiteral("DSLBackup"), QStringLiteral(".dsl"), parent)
{
    Savetext3 = nameField;
}
