// The compare window's form: window settings and the 72 controls, each made,
// given its caption and settings, and only then bound to its handlers, so the
// values set while building reach no handler.
#include "windows/compare/Compare.h"

#include "app/BundlePictures.h"
#include "app/Menubar1.h"
#include "app/Translations.h"
#include "app/WindowPlacement.h"
#include "app/WorkingFilesEraser.h"
#include "editor/control/CodeEditField.h"
#include "editor/syntax/EditFieldControls.h"
#include "platform/AuthorizationShell.h"
#include "app/FieldContextMenu.h"
#include "windows/editor/AcpiSearchTable.h"
#include "windows/editor/DigitKeyFilter.h"
#include "windows/editor/EditorHookup.h"
#include "windows/editor/EditorProperties.h"
#include "windows/editor/PointerHover.h"
#include "windows/editor/SyntaxChooser.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontDatabase>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int kWidth = 1036;
constexpr int kHeight = 646;
constexpr int kMaxHeight = 32000;

QFont systemFont(bool bold = false)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setBold(bold);
    return font;
}

QFont smallSystemFont()
{
    return QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont);
}

// The texts break their lines with carriage returns; a tooltip breaks on line feeds.
QString helpTag(const char *utf8)
{
    return QString::fromUtf8(utf8).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

QPushButton *bevel(QWidget *parent, const QString &caption, bool takesFocus, bool bold = false)
{
    auto *button = new QPushButton(caption, parent);
    button->setFont(systemFont(bold));
    button->setFocusPolicy(takesFocus ? Qt::StrongFocus : Qt::NoFocus);
    button->setAutoDefault(false);
    return button;
}

QLabel *label(QWidget *parent, const QString &text, bool bold, const QColor &colour,
              Qt::Alignment alignment = Qt::AlignLeft, const QFont *font = nullptr)
{
    auto *l = new QLabel(text, parent);
    QFont f = font ? *font : systemFont();
    f.setBold(bold);
    l->setFont(f);
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, colour);
    l->setPalette(palette);
    l->setAlignment(alignment | Qt::AlignVCenter);
    l->setFocusPolicy(Qt::NoFocus);
    return l;
}

QLineEdit *field(QWidget *parent, int maxLength = 0)
{
    auto *f = new QLineEdit(parent);
    f->setFont(systemFont());
    f->setFrame(true);
    f->setFocusPolicy(Qt::StrongFocus);
    QPalette palette = f->palette();
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Base, Qt::white);
    f->setPalette(palette);
    if (maxLength > 0)
        f->setMaxLength(maxLength);
    return f;
}

QCheckBox *check(QWidget *parent, const QString &caption)
{
    auto *c = new QCheckBox(caption, parent);
    c->setFont(systemFont());
    c->setFocusPolicy(Qt::StrongFocus);
    return c;
}

QComboBox *popup(QWidget *parent, const QFont &font)
{
    auto *p = new QComboBox(parent);
    p->setFont(font);
    p->setFocusPolicy(Qt::StrongFocus);
    return p;
}

// An image well without a picture: only a frame around the controls of a group.
QFrame *well(QWidget *parent)
{
    auto *w = new QFrame(parent);
    w->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    w->setFocusPolicy(Qt::NoFocus);
    return w;
}

QScrollBar *bar(QWidget *parent, Qt::Orientation orientation)
{
    auto *b = new QScrollBar(orientation, parent);
    b->setRange(0, 0);
    b->setValue(0);
    b->setSingleStep(1);
    b->setPageStep(20);
    b->setTracking(true);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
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

void Compare::Layout()
{
    Menubar1::instance()->attachTo(this);
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("client"));
    setCentralWidget(m_client);
    // The picture, or the platform's own background when it is missing.
    WindowPlacement::setBackdrop(m_client, BundlePictures::Backgroundcompare2());
    m_client->installEventFilter(this);
    WindowPlacement::setClientSize(this, kWidth, kHeight);
    const int menu = menuWidget() ? menuWidget()->sizeHint().height() : 0;
    setMinimumSize(kWidth, kHeight + menu);
    setMaximumSize(kWidth, kMaxHeight + menu);
    WindowPlacement::centreOnScreen(this);
    setWindowTitle(QStringLiteral("Compare DSDT"));
}

void Compare::CreateControls()
{
    _CreateControls0();
    _CreateControls1();
    _CreateControls2();
    chainTabOrder();
    // The editors open with the form, before the window's own Open. They take
    // the focus when clicked and take Tab as input, yet Tab never lands on them.
    for (CodeEditField *editor : {code, code1}) {
        editor->HandleOpen();
        editor->setFocusPolicy(Qt::ClickFocus);
    }
    m_syntaxChooser->syntax_Open();
    m_syntaxChooser1->syntax_Open();
}

void Compare::place(QWidget *widget, const char *name, QRect base, int anchors, QWidget *container, int tab)
{
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(base);
    m_placed.push_back({widget, base, anchors, container, tab});
}

void Compare::_CreateControls0()
{
    QWidget *c = m_client;
    const int TL = Top;

    ImageWell6 = well(c);
    place(ImageWell6, "ImageWell6", {0, 7, 1037, 37}, TL, nullptr, 35);
    BevelButton3 = bevel(c, Translations::kGotoLine(), true);
    BevelButton3->setToolTip(helpTag(
        "Go to the specified line on code.\rIt\xc2\xb4s useful when you get warnings or errors on compile time and "
        "you want to go back to solve them.\r\rBe sure you don\xc2\xb4t have collapsed brackets or it will not count "
        "the collapsed lines.\r"));
    place(BevelButton3, "BevelButton3", {166, 14, 75, 22}, TL, ImageWell6, 1);
    BevelButton15 = bevel(c, Translations::kLoad2(), false);
    place(BevelButton15, "BevelButton15", {80, 14, 60, 22}, TL, ImageWell6, 2);
    BevelButton14 = bevel(c, Translations::kLoad1(), false);
    place(BevelButton14, "BevelButton14", {8, 14, 60, 22}, TL, ImageWell6, 3);
    PopupMenu1 = popup(c, systemFont());
    PopupMenu1->addItems(AcpiSearchTable::popupRows());
    PopupMenu1->setCurrentIndex(0);
    PopupMenu1->setToolTip(helpTag(
        "Here you can search for specific DSDT sections (if your machine have matching names for them).\rElse, you "
        "can use IOregistryexplorer (under \"registry info\" on Main pane) to look for your devices "
        "names/information if this popup menu can\xc2\xb4t find them."));
    place(PopupMenu1, "PopupMenu1", {485, 15, 107, 20}, TL, ImageWell6, 4);
    StaticText1 = label(c, Translations::klocate(), true, Qt::black, Qt::AlignHCenter);
    place(StaticText1, "StaticText1", {416, 16, 75, 20}, TL, ImageWell6, 5);
    BevelButton6 = bevel(c, Translations::kSearch(), false);
    place(BevelButton6, "BevelButton6", {638, 15, 75, 22}, TL, ImageWell6, 6);
    search1 = check(c, QStringLiteral("1"));
    place(search1, "search1", {720, 15, 34, 20}, TL, ImageWell6, 10);
    search2 = check(c, QStringLiteral("2"));
    place(search2, "search2", {754, 15, 35, 20}, TL, ImageWell6, 11);
    Search = field(c);
    place(Search, "Search", {790, 14, 107, 22}, TL, ImageWell6, 13);
    BevelButton5 = bevel(c, Translations::kNext(), true);
    BevelButton5->setToolTip(helpTag("Search on the code the specified word."));
    place(BevelButton5, "BevelButton5", {909, 14, 75, 22}, TL, ImageWell6, 14);
    set2 = check(c, QStringLiteral("2"));
    place(set2, "set2", {287, 14, 35, 20}, TL, ImageWell6, 15);
    set1 = check(c, QStringLiteral("1"));
    place(set1, "set1", {253, 14, 34, 20}, TL, ImageWell6, 16);
    textLine = field(c);
    place(textLine, "textLine", {325, 14, 79, 22}, TL, ImageWell6, 17);

    ImageWell1 = well(c);
    place(ImageWell1, "ImageWell1", {1773, 539, 295, 80}, TL, nullptr, 12);
    BevelButton1 = bevel(c, Translations::kBackgroundcolor(), false);
    BevelButton1->setToolTip(helpTag("Set editor\xc2\xb4s text background color."));
    place(BevelButton1, "BevelButton1", {1792, 552, 125, 22}, TL, ImageWell1, 0);
    BevelButton13 = bevel(c, Translations::kLoaddefault(), false);
    BevelButton13->setToolTip(helpTag("If you want to load default colors, please remember to click on \"Set\" "
                                      "button after, to keep the settings on next application start."));
    place(BevelButton13, "BevelButton13", {1947, 586, 97, 22}, TL, ImageWell1, 2);
    BevelButton2 = bevel(c, Translations::kSet(), false);
    BevelButton2->setToolTip(helpTag("Sets the choosen editor colors."));
    place(BevelButton2, "BevelButton2", {1947, 552, 97, 22}, TL, ImageWell1, 1);

    ImageWell2 = well(c);
    place(ImageWell2, "ImageWell2", {1773, 394, 295, 115}, TL, nullptr, 10);
    BevelButton9 = bevel(c, Translations::kCustcodefolder(), false);
    BevelButton9->setToolTip(helpTag(
        "Shows the app\xc2\xb4s internal placement for the \"custom\" folder, where the user code is stored.\r\rThis "
        "helps the user to manage the files more friendly."));
    place(BevelButton9, "BevelButton9", {1843, 477, 135, 22}, TL, ImageWell2, 5);
    BevelButton10 = bevel(c, Translations::kAdd(), false);
    BevelButton10->setToolTip(helpTag(
        "It saves the code you have on editor as a \"custom\" code, to be used on a later moment.\r\rYou must "
        "specifiy a name to the code in order to be saved."));
    place(BevelButton10, "BevelButton10", {1915, 409, 70, 22}, TL, ImageWell2, 2);
    customcodefield = field(c);
    place(customcodefield, "customcodefield", {1843, 409, 133, 22}, TL, ImageWell2, 1);
    StaticText2 = label(c, Translations::kCodename(), true, Qt::black, Qt::AlignHCenter);
    place(StaticText2, "StaticText2", {1773, 409, 66, 20}, TL, ImageWell2, 0);
    PopupMenu5 = popup(c, systemFont());
    PopupMenu5->addItem(QStringLiteral("Select..."));
    PopupMenu5->setCurrentIndex(0);
    PopupMenu5->setToolTip(helpTag(
        "You can save/load your own \"custom\" code on this editor\xc2\xb4s section, is useful also to save any "
        "interesting code you may want to keep."));
    place(PopupMenu5, "PopupMenu5", {1843, 441, 135, 20}, TL, ImageWell2, 4);
    StaticText9 = label(c, Translations::kLoad(), true, Qt::black, Qt::AlignHCenter);
    place(StaticText9, "StaticText9", {1787, 442, 52, 20}, TL, ImageWell2, 3);

    ImageWell3 = well(c);
    place(ImageWell3, "ImageWell3", {1773, 310, 295, 50}, TL, nullptr, 8);
    hex = field(c);
    place(hex, "hex", {1915, 324, 50, 22}, TL, ImageWell3, 3);
    BevelButton11 = bevel(c, Translations::kCalculate(), true);
    BevelButton11->setToolTip(helpTag(
        "It calculates de value from \"Dec\" (decimal) and converts it to \"Hex\" (Hexadecimal).\r"));
    place(BevelButton11, "BevelButton11", {1915, 324, 70, 22}, TL, ImageWell3, 4);
    StaticText5 = label(c, QStringLiteral("Hex."), true, Qt::black);
    place(StaticText5, "StaticText5", {1880, 326, 28, 20}, TL, ImageWell3, 2);
    caracteres = field(c);
    place(caracteres, "caracteres", {1823, 325, 50, 22}, TL, ImageWell3, 1);

    connect(BevelButton3, &QPushButton::clicked, this, &Compare::BevelButton3_Action);
    connect(BevelButton15, &QPushButton::clicked, this, &Compare::FileOpenamldsl1);
    connect(BevelButton14, &QPushButton::clicked, this, &Compare::FileOpenamldsl);
    connect(PopupMenu1, &QComboBox::currentIndexChanged, this, &Compare::PopupMenu1_Change);
    connect(BevelButton6, &QPushButton::clicked, this, &Compare::BevelButton6_Action);
    FieldContextMenu::install(Search, editItemsMenu);
    connect(BevelButton5, &QPushButton::clicked, this, &Compare::BevelButton5_Action);
    DigitKeyFilter::install(textLine, [this](const QString &key) { return textLine_KeyDown(key); });
    FieldContextMenu::install(textLine, noMenu);
    connect(BevelButton1, &QPushButton::clicked, this, &Compare::BevelButton1_Action);
    PointerHover::install(BevelButton1, [this] { BevelButton1_MouseEnter(); }, [this] { BevelButton1_MouseExit(); });
    connect(BevelButton13, &QPushButton::clicked, this, &Compare::BevelButton13_Action);
    connect(BevelButton2, &QPushButton::clicked, this, &Compare::BevelButton2_Action);
    connect(BevelButton9, &QPushButton::clicked, this, &Compare::BevelButton9_Action);
    connect(BevelButton10, &QPushButton::clicked, this, &Compare::BevelButton10_Action);
    FieldContextMenu::install(customcodefield, editItemsMenu);
    connect(PopupMenu5, &QComboBox::currentIndexChanged, this, &Compare::PopupMenu5_Change);
    FieldContextMenu::install(hex, noMenu);
    connect(BevelButton11, &QPushButton::clicked, this, &Compare::BevelButton11_Action);
    DigitKeyFilter::install(caracteres, [this](const QString &key) { return caracteres_KeyDown(key); });
    FieldContextMenu::install(caracteres, noMenu);
}

void Compare::_CreateControls1()
{
    QWidget *c = m_client;
    const int TL = Top;
    const QFont small = smallSystemFont();

    StaticText6 = label(c, QStringLiteral("Dec."), true, Qt::black);
    place(StaticText6, "StaticText6", {1787, 325, 28, 20}, TL, ImageWell3, 0);
    ImageWell4 = well(c);
    place(ImageWell4, "ImageWell4", {1773, 111, 295, 168}, TL, nullptr, 6);
    Replace = field(c);
    place(Replace, "Replace", {1912, 215, 107, 22}, TL, ImageWell4, 6);
    BevelButton4 = bevel(c, Translations::kReplace(), true);
    BevelButton4->setToolTip(
        helpTag("Look into the code and replaces the word set on \"Search\" by the one under \"Replace\"\r"));
    place(BevelButton4, "BevelButton4", {1824, 215, 75, 22}, TL, ImageWell4, 5);
    StaticText3 = label(c, Translations::kCustomcode(), true, Qt::white);
    place(StaticText3, "StaticText3", {1773, 376, 112, 19}, TL, nullptr, 9);
    StaticText4 = label(c, Translations::kACPIsearch(), true, Qt::white);
    place(StaticText4, "StaticText4", {1773, 92, 112, 20}, TL, nullptr, 5);
    StaticText7 = label(c, Translations::kEditorstyle(), true, Qt::white);
    place(StaticText7, "StaticText7", {1773, 520, 104, 20}, TL, nullptr, 11);
    StaticText8 = label(c, QStringLiteral("DSDT"), true, Qt::white);
    place(StaticText8, "StaticText8", {1773, 7, 65, 20}, TL, nullptr, 1);
    StaticText10 = label(c, Translations::kHexaconverter(), true, Qt::white);
    place(StaticText10, "StaticText10", {1773, 291, 162, 20}, TL, nullptr, 7);
    backcol = field(c, 8);
    place(backcol, "backcol", {1837, 890, 90, 22}, TL, nullptr, 15);
    StaticText11 = label(c, QStringLiteral("Back color"), false, Qt::black);
    place(StaticText11, "StaticText11", {1768, 890, 69, 20}, TL, nullptr, 14);
    textcol = field(c, 8);
    place(textcol, "textcol", {1726, 842, 90, 22}, TL, nullptr, 17);
    StaticText12 = label(c, QStringLiteral("Text color"), false, Qt::black);
    place(StaticText12, "StaticText12", {1936, 890, 76, 20}, TL, nullptr, 16);
    wincol = field(c, 8);
    place(wincol, "wincol", {1922, 842, 90, 22}, TL, nullptr, 19);
    StaticText13 = label(c, QStringLiteral("Window color"), false, Qt::black);
    place(StaticText13, "StaticText13", {1828, 843, 89, 20}, TL, nullptr, 18);
    StaticText14 = label(c, QStringLiteral("Syntax:"), false, Qt::black, Qt::AlignRight, &small);
    place(StaticText14, "StaticText14", {2044, 844, 51, 20}, TL, nullptr, 20);
    verticalSB = bar(c, Qt::Vertical);
    place(verticalSB, "verticalSB", {500, 50, 16, 542}, Top | Bottom, nullptr, 3);
    fieldInfo = new EditFieldControls(c);
    fieldInfo->setFocusPolicy(Qt::NoFocus);
    place(fieldInfo, "fieldInfo", {210, -59, 642, 16}, TL, nullptr, 0);
    code = new CodeEditField(c);
    place(code, "code", {0, 50, 500, 527}, Top | Bottom, nullptr, 2);
    applyEditorProperties(code);
    syntax = popup(c, small);
    place(syntax, "syntax", {1928, 756, 137, 20}, TL, nullptr, 21);
    horizontalSB = bar(c, Qt::Horizontal);
    place(horizontalSB, "horizontalSB", {0, 577, 500, 16}, Bottom, nullptr, 24);
    BevelButton12 = bevel(c, Translations::kTextcolor(), false);
    BevelButton12->setToolTip(helpTag("Set editor\xc2\xb4s text color."));
    place(BevelButton12, "BevelButton12", {1933, 654, 125, 22}, TL, nullptr, 13);
    thecommand = field(c);
    place(thecommand, "thecommand", {1939, 701, 144, 22}, TL, nullptr, 23);
    StaticText15 = label(c, QStringLiteral("The command to authorize"), false, Qt::black);
    place(StaticText15, "StaticText15", {1738, 702, 196, 20}, TL, nullptr, 22);
    m_eraser = WorkingFilesEraser::createFor(this, tmPoller, authSh);
    code1 = new CodeEditField(c);
    place(code1, "code1", {521, 50, 500, 527}, Top | Bottom, nullptr, 25);
    applyEditorProperties(code1);
    horizontalSB1 = bar(c, Qt::Horizontal);
    place(horizontalSB1, "horizontalSB1", {521, 577, 500, 16}, Bottom, nullptr, 26);
    verticalSB1 = bar(c, Qt::Vertical);
    place(verticalSB1, "verticalSB1", {1021, 51, 16, 541}, Top | Bottom, nullptr, 29);
    fieldInfo1 = new EditFieldControls(c);
    fieldInfo1->setFocusPolicy(Qt::NoFocus);
    place(fieldInfo1, "fieldInfo1", {875, -62, 642, 16}, TL, nullptr, 30);

    FieldContextMenu::install(Replace, editItemsMenu);
    connect(BevelButton12, &QPushButton::clicked, this, &Compare::BevelButton12_Action);
    connect(BevelButton4, &QPushButton::clicked, this, &Compare::BevelButton4_Action);
    const auto setModified = [this](bool modified) { SetWindowModified(modified); };
    new EditorHookup(code, horizontalSB, verticalSB, fieldInfo, m_state, setModified, this);
    m_syntaxChooser = new SyntaxChooser(syntax, code, this);
    new EditorHookup(code1, horizontalSB1, verticalSB1, fieldInfo1, m_state, setModified, this);
}

void Compare::_CreateControls2()
{
    QWidget *c = m_client;
    const QFont small = smallSystemFont();
    QFont large = systemFont(true);
    large.setPointSize(24);

    StaticText16 = label(c, QStringLiteral("Syntax:"), false, Qt::black, Qt::AlignRight, &small);
    place(StaticText16, "StaticText16", {2042, 876, 51, 20}, Top, nullptr, 31);
    syntax1 = popup(c, small);
    place(syntax1, "syntax1", {1926, 788, 137, 20}, Top, nullptr, 32);

    const QString compileTag = helpTag(
        "It will compile your DSDT.\rIt\xc2\xb4s recommended you first compile your clean DSDT before you add hacks "
        "to it.\rUse the DSDT fixes popup menu to repair it if necessary.");
    const QString saveTag = helpTag("Save the file as .dsl");
    // The two bars are one form shifted by the distance between the editors.
    const auto bottomBar = [&](int dx, const char *wellName, const char *compileName, const char *saveName,
                               const char *labelName, const QString &number, QFrame *&wellOut,
                               QPushButton *&compileOut, QPushButton *&saveOut, QLabel *&labelOut, int wellTab) {
        wellOut = well(c);
        place(wellOut, wellName, {53 + dx, 601, 394, 35}, Bottom, nullptr, wellTab);
        compileOut = bevel(c, Translations::kCompileDSDT(), false, true);
        compileOut->setToolTip(compileTag);
        place(compileOut, compileName, {69 + dx, 608, 109, 22}, Bottom, wellOut, 0);
        saveOut = bevel(c, Translations::kSavedsl(), false, true);
        saveOut->setToolTip(saveTag);
        place(saveOut, saveName, {317 + dx, 608, 114, 23}, Bottom, wellOut, 2);
        labelOut = label(c, number, true, Qt::black, Qt::AlignLeft, &large);
        place(labelOut, labelName, {242 + dx, 608, 17, 20}, Top, wellOut, 3);
    };
    bottomBar(0, "ImageWell5", "BevelButton8", "BevelButton16", "StaticText17", QStringLiteral("1"), ImageWell5,
              BevelButton8, BevelButton16, StaticText17, 36);
    bottomBar(521, "ImageWell7", "BevelButton17", "BevelButton19", "StaticText18", QStringLiteral("2"), ImageWell7,
              BevelButton17, BevelButton19, StaticText18, 37);

    const auto revealTimer = [this](const char *name) {
        auto *timer = new QTimer(this);
        timer->setObjectName(QLatin1String(name));
        timer->setSingleShot(true);
        timer->setInterval(3000);
        return timer;
    };
    timerwindow = revealTimer("timerwindow");
    timerwindow1 = revealTimer("timerwindow1");

    m_syntaxChooser1 = new SyntaxChooser(syntax1, code1, this);
    connect(BevelButton8, &QPushButton::clicked, this, &Compare::compile);
    connect(BevelButton16, &QPushButton::clicked, this, &Compare::Savedsl);
    connect(BevelButton17, &QPushButton::clicked, this, &Compare::compile1);
    connect(BevelButton19, &QPushButton::clicked, this, &Compare::Savedsl1);
    connect(timerwindow, &QTimer::timeout, this, &Compare::timerwindow_Action);
    connect(timerwindow1, &QTimer::timeout, this, &Compare::timerwindow1_Action);
}

// Tab follows each container's tab indexes; an image well's controls come
// right after the well's own place among the window's controls. Controls Tab
// never stops at stay out of the chain.
void Compare::chainTabOrder()
{
    std::vector<const Placed *> top;
    for (const Placed &p : m_placed)
        if (!p.container)
            top.push_back(&p);
    const auto byTab = [](const Placed *a, const Placed *b) { return a->tab < b->tab; };
    std::stable_sort(top.begin(), top.end(), byTab);
    std::vector<QWidget *> chain;
    const auto tabStop = [](QWidget *w) { return (w->focusPolicy() & Qt::TabFocus) && !qobject_cast<CodeEditField *>(w); };
    for (const Placed *p : top) {
        if (tabStop(p->widget))
            chain.push_back(p->widget);
        std::vector<const Placed *> inside;
        for (const Placed &q : m_placed)
            if (q.container == p->widget)
                inside.push_back(&q);
        std::stable_sort(inside.begin(), inside.end(), byTab);
        for (const Placed *q : inside)
            if (tabStop(q->widget))
                chain.push_back(q->widget);
    }
    for (size_t i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void Compare::followHeight(int clientHeight)
{
    const int grow = clientHeight - kHeight;
    for (const Placed &p : m_placed) {
        QRect r = p.base;
        if ((p.anchors & Bottom) && (p.anchors & Top))
            r.setHeight(r.height() + grow);
        else if (p.anchors & Bottom)
            r.translate(0, grow);
        p.widget->setGeometry(r);
    }
}

bool Compare::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_client && event->type() == QEvent::Resize)
        followHeight(m_client->height());
    return QMainWindow::eventFilter(watched, event);
}
