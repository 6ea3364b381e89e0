#pragma once

#include "platform/DocumentText.h"
#include "platform/GuessEncoding.h"
#include "windows/editor/EditorHookup.h"

#include <QMainWindow>
#include <QString>

#include <memory>
#include <vector>

class AuthorizationShell;
class CodeEditField;
class EditFieldControls;
class FormBuilder;
class PaTrie;
class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QTimer;
class SyntaxChooser;
class ToolPanel;
class WorkingFilesEraser;

// Two DSDT sources side by side: `code` ("DSDT 1") on the left, `code1`
// ("DSDT 2") on the right, each with its own Load, Compile DSDT and Save .dsl
// buttons; Go to line, Search, Next and Locate act on one editor or both. The
// editors are independent: nothing compares them or links their scrolling.
//
// There is at most one, the shared instance of the class "Compare". It is 1036
// pixels wide for good; only its height changes, from 646 to 32000. Closing it
// asks nothing: the texts go with it.
//
// The form keeps the editor window's tool panel (colours, snippets, hex
// converter, replace), the information bars and the syntax popups outside the
// visible area: right of x 1726 or above y 0. They are clipped, yet they keep
// their values and handlers; the keyboard never reaches them.
class Compare : public QMainWindow
{
    Q_OBJECT
public:
    explicit Compare(QWidget *parent = nullptr);
    ~Compare() override;

    // The name of the user's home folder, set when the window opens.
    QString user;

    // ---- controls, in the order the form makes them ------------------------
    // toolbar
    QFrame *ImageWell6 = nullptr;
    QPushButton *BevelButton3 = nullptr; // Go to line
    QPushButton *BevelButton15 = nullptr; // Load 2
    QPushButton *BevelButton14 = nullptr; // Load 1
    QComboBox *PopupMenu1 = nullptr; // Locate
    QLabel *StaticText1 = nullptr;
    QPushButton *BevelButton6 = nullptr; // Search
    QCheckBox *search1 = nullptr;
    QCheckBox *search2 = nullptr;
    QLineEdit *Search = nullptr;
    QPushButton *BevelButton5 = nullptr; // Next
    QCheckBox *set2 = nullptr;
    QCheckBox *set1 = nullptr;
    QLineEdit *textLine = nullptr;
    // The editor window's tool panel, bound to editor 1.
    ToolPanel *panel = nullptr;
    // editors and the rest of the off-window controls
    QLabel *StaticText14 = nullptr;
    QScrollBar *verticalSB = nullptr;
    EditFieldControls *fieldInfo = nullptr;
    CodeEditField *code = nullptr;
    QComboBox *syntax = nullptr;
    QScrollBar *horizontalSB = nullptr;
    QLineEdit *thecommand = nullptr; // bound to nothing
    QLabel *StaticText15 = nullptr;
    QTimer *tmPoller = nullptr; // 10 ms, off until an erase starts
    AuthorizationShell *authSh = nullptr;
    CodeEditField *code1 = nullptr;
    QScrollBar *horizontalSB1 = nullptr;
    QScrollBar *verticalSB1 = nullptr;
    EditFieldControls *fieldInfo1 = nullptr;
    // bottom bars and reveal timers
    QLabel *StaticText16 = nullptr;
    QComboBox *syntax1 = nullptr;
    QFrame *ImageWell5 = nullptr;
    QPushButton *BevelButton8 = nullptr; // Compile DSDT (editor 1)
    QPushButton *BevelButton16 = nullptr; // Save .dsl (editor 1)
    QLabel *StaticText17 = nullptr;
    QFrame *ImageWell7 = nullptr;
    QPushButton *BevelButton17 = nullptr; // Compile DSDT (editor 2)
    QPushButton *BevelButton19 = nullptr; // Save .dsl (editor 2)
    QLabel *StaticText18 = nullptr;
    QTimer *timerwindow = nullptr; // one shot, 3000 ms: reveals DSDT1
    QTimer *timerwindow1 = nullptr; // one shot, 3000 ms: reveals DSDT2

    // The autocompletion words and the caret line last reported (1-based, 0
    // before any): one of each for both editors.
    const std::shared_ptr<PaTrie> &MyAutocomplete() const { return m_state.MyAutocomplete; }
    qint32 lastLine() const { return m_state.lastLine; }

    // ---- toolbar and editor buttons ------------------------------------------------
    // Go to line, Search and Next act on the editors whose boxes are ticked.
    void BevelButton3_Action();
    void BevelButton6_Action();
    void BevelButton5_Action();
    // Locate: the chosen device in editor 1, then in editor 2.
    void PopupMenu1_Change();
    void searchon1();
    void searchon2();
    // Character offset of the first whole-word occurrence; 0 when none.
    int FindWholeWord(const QString &text, const QString &word);
    // True refuses the key: only digits, backspace and delete pass.
    bool textLine_KeyDown(const QString &key);

    // Each editor compiles in its scratch folder and saves where the user says.
    void compile();
    void compile1();
    void Savedsl();
    void Savedsl1();
    void timerwindow_Action();
    void timerwindow1_Action();

    // ---- menus -----------------------------------------------------------------
    // The item of the shared menu bar with that name; nullptr for a name the
    // bar lacks ("UntitledMenu6").
    static QAction *menuItem(const QString &name);
    Q_INVOKABLE void Event_EnableMenuItems();
    Q_INVOKABLE bool _FileClose_Action();
    Q_INVOKABLE bool _FileSavedsl_Action();
    Q_INVOKABLE bool _ToolsDSDTCompile_Action();
    Q_INVOKABLE bool _updateOrvane_Action();
    Q_INVOKABLE bool _EditRedo_Action();
    Q_INVOKABLE bool _EditUndo_Action();
    Q_INVOKABLE bool _EditEraseFiles_Action();

    // ---- opening and loading -----------------------------------------------------
    void Event_Open();
    // Load 1 and Load 2: a chosen .dsl is read as it stands, a chosen .aml is
    // disassembled in the editor's scratch folder first.
    void FileOpenamldsl();
    void FileOpenamldsl1();

    // ---- methods the window itself never calls ------------------------------------
    void DeleteFilesFromFolder(const QString &folder);
    // The machine's DSDT into `code` and DSDTFiles/dsdt.dsl.
    void extract();
    void backupdsl();
    void backupaml();
    void backupall();
    void install();
    void Eraseall();

    enum class Side { One, Two };
    // DSDTFiles/Importedforcompare/DSDT1 or DSDT2 of the working folder.
    static QString scratchFolder(Side side);
    CodeEditField *editor(Side side) const;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Tab and Shift+Tab stop only at controls inside the visible window.
    bool focusNextPrevChild(bool next) override;

    // Reads the bytes' encoding; writes `byteOrderSwapped` only for UTF-16 and UTF-32.
    static GuessedEncoding GuessEncoding(const QByteArray &text, bool &byteOrderSwapped);

private:
    // ---- form (CompareForm.cpp) --------------------------------------------
    void Layout();
    void CreateControls();
    void _CreateControls0(FormBuilder &form);
    void _CreateControls1(FormBuilder &form);
    void _CreateControls2(FormBuilder &form);

    // Where a control sits and how it follows a taller window: each keeps its
    // distance to the top, to the bottom, or to both (it stretches).
    enum Anchor { Top = 1, Bottom = 2 };
    struct Placed {
        QWidget *widget;
        QRect base;
        int anchors;
        QWidget *container; // the image well it belongs to, or nullptr
        int tab;
    };
    // Records a control the form has placed; its place now is its base.
    void track(QWidget *widget, int anchors, QWidget *container, int tab);
    void followHeight(int clientHeight);
    void chainTabOrder();

    void load(Side side);
    void compileSide(Side side);
    QTimer *revealTimer(Side side) const;
    static std::vector<Side> ticked(const QCheckBox *one, const QCheckBox *two);
    void SetWindowModified(bool modified);
    // The modified mark: set while either editor's text differs from what it
    // last loaded or saved.
    void showModified();
    void markSaved(Side side);
    // The editor that last had the keyboard focus, whatever menu, popup or
    // field took it since: the one the user was typing in. Editor 1 until
    // either has had it.
    CodeEditField *lastFocusedEditor() const;

    QWidget *m_client = nullptr;
    CodeEditField *m_lastFocusedEditor = nullptr;
    std::vector<Placed> m_placed;
    WorkingFilesEraser *m_eraser = nullptr;
    EditorHookup::WindowState m_state;
    SyntaxChooser *m_syntaxChooser = nullptr;
    SyntaxChooser *m_syntaxChooser1 = nullptr;
    // Per editor: the encoding its loaded file was read in, to save it back in.
    DocumentText::Encoding m_encodings[2] = {DocumentText::Encoding::Utf8, DocumentText::Encoding::Utf8};
    DocumentText::Encoding &encoding(Side side) { return m_encodings[side == Side::One ? 0 : 1]; }
};
