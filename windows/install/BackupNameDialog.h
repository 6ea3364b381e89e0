#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// A small dialog that copies a working file of DSDTFiles into its backup folder
// under a name the user types. It closes itself after the copy; an empty name,
// a name already taken, a name that is not a plain file name or a copy that
// fails is said in a message box and leaves the dialog open with the name.
class BackupNameDialog : public QDialog
{
    Q_OBJECT
public:
    QPushButton *BevelButton1 = nullptr;

    void BevelButton1_Action();

protected:
    // `fieldName` names the text field; `source` ("dsdt.aml"), `folder`
    // ("AMLBackup") and `extension` (".aml") are inside DSDTFiles.
    BackupNameDialog(const QString &title, const QString &fieldName, const QString &source, const QString &folder,
        const QString &extension, QWidget *parent);

    QLineEdit *nameField = nullptr;

private:
    QString m_source;
    QString m_folder;
    QString m_extension;
};
