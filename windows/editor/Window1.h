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
class FormBuilder;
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
class ToolPanel;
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

    // ---- the form: 53 controls, objectName = member name ----
    // Boxes are QFrames and the parents of the controls inside them. The tool
    // panel holds the boxes of editor style, custom code and the hexa
    // converter, the "ACPI search" box with Replace, the box titles, the
    // colour fields (hidden) and Text color (beyond the right edge).
    ToolPanel *panel = nullptr;
    // In the panel's "ACPI search" box.
    QPushButton *BevelButton3 = nullptr; // Go to line
    QLineEdit *textLine = nullptr;
    QPushButton *BevelButton5 = nullptr; // Next
    QPushButton *BevelButton6 = nullptr; // Search
    QLineEdit *Search = nullptr;
    QComboBox *PopupMenu1 = nullptr; // Locate
    QLabel *StaticText1 = nullptr;
    QFrame *ImageWell5 = nullptr; // "DSDT" box
    QPushButton *BevelButton7 = nullptr; // Install DSDT
    QPushButton *BevelButton8 = nullptr; // Compile DSDT
    QLabel *StaticText14 = nullptr;
    QScrollBar *verticalSB = nullptr;
    EditFieldControls *fieldInfo = nullptr; // above the client area
    CodeEditField *code = nullptr;
    QComboBox *syntax = nullptr; // hidden syntax chooser
    QScrollBar *horizontalSB = nullptr;
    QLineEdit *thecommand = nullptr; // hidden, unused
    QLabel *StaticText15 = nullptr;
    QTimer *tmPoller = nullptr; // polls authSh; off, 10 ms
    AuthorizationShell *authSh = nullptr;
    QTimer *timerwindow = nullptr; // reveals DSDTFiles; off, 3000 ms, single shot

    // The window's properties.
    QString user; // name of the home folder, set by Event_Open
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

    // ---- the search handlers, each handing over to a shared tool ----
    // ACPI search: Locate, then back to "Select..." after a hit.
    void PopupMenu1_Change();
    int FindWholeWord(const QString &text, const QString &word);
    void BevelButton6_Action(); // Search
    void BevelButton5_Action(); // Next
    void BevelButton3_Action(); // Go to line
    // The line field: true swallows the typed key.
    bool textLine_KeyDown(const QString &key);
    // Contextual menus: true shows the filled base menu.
    bool Search_ConstructContextualMenu(QMenu *base, int x, int y);
    bool textLine_ConstructContextualMenu(QMenu *base, int x, int y);

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool event(QEvent *event) override;
    // Tab and Shift+Tab stop only at controls inside the visible window.
    bool focusNextPrevChild(bool next) override;
    // A control the narrowed window no longer shows hands the focus to the text.
    void resizeEvent(QResizeEvent *event) override;

private:
    void Layout();
    void CreateControls();
    void _CreateControls0(FormBuilder &form);
    void _CreateControls1(FormBuilder &form);
    void setTabChain();
    void connectOwnEvents();
    // The search handlers and the tool panel's.
    void connectTools();
    void rebuildSnippetList();
    // Compile with the menu command's texts (true) or the button's.
    void compileWith(bool fromMenu);
    // Whether DSDTFiles/dsdt.aml exists; nothing when it cannot be named.
    static std::optional<bool> compiledTableExists();
    // After a compile or an erase: the menu update, and the Install button.
    void refreshAfterWorkingFiles();
    // Shows the title, with a leading "*" while the text differs from what was
    // last loaded or saved.
    void showTitle();
    void setModifiedMark(bool modified);
    // After a successful save: the text as it stands is the saved one.
    void markSaved();

    QWidget *m_client = nullptr;
    EditorHookup::WindowState m_state;
    EditorHookup *m_hookup = nullptr;
    SyntaxChooser *m_syntaxChooser = nullptr;
    WorkingFilesEraser *m_eraser = nullptr;
    DocumentText::Encoding m_documentEncoding = DocumentText::Encoding::Utf8;
};
