#pragma once

#include <QMainWindow>
#include <QString>
#include <QStringList>

class AuthorizationShell;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QTimer;
class TableListPopup;
class WorkingFilesEraser;

// The main panel, the program's first window: a narrow fixed window at the left
// of the screen that launches the tools. It lists the DSDT fixes and hacks of
// the bundle, the user's custom-code snippets and the tables of Acpitables;
// opens a chosen snippet in a code viewer; extracts the machine's DSDT or a
// chosen table into new editor windows; shows the ACPI device folder and the
// compare window; and erases the working files from the Tools menu.
class Floatingleft : public QMainWindow
{
    Q_OBJECT
public:
    explicit Floatingleft(QWidget *parent = nullptr);

    // Editor windows this panel's Extract DSDT has opened; a new panel starts at 0.
    qint32 Wnumber = 0;
    // Name of the user's home folder, set by Event_Open.
    QString user;

    // The form, in creation order.
    QFrame *RoundRectangle2 = nullptr; // outside the window, never seen
    QLabel *Canvas1 = nullptr; // the logo
    QPushButton *BevelButton1 = nullptr; // Compare
    QPushButton *alias = nullptr; // Extract table
    QFrame *RoundRectangle1 = nullptr; // outside the window, never seen
    QPushButton *BevelButton4 = nullptr; // Refresh (custom code)
    QComboBox *PopupMenu5 = nullptr; // custom code
    QLabel *StaticText5 = nullptr;
    QPushButton *BevelButton3 = nullptr; // Get (ACPI devices)
    QLabel *StaticText1 = nullptr;
    QComboBox *PopupMenu2 = nullptr; // DSDT hacks
    QLabel *StaticText2 = nullptr;
    QComboBox *PopupMenu3 = nullptr; // DSDT fixes
    QLabel *StaticText3 = nullptr;
    QComboBox *extractpopup = nullptr; // tables of Acpitables (a TableListPopup)
    QPushButton *alias1 = nullptr; // Extract DSDT
    // Polls the privileged runner; made off, 10 ms period.
    QTimer *tmPoller = nullptr;
    AuthorizationShell *authSh = nullptr;

    // The panel's left edge on a main screen `screenWidth` pixels wide (its top is 50).
    static int leftFor(int screenWidth);

    void BevelButton1_Action();
    void alias_Action();
    void BevelButton4_Action();
    void PopupMenu5_Change();
    void BevelButton3_Action();
    void PopupMenu2_Change();
    void PopupMenu3_Change();
    void alias1_Action();
    // The user opens the table list. In a run whose start-up copy left tables
    // waiting for administrator rights, the list stays closed while they are
    // copied in through the privileged helper, and opens rebuilt afterwards.
    bool extractpopup_Opening();

    // Runs once, when the panel is first shown (or, at start-up, once the
    // application's own Open event has run): `user`, placement, and the fixes,
    // hacks and tables lists.
    void Event_Open();
    Q_INVOKABLE void Event_EnableMenuItems();
    Q_INVOKABLE bool _EditEraseFiles_Action();
    void extract();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void CreateControls();
    void bindEvents();
    // Row 0 "Select..." (selected), then the folder's entries with the extension.
    static void fillList(QComboBox *list, const QString &folder, const QString &extension);
    static void fillList(QComboBox *list, const QStringList &names);
    // The list's row; empty for "Select...".
    static QString chosenName(const QComboBox *list);
    // The viewer for the list's row in `folder`; nothing for "Select...".
    static void viewChosenFile(QComboBox *list, const QString &folder);

    WorkingFilesEraser *m_eraser = nullptr;
    TableListPopup *m_tableList = nullptr; // extractpopup
    bool m_opened = false;
    bool m_copyingTables = false;
};
