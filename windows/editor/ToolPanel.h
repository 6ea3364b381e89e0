#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class CodeEditField;
class FormBuilder;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;

// The tool panel of a window: editor style (colours), custom code (snippets),
// the hexa converter and Replace, with the titles of the panel's five boxes.
// It owns these controls (named as the form names them), their captions, help
// tags and handlers, and hands each event to the shared tool, acting on the one
// editor it is bound to. The editor window shows it right of its editor; the
// compare window keeps it outside its visible area, bound to editor 1.
class ToolPanel : public QObject
{
public:
    // How a window holds the panel; every place is in client-area coordinates.
    struct Form {
        // Where the panel's top left lies.
        QPoint origin;
        // The colour fields with their labels, and Text color, stand apart from
        // the panel, in this order: backcol, StaticText11, textcol,
        // StaticText12, wincol, StaticText13, BevelButton12.
        std::array<QRect, 7> colourRow;
        // Add and Calculate, where the window moves them from the panel's places.
        std::optional<QRect> add;
        std::optional<QRect> calculate;
        // Each box is the parent of its controls and light inside; otherwise a
        // box is a frame behind controls that belong to the client.
        bool boxesHoldControls = true;
        // Fields black on white and labels black, whatever the desktop's colours.
        bool blackOnWhite = false;
        // The colour fields refuse typing past 8 characters yet keep a longer
        // text the program sets; otherwise they cut every text at 8.
        bool colourTextKept = true;
        // The snippet popup opens a snippet on every change of row, the
        // program's own included; otherwise only on a row the user picks.
        bool snippetOnAnyChange = false;
        // Told of each control as it is made: the box it belongs to (nullptr for
        // none) and its tab index there.
        std::function<void(QWidget *control, QWidget *box, int tab)> placed;
    };

    // Builds the controls on the form's client area; no handler is bound yet.
    ToolPanel(FormBuilder &form, const Form &placement, QObject *parent);

    // Binds the handlers: the tools act on `editor`; Replace replaces the text
    // of `search`.
    void bind(CodeEditField *editor, QLineEdit *search);

    // Editor style.
    QFrame *ImageWell1 = nullptr;
    QPushButton *BevelButton1 = nullptr; // Background color
    QPushButton *BevelButton13 = nullptr; // Load default
    QPushButton *BevelButton2 = nullptr; // Set colors
    // Custom code.
    QFrame *ImageWell2 = nullptr;
    QPushButton *BevelButton9 = nullptr; // Cust. code folder
    QPushButton *BevelButton10 = nullptr; // Add
    QLineEdit *customcodefield = nullptr; // snippet name
    QLabel *StaticText2 = nullptr;
    QComboBox *PopupMenu5 = nullptr; // snippets, "Select..." first
    QLabel *StaticText9 = nullptr;
    // Hexa converter.
    QFrame *ImageWell3 = nullptr;
    QLineEdit *hex = nullptr;
    QPushButton *BevelButton11 = nullptr; // Calculate
    QLabel *StaticText5 = nullptr;
    QLineEdit *caracteres = nullptr; // decimal input
    QLabel *StaticText6 = nullptr;
    // ACPI search: the window adds its own search controls to this box.
    QFrame *ImageWell4 = nullptr;
    QLineEdit *Replace = nullptr;
    QPushButton *BevelButton4 = nullptr; // Replace
    // Box titles.
    QLabel *StaticText3 = nullptr;
    QLabel *StaticText4 = nullptr;
    QLabel *StaticText7 = nullptr;
    QLabel *StaticText8 = nullptr;
    QLabel *StaticText10 = nullptr;
    // The colours' text forms and Text color.
    QLineEdit *backcol = nullptr;
    QLabel *StaticText11 = nullptr;
    QLineEdit *textcol = nullptr;
    QLabel *StaticText12 = nullptr;
    QLineEdit *wincol = nullptr; // unused
    QLabel *StaticText13 = nullptr;
    QPushButton *BevelButton12 = nullptr; // Text color

    // ---- handlers, each handing over to a shared tool ----
    void BevelButton4_Action(); // Replace
    // True swallows the typed key: only digits and the deleting keys pass.
    bool caracteres_KeyDown(const QString &key);
    void BevelButton11_Action(); // Calculate
    // Contextual menus: true shows the filled base menu.
    bool Replace_ConstructContextualMenu(QMenu *base, int x, int y);
    bool customcodefield_ConstructContextualMenu(QMenu *base, int x, int y);
    bool caracteres_ConstructContextualMenu(QMenu *base, int x, int y);
    bool hex_ConstructContextualMenu(QMenu *base, int x, int y);
    void BevelButton1_Action(); // Background color
    void BevelButton12_Action(); // Text color
    void BevelButton13_Action(); // Load default
    void BevelButton2_Action(); // Set colors
    void BevelButton1_MouseEnter();
    void BevelButton1_MouseExit();
    void BevelButton10_Action(); // Add
    void BevelButton9_Action(); // Cust. code folder
    void PopupMenu5_Change();
    // The snippet named by PopupMenu5 in a new code viewer.
    void OpenNewDoc();

private:
    void buildBoxes(FormBuilder &form);
    void buildTitlesAndColours(FormBuilder &form);
    QFrame *box(FormBuilder &form, const char *name, QRect place, int tab);
    QWidget *boxFor(QFrame *box) const;
    QRect at(int left, int top, int width, int height) const;
    void placed(QWidget *control, QFrame *box, int tab);

    Form m_form;
    CodeEditField *m_editor = nullptr;
    QLineEdit *m_search = nullptr;
};
