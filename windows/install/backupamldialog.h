#pragma once

#include "windows/install/BackupNameDialog.h"

// Copies DSDTFiles/dsdt.aml into DSDTFiles/AMLBackup under the typed name + ".aml".
class backupamldialog : public BackupNameDialog
{
    Q_OBJECT
public:
    explicit backupamldialog(QWidget *parent = nullptr);

    QLineEdit *Savetext4 = nullptr;
};
