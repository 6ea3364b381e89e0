// The compare window's form: window settings and the 72 controls, each made,
// given its caption and settings, and only then bound to its handlers, so the
// values set while building reach no handler.
#include "windows/compare/Compare.h"

#include "app/BundlePictures.h"
#include "app/FieldContextMenu.h"
#include "app/FormBuilder.h"
#include "app/Menubar1.h"
#include "app/Translations.h"
#include "app/WindowPlacement.h"
#include "app/WorkingFilesEraser.h"
#include "editor/control/CodeEditField.h"
#include "editor/control/EditFieldControls.h"
#include "platform/AuthorizationShell.h"
#include "windows/editor/AcpiSearchTable.h"
#include "windows/editor/DigitKeyFilter.h"
#include "windows/editor/EditorHookup.h"
#include "windows/editor/EditorProperties.h"
#include "windows/editor/SyntaxChooser.h"
#include "windows/editor/ToolPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace {

// The client width is fixed, since Layout uses this value for both the minimum and the maximum.
// kHeight is the height the control rectangles are laid out for, and followHeight measures growth
// from it.
constexpr int kWidth = 1036;
constexpr int kHeight = 646;
constexpr int kMaxHeight = 32000;

// The window's own labels are black whatever the desktop's colours.
QLabel *black(QLabel *label)
{
    // Returns the label it was given, so a call can wrap the creation of a label and still assign
    // the result to a member.
    FormBuilder::setTextColour(label, Qt::black);
    return label;
}

// The menus of the fields: the Edit items for those that hold words, none
// for the numeric ones.
bool editItemsMenu(QMenu *base, int, int)
{
    return FieldContextMenu::appendEditItems(base);
}

bool noMenu(QMenu *, int, int)
{
    return false;
}

} // namespace

// Must run before CreateControls, which places the controls on the m_client made here.
void Compare::Layout()
{
    Menubar1::instance()->attachTo(this);
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("client"));
    setCentralWidget(m_client);
    // The picture, or the platform's own background when it is missing.
    WindowPlacement::setBackdrop(m_client, BundlePictures::Backgroundcompare2());
    // Lets eventFilter see the client's resizes. Until controls have been tracked, followHeight
    // has nothing in m_placed to move, so a resize during Layout does no harm.
    m_client->installEventFilter(this);
    WindowPlacement::setClientSize(this, kWidth, kHeight);
    // The size limits apply to the whole window including its menu bar, while kHeight covers the
    // client alone. A menu bar 24 pixels high gives a minimum height of 670 and a maximum of
    // 32024; without a menu widget nothing is added.
    const int menu = menuWidget() ? menuWidget()->sizeHint().height() : 0;
    setMinimumSize(kWidth, kHeight + menu);
    setMaximumSize(kWidth, kMaxHeight + menu);
    WindowPlacement::centreOnScreen(this);
    setWindowTitle(QStringLiteral("Compare DSDT"));
}

// The three steps depend on their order: the first makes the panel and the Search field, the
// second makes the editors and binds the panel to the first of them, and the third needs code1 for
// its syntax chooser. The tab chain comes after them because it reads what they tracked.
void Compare::CreateControls()
{
    FormBuilder form(m_client);
    _CreateControls0(form);
    _CreateControls1(form);
    _CreateControls2(form);
    chainTabOrder();
    // The editors open with the form, before the window's own Open.
    for (CodeEditField *editor : {code, code1}) {
        editor->HandleOpen();
        // Undo and Redo use this pointer through lastFocusedEditor(), which falls back to code as
        // long as neither editor has reported focus.
        editor->onGotFocus = [this, editor] { m_lastFocusedEditor = editor; };
    }
    m_syntaxChooser->syntax_Open();
    m_syntaxChooser1->syntax_Open();
}

// Stores the widget's geometry as it is at the time of the call, so a control has to be at its
// designed place before it is tracked. followHeight later works from that stored rectangle. A null
// container marks a control that stands directly in the window's tab order; otherwise tab is its
// index inside the container.
void Compare::track(QWidget *widget, int anchors, QWidget *container, int tab)
{
    m_placed.push_back({widget, widget->geometry(), anchors, container, tab});
}

// The toolbar, then the editor window's tool panel, 1051 pixels further right
// and 7 higher than there, acting on editor 1.
void Compare::_CreateControls0(FormBuilder &form)
{
    QWidget *c = m_client;
    const int TL = Top;

    // The well is made before the toolbar controls, and Qt stacks later siblings above earlier
    // ones, so they show on top of it. They are children of the client too; passing the well to
    // track() only groups them for tabbing.
    ImageWell6 = form.well(c, "ImageWell6", {0, 7, 1037, 37});
    track(ImageWell6, TL, nullptr, 35);
    BevelButton3 = form.button(c, "BevelButton3", Translations::kGotoLine(), {166, 14, 75, 22}, true);
    FormBuilder::setHelpTag(BevelButton3, "Go to the specified line on code.\rIt\xc2\xb4s useful when you get warnings "
                                          "or errors on compile time and you want to go back to solve them.\r\rBe "
                                          "sure you don\xc2\xb4t have collapsed brackets or it will not count the "
                                          "collapsed lines.\r");
    track(BevelButton3, TL, ImageWell6, 1);
    BevelButton15 = form.button(c, "BevelButton15", Translations::kLoad2(), {80, 14, 60, 22}, false);
    track(BevelButton15, TL, ImageWell6, 2);
    BevelButton14 = form.button(c, "BevelButton14", Translations::kLoad1(), {8, 14, 60, 22}, false);
    track(BevelButton14, TL, ImageWell6, 3);
    PopupMenu1 = form.popup(c, "PopupMenu1", AcpiSearchTable::popupRows(), {485, 15, 107, 20});
    PopupMenu1->setCurrentIndex(0);
    FormBuilder::setHelpTag(PopupMenu1, "Here you can search for specific DSDT sections (if your machine have "
                                        "matching names for them).\rElse, you can use IOregistryexplorer (under "
                                        "\"registry info\" on Main pane) to look for your devices names/information "
                                        "if this popup menu can\xc2\xb4t find them.");
    track(PopupMenu1, TL, ImageWell6, 4);
    StaticText1
        = black(form.label(c, "StaticText1", Translations::klocate(), {416, 16, 75, 20}, true, Qt::AlignHCenter));
    track(StaticText1, TL, ImageWell6, 5);
    BevelButton6 = form.button(c, "BevelButton6", Translations::kSearch(), {638, 15, 75, 22}, false);
    track(BevelButton6, TL, ImageWell6, 6);
    search1 = form.check(c, "search1", QStringLiteral("1"), {720, 15, 34, 20});
    track(search1, TL, ImageWell6, 10);
    search2 = form.check(c, "search2", QStringLiteral("2"), {754, 15, 35, 20});
    track(search2, TL, ImageWell6, 11);
    Search = form.field(c, "Search", {790, 14, 107, 22});
    FormBuilder::setBlackOnWhite(Search);
    track(Search, TL, ImageWell6, 13);
    BevelButton5 = form.button(c, "BevelButton5", Translations::kNext(), {909, 14, 75, 22}, true);
    FormBuilder::setHelpTag(BevelButton5, "Search on the code the specified word.");
    track(BevelButton5, TL, ImageWell6, 14);
    set2 = form.check(c, "set2", QStringLiteral("2"), {287, 14, 35, 20});
    track(set2, TL, ImageWell6, 15);
    set1 = form.check(c, "set1", QStringLiteral("1"), {253, 14, 34, 20});
    track(set1, TL, ImageWell6, 16);
    textLine = form.field(c, "textLine", {325, 14, 79, 22});
    FormBuilder::setBlackOnWhite(textLine);
    track(textLine, TL, ImageWell6, 17);

    // These rectangles begin at x 1726, well to the right of the fixed client width of 1036. The
    // panel's controls exist and can be wired up, but they lie outside the visible area.
    ToolPanel::Form placement;
    placement.origin = {1773, -7};
    placement.colourRow = {QRect(1837, 890, 90, 22), QRect(1768, 890, 69, 20), QRect(1726, 842, 90, 22),
        QRect(1936, 890, 76, 20), QRect(1922, 842, 90, 22), QRect(1828, 843, 89, 20), QRect(1933, 654, 125, 22)};
    placement.add = QRect(1915, 409, 70, 22);
    placement.calculate = QRect(1915, 324, 70, 22);
    placement.boxesHoldControls = false;
    placement.blackOnWhite = true;
    placement.colourTextKept = false;
    placement.snippetOnAnyChange = true;
    // Puts the panel's controls in m_placed along with the window's own, so they get a place in
    // the tab chain. With Top alone they keep their position when the window grows. It has to be
    // set before the panel is constructed from this placement.
    placement.placed = [this](QWidget *control, QWidget *box, int tab) { track(control, Top, box, tab); };
    panel = new ToolPanel(form, placement, this);

    connect(BevelButton3, &QPushButton::clicked, this, &Compare::BevelButton3_Action);
    connect(BevelButton15, &QPushButton::clicked, this, &Compare::FileOpenamldsl1);
    connect(BevelButton14, &QPushButton::clicked, this, &Compare::FileOpenamldsl);
    // Qt sends this signal only when the index changes, so choosing the row that is already
    // current does not start another lookup.
    connect(PopupMenu1, &QComboBox::currentIndexChanged, this, &Compare::PopupMenu1_Change);
    connect(BevelButton6, &QPushButton::clicked, this, &Compare::BevelButton6_Action);
    FieldContextMenu::install(Search, editItemsMenu);
    connect(BevelButton5, &QPushButton::clicked, this, &Compare::BevelButton5_Action);
    // Goes through the textLine_KeyDown method instead of calling the filter directly, so the rule
    // for this field stays in one handler.
    DigitKeyFilter::install(textLine, [this](const QString &key) { return textLine_KeyDown(key); });
    FieldContextMenu::install(textLine, noMenu);
}

// The two editors with their scroll bars, information bars and syntax popup.
void Compare::_CreateControls1(FormBuilder &form)
{
    QWidget *c = m_client;
    const int TL = Top;
    using Size = FormBuilder::FontSize;

    StaticText14 = black(form.label(
        c, "StaticText14", QStringLiteral("Syntax:"), {2044, 844, 51, 20}, false, Qt::AlignRight, Size::Small));
    track(StaticText14, TL, nullptr, 20);
    // The scroll bars follow their editor; the keyboard scrolls the text itself.
    verticalSB = form.scrollBar(c, "verticalSB", Qt::Vertical, {500, 50, 16, 542}, Qt::NoFocus);
    // Top and Bottom together stretch the bar with its editor: 542 pixels high at the designed
    // height, 642 when the client is 100 pixels taller.
    track(verticalSB, Top | Bottom, nullptr, 3);
    // Sits above the client's top edge, at y -59 with a height of 16, so it is not seen. It still
    // has to exist because the editor's hookup below takes it.
    fieldInfo = form.place(new EditFieldControls(c), "fieldInfo", {210, -59, 642, 16});
    fieldInfo->setFocusPolicy(Qt::NoFocus);
    track(fieldInfo, TL, nullptr, 0);
    code = form.place(new CodeEditField(c), "code", {0, 50, 500, 527});
    track(code, Top | Bottom, nullptr, 2);
    applyEditorProperties(code);
    syntax = form.popup(c, "syntax", {}, {1928, 756, 137, 20}, Size::Small);
    track(syntax, TL, nullptr, 21);
    // Begins at y 577, just where the editor ends (50 + 527). Being anchored to the bottom only,
    // it moves down by the amount the editor grows, so the two stay in contact.
    horizontalSB = form.scrollBar(c, "horizontalSB", Qt::Horizontal, {0, 577, 500, 16}, Qt::NoFocus);
    track(horizontalSB, Bottom, nullptr, 24);
    thecommand = form.field(c, "thecommand", {1939, 701, 144, 22});
    FormBuilder::setBlackOnWhite(thecommand);
    track(thecommand, TL, nullptr, 23);
    StaticText15 = black(form.label(
        c, "StaticText15", QStringLiteral("The command to authorize"), {1738, 702, 196, 20}, false, Qt::AlignLeft));
    track(StaticText15, TL, nullptr, 22);
    // Eraseall() calls through this pointer without checking it, so it has to be set before the
    // Erase Files command can be used.
    m_eraser = WorkingFilesEraser::createFor(this, tmPoller, authSh);
    // The second editor starts at x 521: the first takes 500 pixels and its scroll bar 16, which
    // leaves a gap of 5.
    code1 = form.place(new CodeEditField(c), "code1", {521, 50, 500, 527});
    track(code1, Top | Bottom, nullptr, 25);
    applyEditorProperties(code1);
    horizontalSB1 = form.scrollBar(c, "horizontalSB1", Qt::Horizontal, {521, 577, 500, 16}, Qt::NoFocus);
    track(horizontalSB1, Bottom, nullptr, 26);
    verticalSB1 = form.scrollBar(c, "verticalSB1", Qt::Vertical, {1021, 51, 16, 541}, Qt::NoFocus);
    track(verticalSB1, Top | Bottom, nullptr, 29);
    fieldInfo1 = form.place(new EditFieldControls(c), "fieldInfo1", {875, -62, 642, 16});
    fieldInfo1->setFocusPolicy(Qt::NoFocus);
    track(fieldInfo1, TL, nullptr, 30);

    // The panel was built in _CreateControls0, before code existed, so it is joined to its editor
    // and the search field only here.
    panel->bind(code, Search);
    // The flag passed in is ignored. Both hookups share this callback, and showModified() is
    // called without being told which editor changed.
    const auto setModified = [this](bool) { showModified(); };
    new EditorHookup(code, horizontalSB, verticalSB, fieldInfo, m_state, setModified, this);
    m_syntaxChooser = new SyntaxChooser(syntax, code, this);
    new EditorHookup(code1, horizontalSB1, verticalSB1, fieldInfo1, m_state, setModified, this);
}

void Compare::_CreateControls2(FormBuilder &form)
{
    QWidget *c = m_client;
    using Size = FormBuilder::FontSize;
    QFont large = FormBuilder::systemFont(true);
    large.setPointSize(24);

    StaticText16 = black(form.label(
        c, "StaticText16", QStringLiteral("Syntax:"), {2042, 876, 51, 20}, false, Qt::AlignRight, Size::Small));
    track(StaticText16, Top, nullptr, 31);
    syntax1 = form.popup(c, "syntax1", {}, {1926, 788, 137, 20}, Size::Small);
    track(syntax1, Top, nullptr, 32);

    // The two bars are one form shifted by the distance between the editors.
    const auto bottomBar = [&](int dx, const char *wellName, const char *compileName, const char *saveName,
                               const char *labelName, const QString &number, QFrame *&wellOut, QPushButton *&compileOut,
                               QPushButton *&saveOut, QLabel *&labelOut, int wellTab) {
        // The well is centred under its 500-pixel editor: 53 pixels are left on the left and 53 on
        // the right (53 + 394 = 447). For editor 2, dx of 521 moves it to x 574. The out
        // parameters are references to the member pointers, so the caller's members are set here.
        wellOut = form.well(c, wellName, {53 + dx, 601, 394, 35});
        track(wellOut, Bottom, nullptr, wellTab);
        compileOut = form.button(c, compileName, Translations::kCompileDSDT(), {69 + dx, 608, 109, 22}, false, true);
        FormBuilder::setHelpTag(compileOut, "It will compile your DSDT.\rIt\xc2\xb4s recommended you first compile "
                                            "your clean DSDT before you add hacks to it.\rUse the DSDT fixes popup "
                                            "menu to repair it if necessary.");
        track(compileOut, Bottom, wellOut, 0);
        saveOut = form.button(c, saveName, Translations::kSavedsl(), {317 + dx, 608, 114, 23}, false, true);
        FormBuilder::setHelpTag(saveOut, "Save the file as .dsl");
        track(saveOut, Bottom, wellOut, 2);
        labelOut = black(form.label(c, labelName, number, {242 + dx, 608, 17, 20}, true, Qt::AlignLeft));
        labelOut->setFont(large);
        track(labelOut, Top, wellOut, 3);
    };
    bottomBar(0, "ImageWell5", "BevelButton8", "BevelButton16", "StaticText17", QStringLiteral("1"), ImageWell5,
        BevelButton8, BevelButton16, StaticText17, 36);
    bottomBar(521, "ImageWell7", "BevelButton17", "BevelButton19", "StaticText18", QStringLiteral("2"), ImageWell7,
        BevelButton17, BevelButton19, StaticText18, 37);

    // compileSide hands one of these to the compiler through revealTimer(), so they must exist
    // before a compile button can be pressed. Separate timers keep a compile of one editor from
    // disturbing the reveal of the other.
    timerwindow = FormBuilder::timer(this, "timerwindow", 3000, true);
    timerwindow1 = FormBuilder::timer(this, "timerwindow1", 3000, true);

    // Made here and not beside the first chooser because its popup, syntax1, is created only in
    // this step.
    m_syntaxChooser1 = new SyntaxChooser(syntax1, code1, this);
    connect(BevelButton8, &QPushButton::clicked, this, &Compare::compile);
    connect(BevelButton16, &QPushButton::clicked, this, &Compare::Savedsl);
    connect(BevelButton17, &QPushButton::clicked, this, &Compare::compile1);
    connect(BevelButton19, &QPushButton::clicked, this, &Compare::Savedsl1);
    connect(timerwindow, &QTimer::timeout, this, &Compare::timerwindow_Action);
    connect(timerwindow1, &QTimer::timeout, this, &Compare::timerwindow1_Action);
}

// Tab follows each container's tab indexes; an image well's controls come
// right after the well's own place among the window's controls; each editor's
// text stands at its own place. Controls Tab never stops at stay out of the
// chain.
void Compare::chainTabOrder()
{
    // Holds pointers into m_placed, which stay valid because nothing is tracked while this method
    // runs.
    std::vector<const Placed *> top;
    for (const Placed &p : m_placed)
        if (!p.container)
            top.push_back(&p);
    const auto byTab = [](const Placed *a, const Placed *b) { return a->tab < b->tab; };
    // Stable, so controls with equal tab indexes keep the order in which they were tracked.
    std::stable_sort(top.begin(), top.end(), byTab);
    std::vector<QWidget *> chain;
    // Compares the Tab bit alone, so a wider policy such as Qt::StrongFocus passes, while the
    // scroll bars and information bars set to Qt::NoFocus are left out.
    const auto tabStop = [](QWidget *w) { return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus; };
    for (const Placed *p : top) {
        // The container's own focus policy decides only about itself. A well that takes no Tab
        // still has its contents added at its index: code (2) comes before code1 (25), and the
        // toolbar controls follow at the place of ImageWell6 (35), beginning with index 1.
        if (tabStop(p->widget))
            chain.push_back(p->widget);
        // Looks one level deep: a control is found only if its container is itself tracked without
        // a container. One placed in a nested container would get no place in the chain.
        std::vector<const Placed *> inside;
        for (const Placed &q : m_placed)
            if (q.container == p->widget)
                inside.push_back(&q);
        std::stable_sort(inside.begin(), inside.end(), byTab);
        for (const Placed *q : inside)
            if (tabStop(q->widget))
                chain.push_back(q->widget);
    }
    // Links neighbours from front to back, as setTabOrder needs for a longer chain. Counting from
    // 1 means that an empty chain or a single control makes no call.
    for (size_t i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

// Places the controls anew from their stored rectangles and not from their current ones, so
// repeated resizes do not add up and going back to 646 restores the design. At a client height of
// 746, grow is 100: the editors go from 527 to 627 high, and the compile buttons move from y 608
// to 708.
void Compare::followHeight(int clientHeight)
{
    const int grow = clientHeight - kHeight;
    for (const Placed &p : m_placed) {
        QRect r = p.base;
        // The test for both anchors has to come first, since a stretched control also has Bottom
        // set and would otherwise be moved instead of resized. A control with Top alone matches
        // neither branch and keeps its stored rectangle.
        if ((p.anchors & Bottom) && (p.anchors & Top))
            r.setHeight(r.height() + grow);
        else if (p.anchors & Bottom)
            r.translate(0, grow);
        p.widget->setGeometry(r);
    }
}

bool Compare::eventFilter(QObject *watched, QEvent *event)
{
    // Qt updates a widget's size before it sends the resize event, so height() is already the new
    // one. The event is then passed on to the base class and not swallowed, so the client still
    // handles its own resize.
    if (watched == m_client && event->type() == QEvent::Resize)
        followHeight(m_client->height());
    return QMainWindow::eventFilter(watched, event);
}
