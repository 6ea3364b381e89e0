#pragma once

#include <QMainWindow>
#include <QString>

class AuthorizationShell;
class DiskService;
class PrivilegedSteps;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTextEdit;
class QTimer;

// The installer window. It copies the working folder's compiled DSDTFiles/dsdt.aml
// into the root, Extra or darwin folder of a mounted volume with administrator
// rights (backing up a dsdt.aml already there), and mounts, shows and unmounts
// the EFI partition of a disk so it can be installed into like any volume.
//
// Volumes are the entries of the disk service's volumes folder; the EFI partition
// is mounted at its "EFI". Privileged programs run one at a time on `authSh`,
// polled by `tmPoller`; each starts only after the one before it ended well.
class Installdsdt : public QMainWindow
{
    Q_OBJECT
public:
    explicit Installdsdt(QWidget *parent = nullptr);
    ~Installdsdt() override;

    // The name of the user's home folder, set when the window opens.
    QString user;

    QGroupBox *GroupBox2 = nullptr;
    QLabel *StaticText2 = nullptr;
    QComboBox *diskmenu = nullptr; // "Select..." then one row per volume
    QPushButton *BevelButton1 = nullptr; // Install
    QPushButton *BevelButton3 = nullptr; // Refresh
    QCheckBox *CheckBox1 = nullptr; // /Extra
    QLabel *StaticText3 = nullptr;
    QCheckBox *CheckBox2 = nullptr; // /Darwin
    QLabel *StaticText4 = nullptr;
    QGroupBox *GroupBox3 = nullptr;
    QPushButton *verefi = nullptr; // Open
    QPushButton *mountefi = nullptr; // Mount
    QLabel *StaticText1 = nullptr;
    QComboBox *efimenu = nullptr; // "Select..." then one row per disk with an EFI slice 1
    QTextEdit *efiinfo = nullptr; // the disk list
    QTextEdit *efiinfo1 = nullptr; // the system disk's identifier
    QTimer *tmPoller = nullptr; // 10 ms, polls authSh while a program runs
    AuthorizationShell *authSh = nullptr;
    QPushButton *BevelButton6 = nullptr; // Unmount EFI, outside the client area
    QTimer *Timer1 = nullptr; // 1 s, looks for the installed file
    QLineEdit *thecommand = nullptr; // a command line for `authorize`; outside
    QLabel *StaticText5 = nullptr;
    QLabel *StaticText6 = nullptr;
    QLineEdit *uname = nullptr; // the output of `uname -a`; outside
    // Shown while a chain of privileged programs runs, at the window's foot.
    QLabel *busyText = nullptr;
    QProgressBar *busyBar = nullptr;

    void diskmenu_Change();
    void diskmenu_Open();
    void BevelButton1_Action();
    void BevelButton3_Action();
    void verefi_Action();
    void mountefi_Action();
    void tmPoller_Action();
    void authSh_Completed();
    void BevelButton6_Action();
    void Timer1_Action();
    void Event_Open();
    // Starts the command line held in `thecommand` with administrator rights.
    void authorize();
    void searchonsnow();
    void searchonleo();
    void searchonsnowformathfs();

    // True while a chain of privileged programs runs.
    bool isBusy() const;

    // The help tags, as shown, by control name.
    static QString helpTag(const QString &controlName);

private:
    void CreateControls();
    // While a chain runs Install is disabled, the pointer shows it is busy
    // and the window's foot says so; all three come back when it ends.
    void showBusy(bool busy);
    // "Select..." in any case, or no row at all: nothing chosen.
    static bool isSelectRow(const QString &row);
    // Empties the popup down to its "Select..." row.
    static void resetPopup(QComboBox *popup);
    void searchEfi(const QString &linePattern);
    void fillVolumes();
    void refillVolumes();
    // The volumes folder's ".DS_Store", if a file is there.
    void removeDsStore();
    QString volumePath(const QString &volumeName) const;
    QString efiMountPoint() const;

    DiskService &m_disks;
    QString m_volumes;
    PrivilegedSteps *m_steps = nullptr;
};
