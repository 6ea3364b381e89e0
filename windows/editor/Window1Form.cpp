// The editor window's form: its 53 controls, their places, captions, help
// tags and tab order, and the editor's settings. Places are client-area
// coordinates; a control inside a box is placed relative to that box.
#include "windows/editor/Window1.h"

#include "app/FormBuilder.h"
#include "app/Translations.h"
#include "editor/control/CodeEditField.h"
#include "editor/control/EditFieldControls.h"
#include "platform/AuthorizationShell.h"
#include "windows/editor/AcpiSearchTable.h"
#include "windows/editor/EditorProperties.h"
#include "windows/editor/ToolPanel.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

void Window1::CreateControls()
{
    FormBuilder form(m_client);
    _CreateControls0(form);
    _CreateControls1(form);
    setTabChain();
}

// The tool panel from x = 722, and in its ACPI search box and its own DSDT
// box the window's search, Go to line, Compile and Install.
void Window1::_CreateControls0(FormBuilder &form)
{
    ToolPanel::Form placement;
    placement.origin = {722, 0};
    placement.colourRow = {QRect(76, 681, 90, 22), QRect(7, 681, 69, 20), QRect(242, 681, 90, 22),
        QRect(175, 681, 76, 20), QRect(438, 681, 90, 22), QRect(344, 682, 89, 20), QRect(1050, 583, 125, 22)};
    panel = new ToolPanel(form, placement, this);

    QWidget *box = panel->ImageWell4;
    BevelButton3 = form.button(box, "BevelButton3", Translations::kGotoLine(), {773, 252, 75, 22}, true);
    FormBuilder::setHelpTag(BevelButton3,
        "Go to the specified line on code.\rIt´s useful when you get warnings or errors on compile "
        "time and you want to go back to solve them.\r\rBe sure you don´t have collapsed brackets "
        "or it will not count the collapsed lines.\r");
    textLine = form.field(box, "textLine", {861, 252, 107, 22});
    BevelButton5 = form.button(box, "BevelButton5", Translations::kNext(), {773, 192, 75, 22}, true);
    FormBuilder::setHelpTag(BevelButton5, "Search on the code the specified word.");
    BevelButton6 = form.button(box, "BevelButton6", Translations::kSearch(), {773, 160, 75, 22}, false);
    Search = form.field(box, "Search", {861, 160, 107, 22});
    PopupMenu1 = form.popup(box, "PopupMenu1", AcpiSearchTable::popupRows(), {861, 131, 107, 20});
    FormBuilder::setHelpTag(PopupMenu1,
        "Here you can search for specific DSDT sections (if your machine have matching names for "
        "them).\rElse, you can use IOregistryexplorer (under \"registry info\" on Main pane) to look "
        "for your devices names/information if this popup menu can´t find them.");
    StaticText1 = form.label(box, "StaticText1", Translations::klocate(), {773, 132, 75, 20}, true, Qt::AlignHCenter);

    ImageWell5 = form.well(m_client, "ImageWell5", {722, 37, 295, 50});
    FormBuilder::fillLight(ImageWell5);
    BevelButton7
        = form.button(ImageWell5, "BevelButton7", Translations::kInstallDSDT(), {872, 51, 114, 22}, false, true);
    FormBuilder::setHelpTag(BevelButton7, "It will install the DSDT.aml file on the desired location.");
    BevelButton8
        = form.button(ImageWell5, "BevelButton8", Translations::kCompileDSDT(), {755, 51, 109, 22}, false, true);
    FormBuilder::setHelpTag(BevelButton8,
        "It will compile your DSDT.\rIt´s recommended you first compile your clean DSDT before you "
        "add hacks to it.\rUse the DSDT fixes popup menu to repair it if necessary.");
}

// The editor with its companions, the hidden state holders and the
// non-visual controls.
void Window1::_CreateControls1(FormBuilder &form)
{
    QWidget *c = m_client;
    using Size = FormBuilder::FontSize;

    StaticText14 = form.label(
        c, "StaticText14", QStringLiteral("Syntax:"), {561, 683, 51, 20}, false, Qt::AlignRight, Size::Small);
    // The scroll bars follow the editor; the keyboard scrolls the text itself.
    verticalSB = form.scrollBar(c, "verticalSB", Qt::Vertical, {671, 19, 16, 614}, Qt::NoFocus);
    fieldInfo = form.place(new EditFieldControls(c), "fieldInfo", {205, -50, 643, 16});
    fieldInfo->setFocusPolicy(Qt::NoFocus);

    code = form.place(new CodeEditField(c), "code", {27, 19, 643, 596});
    applyEditorProperties(code);

    syntax = form.popup(c, "syntax", {}, {624, 683, 137, 20}, Size::Small);
    horizontalSB = form.scrollBar(c, "horizontalSB", Qt::Horizontal, {27, 617, 643, 16}, Qt::NoFocus);
    thecommand = form.field(c, "thecommand", {1000, 681, 144, 22});
    StaticText15 = form.label(
        c, "StaticText15", QStringLiteral("The command to authorize"), {799, 682, 196, 20}, false, Qt::AlignLeft);

    tmPoller = FormBuilder::timer(this, "tmPoller", 10, false);
    authSh = new AuthorizationShell(this);
    authSh->setObjectName(QStringLiteral("authSh"));
    timerwindow = FormBuilder::timer(this, "timerwindow", 3000, true);
}

// Tab order: the window's controls by their numbers, each box's controls in
// their own order where the box stands; only controls that take the focus
// appear. The editor's text comes first: Tab from the panel's last field goes
// back to it. In the text Tab is typed, and Ctrl+Tab moves on (EditorHookup).
void Window1::setTabChain()
{
    const QList<QWidget *> chain = {
        code,
        // ACPI search
        PopupMenu1,
        Search,
        BevelButton5,
        panel->BevelButton4,
        panel->Replace,
        BevelButton3,
        textLine,
        panel->caracteres,
        panel->hex,
        panel->BevelButton11, // Hexa converter
        panel->customcodefield,
        panel->PopupMenu5, // Custom code
        panel->backcol,
        panel->textcol,
        panel->wincol,
        syntax,
        thecommand,
    };
    for (int i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}
