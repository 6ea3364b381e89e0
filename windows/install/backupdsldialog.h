#pragma once

#include "windows/install/BackupNameDialog.h"

// Copies DSDTFiles/dsdt.dsl into DSDTFiles/DSLBackup under the typed name + ".dsl".
class backupdsldialog : public BackupNameDialog
{
    Q_OBJECT
public:
    explicit backupdsldialog(QWidget *parent = nullptr);

    QLineEdit *Savetext3 = nullptr;
};
