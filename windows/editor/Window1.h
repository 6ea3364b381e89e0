#pragma once

#include "app/EditorWindow.h"
#include "windows/editor/EditorHookup.h"

#include <QMainWindow>
#include <QString>

#include <memory>
#include <optional>

class AuthorizationShell;
class CodeEditField;
class EditFieldControls;
class PaTrie;
class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollBar;
class QTimer;
class SyntaxChooser;
class WorkingFilesEraser;

// The editor window: one DSDT in the code editor `code` at the left, the tool
// panel (five boxes from x = 722) at the right, and controls that lie outside
// the client area and only hold state. Any number may be open, each with its
// own controls, timers and privileged runner; they share the one menu bar.
//
// Construction builds the form, runs every Open handler and shows the window,
// titled "Editor" with an empty editor. The client area is 1037 x 646; only the
// width changes, between 705 (the panel then lies wholly outside) and 1037.
class Window1 : public QMainWindow, public EditorWindow
{
    Q_OBJECT
public:
    explicit Window1(QWidget *parent = nullptr);
    ~Window1() override;

    // ---- the form: 53 controls, objectName = member name, in build order ----
    // Boxes are QFrames and the parents of the controls inside them.
    QFrame *ImageWell1 = nullptr;          // "Editor style" box
    QPushButton *BevelButton1 = nullptr;   // Background color
    QPushButton *BevelButton13 = nullptr;  // Load default
    QPushButton *BevelButton2 = nullptr;   // Set colors
    QFrame *ImageWell2 = nullptr;          // "Custom code" box
    QPushButton *BevelButton9 = nullptr;   // Cust. code folder
    QPushButton *BevelButton10 = nullptr;  // Add
    QLineEdit *customcodefield = nullptr;  // snippet name
    QLabel *StaticText2 = nullptr;
    QComboBox *PopupMenu5 = nullptr;       // snippets, "Select..." first
    QLabel *StaticText9 = nullptr;
    QFrame *ImageWell3 = nullptr;          // "Hexa converter" box
    QLineEdit *hex = nullptr;
    QPushButton *BevelButton11 = nullptr;  // Calculate
    QLabel *StaticText5 = nullptr;
    QLineEdit *caracteres = nullptr;       // decimal input
    QLabel *StaticText6 = nullptr;
    QFrame *ImageWell4 = nullptr;          // "ACPI search" box
    QPushButton *BevelButton3 = nullptr;   // Go to line
    QLineEdit *textLine = nullptr;
    QLineEdit *Replace = nullptr;
    QPushButton *BevelButton4 = nullptr;   // Replace
    QPushButton *BevelButton5 = nullptr;   // Next
    QPushButton *BevelButton6 = nullptr;   // Search
    QLineEdit *Search = nullptr;
    QComboBox *PopupMenu1 = nullptr;       // Locate
    QLabel *StaticText1 = nullptr;
    QFrame *ImageWell5 = nullptr;          // "DSDT" box
    QPushButton *BevelButton7 = nullptr;   // Install DSDT
    QPushButton *BevelButton8 = nullptr;   // Compile DSDT
    QLabel *StaticText3 = nullptr;
    QLabel *StaticText4 = nullptr;
    QLabel *StaticText7 = nullptr;
    QLabel *StaticText8 = nullptr;
    QLabel *StaticText10 = nullptr;
    QLineEdit *backcol = nullptr;          // background colour's text form (hidden)
    QLabel *StaticText11 = nullptr;
    QLineEdit *textcol = nullptr;          // text colour's text form (hidden)
    QLabel *StaticText12 = nullptr;
    QLineEdit *wincol = nullptr;           // hidden, unused
    QLabel *StaticText13 = nullptr;
    QLabel *StaticText14 = nullptr;
    QScrollBar *verticalSB = nullptr;
    EditFieldControls *fieldInfo = nullptr; // above the client area
    CodeEditField *code = nullptr;
    QComboBox *syntax = nullptr;           // hidden syntax chooser
    QScrollBar *horizontalSB = nullptr;
    QPushButton *BevelButton12 = nullptr;  // Text color (beyond the right edge)
    QLineEdit *thecommand = nullptr;       // hidden, unused
    QLabel *StaticText15 = nullptr;
    QTimer *tmPoller = nullptr;            // polls authSh; off, 10 ms
    AuthorizationShell *authSh = nullptr;
    QTimer *timerwindow = nullptr;         // reveals DSDTFiles; off, 3000 ms, single shot

    // The window's properties.
    QString user;                          // name of the home folder, set by Event_Open
    const std::shared_ptr<PaTrie> &MyAutocomplete() const { return m_state.MyAutocomplete; }
    qint32 lastLine() const { return m_state.lastLine; }

    // The item of the shared menu bar named `name` (any depth), or nullptr, as
    // for "UntitledMenu6", which names nothing.
    static QAction *menuItem(const QString &name);

    QString codeText() const override;
    void setCodeText(const QString &text) override;
    void setDocumentEncoding(DocumentText::Encoding encoding) override;

    // ---- window events ----
    void Event_Open();
    void Event_Activate();
    Q_INVOKABLE void Event_EnableMenuItems();
    // True keeps the window open.
    bool Event_CancelClose(bool appQuitting);

    // ---- menu commands (dispatched by name; true ends the dispatch) ----
    Q_INVOKABLE bool _FileClose_Action();
    Q_INVOKABLE bool _FileSavedsl_Action();
    Q_INVOKABLE bool _ToolsDSDTCompile_Action();
    Q_INVOKABLE bool _updateOrvane_Action();
    Q_INVOKABLE bool _EditRedo_Action();
    Q_INVOKABLE bool _EditUndo_Action();
    Q_INVOKABLE bool _EditEraseFiles_Action();

    // ---- operations ----
    void compile();
    void install();
    void Eraseall();
    // The operations nothing in the window calls, handed to the shell's steps.
    void extract();
    void backupdsl();
    void backupaml();
    void backupall();
    void Savedsl();
    void DeleteFilesFromFolder(const QString &folder);

    // ---- control handlers of this window's own concerns ----
    void BevelButton7_Action();
    void BevelButton8_Action();
    void timerwindow_Action();
    void syntax_Open();
    void syntax_Change();

    // ---- the tool panel's handlers, each handing over to a shared tool ----
    // ACPI search: Locate, then back to "Select..." after a hit.
    void PopupMenu1_Change();
    int FindWholeWord(const QString &text, const QString &word);
    void BevelButton6_Action();   // Search
    void BevelButton5_Action();   // Next
    void BevelButton4_Action();   // Replace
    void BevelButton3_Action();   // Go to line
    // Numeric fields: true swallows the typed key.
    bool textLine_KeyDown(const QString &key);
    bool caracteres_KeyDown(const QString &key);
    void BevelButton11_Action();  // Calculate
    // Contextual menus: true shows the filled base menu.
    bool Search_ConstructContextualMenu(QMenu *base, int x, int y);
    bool Replace_ConstructContextualMenu(QMenu *base, int x, int y);
    bool customcodefield_ConstructContextualMenu(QMenu *base, int x, int y);
    bool textLine_ConstructContextualMenu(QMenu *base, int x, int y);
    bool caracteres_ConstructContextualMenu(QMenu *base, int x, int y);
    bool hex_ConstructContextualMenu(QMenu *base, int x, int y);
    // Editor style.
    void BevelButton1_Action();   // Background color
    void BevelButton12_Action();  // Text color
    void BevelButton13_Action();  // Load default
    void BevelButton2_Action();   // Set colors
    void BevelButton1_MouseEnter();
    void BevelButton1_MouseExit();
    // Custom code.
    void BevelButton10_Action();  // Add
    void BevelButton9_Action();   // Cust. code folder
    void PopupMenu5_Change();
    void OpenNewDoc();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;

private:
    void Layout();
    void CreateControls();
    void _CreateControls0();
    void _CreateControls1();
    void setTabChain();
    void connectOwnEvents();
    // The tool panel's handlers (search, replace, colours, snippets, hex).
    void connectTools();
    void rebuildSnippetList();
    // Compile with the menu command's texts (true) or the button's.
    void compileWith(bool fromMenu);
    // Whether DSDTFiles/dsdt.aml exists; nothing when it cannot be named.
    static std::optional<bool> compiledTableExists();
    // After a compile or an erase: the menu update, and the Install button.
    void refreshAfterWorkingFiles();
    // Shows the title, with a leading "*" while the text differs from its last load.
    void showTitle();

    QWidget *m_client = nullptr;
    EditorHookup::WindowState m_state;
    EditorHookup *m_hookup = nullptr;
    SyntaxChooser *m_syntaxChooser = nullptr;
    WorkingFilesEraser *m_eraser = nullptr;
    DocumentText::Encoding m_documentEncoding = DocumentText::Encoding::Utf8;
};
