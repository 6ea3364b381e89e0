/*
 * Checks the compare window as a form: its controls, popup rows, resizing, focus order, editor
 * settings and life in the window registry. A table of expected rows drives the control check,
 * which finds each control by object name and compares it with its row. Every test gets its own
 * temporary home and a newly made window, already exposed, so that geometry and visibility can be
 * read at once. The focus tests build on one another: one reads the whole chain, the other presses
 * keys and shows which part of it a user can reach.
 */
#include "app/Menubar1.h"
#include "app/WindowRegistry.h"
#include "editor/control/CodeEditField.h"
#include "editor/control/EditFieldControls.h"
#include "editor/text/LinePaintServices.h"
#include "support/FocusWalk.h"
#include "support/IsolatedHome.h"
#include "windows/compare/Compare.h"
#include "windows/compare/CompareWindows.h"
#include "windows/editor/ToolPanel.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// What one control should look like. Geometry is relative to the window's central widget, and the
// kind is the exact class name its meta-object reports.
struct Row {
    const char *name;
    const char *kind;
    QRect geometry;
    // An empty string is still compared and demands an empty caption; only nullptr skips the
    // check, as for the colour fields and the syntax popups.
    const char *caption; // button, box and label captions, popup text; nullptr: none checked
    Qt::FocusPolicy focus;
    // Rows that leave this out demand an empty tooltip.
    const char *help = "";
};

// Short names keep the table readable: S takes the focus by Tab and by click, N by neither.
constexpr auto S = Qt::StrongFocus;
constexpr auto N = Qt::NoFocus;
// A default QRect is invalid, which marks the rows of objects that are not widgets and so have no
// place.
const QRect none;

// Shared by both compile buttons. The bytes \xc2\xb4 are the UTF-8 form of an acute accent, so
// these strings must be read with fromUtf8; each \r is expected as \n in the tooltip.
const char *const kCompileTag = "It will compile your DSDT.\rIt\xc2\xb4s recommended you first compile your clean DSDT "
                                "before you add hacks to it.\rUse the DSDT fixes popup menu to repair it if necessary.";

// The 72 controls in the order the form makes them.
const Row kRows[] = {
    {"ImageWell6", "QFrame", {0, 7, 1037, 37}, nullptr, N},
    {"BevelButton3", "QPushButton", {166, 14, 75, 22}, "Go to line", S,
        "Go to the specified line on code.\rIt\xc2\xb4s useful when you get warnings or errors on compile time and you "
        "want to go back to solve them.\r\rBe sure you don\xc2\xb4t have collapsed brackets or it will not count the "
        "collapsed lines.\r"},
    {"BevelButton15", "QPushButton", {80, 14, 60, 22}, "Load 2", N},
    {"BevelButton14", "QPushButton", {8, 14, 60, 22}, "Load 1", N},
    {"PopupMenu1", "QComboBox", {485, 15, 107, 20}, "Select...", S,
        "Here you can search for specific DSDT sections (if your machine have matching names for them).\rElse, you can "
        "use IOregistryexplorer (under \"registry info\" on Main pane) to look for your devices names/information if "
        "this popup menu can\xc2\xb4t find them."},
    {"StaticText1", "QLabel", {416, 16, 75, 20}, "Locate", N},
    {"BevelButton6", "QPushButton", {638, 15, 75, 22}, "Search", N},
    {"search1", "QCheckBox", {720, 15, 34, 20}, "1", S},
    {"search2", "QCheckBox", {754, 15, 35, 20}, "2", S},
    {"Search", "QLineEdit", {790, 14, 107, 22}, "", S},
    {"BevelButton5", "QPushButton", {909, 14, 75, 22}, "Next", S, "Search on the code the specified word."},
    {"set2", "QCheckBox", {287, 14, 35, 20}, "2", S},
    {"set1", "QCheckBox", {253, 14, 34, 20}, "1", S},
    {"textLine", "QLineEdit", {325, 14, 79, 22}, "", S},
    {"ImageWell1", "QFrame", {1773, 539, 295, 80}, nullptr, N},
    {"BevelButton1", "QPushButton", {1792, 552, 125, 22}, "Background color", N,
        "Set editor\xc2\xb4s text background color."},
    {"BevelButton13", "QPushButton", {1947, 586, 97, 22}, "Load default", N,
        "If you want to load default colors, please remember to click on \"Set\" button after, to keep the settings on "
        "next application start."},
    {"BevelButton2", "QPushButton", {1947, 552, 97, 22}, "Set colors", N, "Sets the choosen editor colors."},
    {"ImageWell2", "QFrame", {1773, 394, 295, 115}, nullptr, N},
    {"BevelButton9", "QPushButton", {1843, 477, 135, 22}, "Cust. code folder", N,
        "Shows the app\xc2\xb4s internal placement for the \"custom\" folder, where the user code is stored.\r\rThis "
        "helps the user to manage the files more friendly."},
    {"BevelButton10", "QPushButton", {1915, 409, 70, 22}, "Add", N,
        "It saves the code you have on editor as a \"custom\" code, to be used on a later moment.\r\rYou must specifiy "
        "a name to the code in order to be saved."},
    {"customcodefield", "QLineEdit", {1843, 409, 133, 22}, "", S},
    {"StaticText2", "QLabel", {1773, 409, 66, 20}, "Name", N},
    {"PopupMenu5", "QComboBox", {1843, 441, 135, 20}, "Select...", S,
        "You can save/load your own \"custom\" code on this editor\xc2\xb4s section, is useful also to save any "
        "interesting code you may want to keep."},
    {"StaticText9", "QLabel", {1787, 442, 52, 20}, "Load", N},
    {"ImageWell3", "QFrame", {1773, 310, 295, 50}, nullptr, N},
    {"hex", "QLineEdit", {1915, 324, 50, 22}, "", S},
    {"BevelButton11", "QPushButton", {1915, 324, 70, 22}, "Calculate", S,
        "It calculates de value from \"Dec\" (decimal) and converts it to \"Hex\" (Hexadecimal).\r"},
    {"StaticText5", "QLabel", {1880, 326, 28, 20}, "Hex.", N},
    {"caracteres", "QLineEdit", {1823, 325, 50, 22}, "", S},

    {"StaticText6", "QLabel", {1787, 325, 28, 20}, "Dec.", N},
    {"ImageWell4", "QFrame", {1773, 111, 295, 168}, nullptr, N},
    {"Replace", "QLineEdit", {1912, 215, 107, 22}, "", S},
    {"BevelButton4", "QPushButton", {1824, 215, 75, 22}, "Replace", S,
        "Look into the code and replaces the word set on \"Search\" by the one under \"Replace\"\r"},
    {"StaticText3", "QLabel", {1773, 376, 112, 19}, "Custom code", N},
    {"StaticText4", "QLabel", {1773, 92, 112, 20}, "ACPI search", N},
    {"StaticText7", "QLabel", {1773, 520, 104, 20}, "Editor style", N},
    {"StaticText8", "QLabel", {1773, 7, 65, 20}, "DSDT", N},
    {"StaticText10", "QLabel", {1773, 291, 162, 20}, "Hexa converter", N},
    {"backcol", "QLineEdit", {1837, 890, 90, 22}, nullptr, S},
    {"StaticText11", "QLabel", {1768, 890, 69, 20}, "Back color", N},
    {"textcol", "QLineEdit", {1726, 842, 90, 22}, nullptr, S},
    {"StaticText12", "QLabel", {1936, 890, 76, 20}, "Text color", N},
    {"wincol", "QLineEdit", {1922, 842, 90, 22}, "", S},
    {"StaticText13", "QLabel", {1828, 843, 89, 20}, "Window color", N},
    {"StaticText14", "QLabel", {2044, 844, 51, 20}, "Syntax:", N},
    {"verticalSB", "QScrollBar", {500, 50, 16, 542}, nullptr, N},
    {"fieldInfo", "EditFieldControls", {210, -59, 642, 16}, nullptr, N},
    {"code", "CodeEditField", {0, 50, 500, 527}, nullptr, S},
    {"syntax", "QComboBox", {1928, 756, 137, 20}, nullptr, S},
    {"horizontalSB", "QScrollBar", {0, 577, 500, 16}, nullptr, N},
    {"BevelButton12", "QPushButton", {1933, 654, 125, 22}, "Text color", N, "Set editor\xc2\xb4s text color."},
    {"thecommand", "QLineEdit", {1939, 701, 144, 22}, "", S},
    {"StaticText15", "QLabel", {1738, 702, 196, 20}, "The command to authorize", N},
    {"tmPoller", "QTimer", none, nullptr, N},
    {"authSh", "AuthorizationShell", none, nullptr, N},
    {"code1", "CodeEditField", {521, 50, 500, 527}, nullptr, S},
    {"horizontalSB1", "QScrollBar", {521, 577, 500, 16}, nullptr, N},
    {"verticalSB1", "QScrollBar", {1021, 51, 16, 541}, nullptr, N},
    {"fieldInfo1", "EditFieldControls", {875, -62, 642, 16}, nullptr, N},

    {"StaticText16", "QLabel", {2042, 876, 51, 20}, "Syntax:", N},
    {"syntax1", "QComboBox", {1926, 788, 137, 20}, nullptr, S},
    {"ImageWell5", "QFrame", {53, 601, 394, 35}, nullptr, N},
    {"BevelButton8", "QPushButton", {69, 608, 109, 22}, "Compile DSDT", N, kCompileTag},
    {"BevelButton16", "QPushButton", {317, 608, 114, 23}, "Save .dsl", N, "Save the file as .dsl"},
    {"StaticText17", "QLabel", {242, 608, 17, 20}, "1", N},
    {"ImageWell7", "QFrame", {574, 601, 394, 35}, nullptr, N},
    {"BevelButton17", "QPushButton", {590, 608, 109, 22}, "Compile DSDT", N, kCompileTag},
    {"BevelButton19", "QPushButton", {838, 608, 114, 23}, "Save .dsl", N, "Save the file as .dsl"},
    {"StaticText18", "QLabel", {763, 608, 17, 20}, "2", N},
    {"timerwindow", "QTimer", none, nullptr, N},
    {"timerwindow1", "QTimer", none, nullptr, N},
};

// Tries the widget families in turn and returns the text a user would read. Anything else, such as
// a frame or a scroll bar, yields an empty string.
QString captionOf(QObject *control)
{
    // Covers push buttons and check boxes alike, since both derive from QAbstractButton.
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        return button->text();
    if (auto *label = qobject_cast<QLabel *>(control))
        return label->text();
    if (auto *field = qobject_cast<QLineEdit *>(control))
        return field->text();
    // A popup's caption is its current row, so "Select..." in the table also states which row is
    // chosen at the start.
    if (auto *popup = qobject_cast<QComboBox *>(control))
        return popup->currentText();
    return QString();
}

// Does less than CompareTest: it registers the compare windows alone and neither prepares a
// working folder nor scripts dialogs, so tests here must stay away from actions that need them.
class CompareForm : public ::testing::Test
{
protected:
    // The work is done here and not in a constructor because ASSERT_TRUE needs a function
    // returning void. If it fails, the test body is skipped but TearDown still runs.
    void SetUp() override
    {
        registerCompareWindows();
        // The cast is unchecked and relies on the name "Compare" being registered for this very
        // class.
        window = static_cast<Compare *>(WindowRegistry::shared(QStringLiteral("Compare")));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    void TearDown() override
    {
        // Null when SetUp got no window, or when a test closed it and made no other.
        if (window)
            window->close();
        // Runs the deletions that closing has queued; otherwise the old window could outlive the
        // test and its temporary home.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WindowRegistry::clear();
    }

    // Built before SetUp runs and destroyed after TearDown, so the window lives wholly inside the
    // temporary home.
    orvane::test::IsolatedHome home;
    // Does not own the window. It turns null once the window is deleted, which the closing test
    // relies on.
    QPointer<Compare> window;
};

} // namespace

// Every control by its name: kind, place, caption, help tag and how it takes
// the keyboard focus; nothing checked yet, both editors empty.
TEST_F(CompareForm, SeventyTwoControlsAsTheFormMakesThem)
{
    // Stops the test at once if a row was dropped or added, since the loop below would not notice
    // a missing one.
    ASSERT_EQ(std::size(kRows), 72u);
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Compare DSDT"));
    EXPECT_EQ(window->centralWidget()->size(), QSize(1036, 646));
    for (const Row &row : kRows) {
        SCOPED_TRACE(row.name);
        // The search goes through all descendants and asks for plain QObject, so that timers and
        // the authorization shell are found too.
        QObject *control = window->findChild<QObject *>(QLatin1String(row.name));
        ASSERT_NE(control, nullptr);
        // Compares the exact class, not a base: a subclass with its own meta-object would fail
        // here.
        EXPECT_STREQ(control->metaObject()->className(), row.kind);
        auto *widget = qobject_cast<QWidget *>(control);
        // Four rows are not widgets: the three timers and authSh. For them the name and the class
        // are all there is to check.
        if (!widget) {
            EXPECT_FALSE(row.geometry.isValid());
            continue;
        }
        EXPECT_EQ(widget->geometry(), row.geometry);
        // The tool panel's fields are direct children of the central widget as well, although the
        // code reaches them through window->panel.
        EXPECT_EQ(widget->parentWidget(), window->centralWidget());
        // Lying outside the client area does not count as hidden: ImageWell1 starts at x 1773 in
        // an area 1036 wide, and fieldInfo ends above the top edge, yet both report visible.
        EXPECT_TRUE(widget->isVisible());
        // The editors disable a scroll bar that has nothing to scroll.
        if (!qobject_cast<QScrollBar *>(widget)) {
            EXPECT_TRUE(widget->isEnabled());
        }
        if (row.caption) {
            EXPECT_EQ(captionOf(control), QString::fromUtf8(row.caption));
        }
        // Shown with its line breaks as line breaks.
        EXPECT_EQ(widget->toolTip(), QString::fromUtf8(row.help).replace(QLatin1Char('\r'), QLatin1Char('\n')));
        EXPECT_EQ(widget->focusPolicy(), row.focus);
    }
    for (QCheckBox *box : {window->search1, window->search2, window->set1, window->set2})
        EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(window->code->Text(), QString());
    EXPECT_EQ(window->code1->Text(), QString());
    // The timers must exist with their intervals set, in milliseconds, but none may run before
    // something starts it.
    EXPECT_FALSE(window->tmPoller->isActive());
    EXPECT_EQ(window->tmPoller->interval(), 10);
    for (QTimer *timer : {window->timerwindow, window->timerwindow1}) {
        EXPECT_FALSE(timer->isActive());
        EXPECT_TRUE(timer->isSingleShot());
        EXPECT_EQ(timer->interval(), 3000);
    }
    for (QLineEdit *colour : {window->panel->backcol, window->panel->textcol, window->panel->wincol})
        EXPECT_EQ(colour->maxLength(), 8);
    EXPECT_EQ(window->StaticText17->font().pointSize(), 24);
    EXPECT_TRUE(window->StaticText17->font().bold());
    EXPECT_TRUE(window->BevelButton8->font().bold());
}

// The Locate popup: 45 rows, the dividers ordinary rows of 18 hyphens.
TEST_F(CompareForm, LocateListsFortyFiveRows)
{
    // The whole list is compared in one go, so a missing, extra or swapped row fails, the empty
    // second row included.
    QStringList rows;
    for (int i = 0; i < window->PopupMenu1->count(); ++i)
        rows << window->PopupMenu1->itemText(i);
    const QString d(18, QLatin1Char('-'));
    EXPECT_EQ(rows, (QStringList {"Select...", "", "CPU", "_WAK", d, "HPET", "RTC", d, "SystemBus (_SB)", d,
                        "BUS PCI (_HID)", "BUS PCI (_CID)", d, "Sound HDEF", "Sound AZALIA", d, "Battery", "AC adapter",
                        "AC adapter B model", "LID", "FAN", "Powerbutton", d, "Device (TIMR)", "Device (IPIC/PIC)", d,
                        "Device (SBUS)", "Device (LPCB)", "Device (SBRG)", d, "IDE", "SATA", "JMICRON", "JMICRON Asus",
                        d, "USB/UHCI", "EHCI", d, "Network", d, "AGP", "IGP", "PEGP", "GFX0", d}));
    // The custom code popup starts with a single row, the "Select..." that the control table
    // expects as its caption.
    EXPECT_EQ(window->panel->PopupMenu5->count(), 1);
}

// Only the height changes, between 646 and 32000; a taller window stretches the
// editors and their vertical bars, moves the bottom bars and horizontal bars
// down, and leaves the labels "1" and "2", the toolbar and the hidden panel.
TEST_F(CompareForm, TallerWindowMovesWhatTheAnchorsSay)
{
    // The window's limits include the menu bar, whose height depends on the style and font, so it
    // is measured and added to the client heights.
    const int menu = window->menuWidget()->sizeHint().height();
    EXPECT_EQ(window->minimumSize(), QSize(1036, 646 + menu));
    EXPECT_EQ(window->maximumSize(), QSize(1036, 32000 + menu));
    // Asks for too much width on purpose: the maximum cuts 1400 back to 1036, while the client
    // height grows by 100, from 646 to 746.
    window->resize(1400, 746 + menu);
    // The central widget may get its new size only once events are processed, so wait for it
    // before reading any geometry.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->centralWidget()->height() == 746; }));
    EXPECT_EQ(window->width(), 1036);
    // With 100 more pixels, code grows from 527 to 627 high, horizontalSB moves from y 577 to 677,
    // and StaticText17 stays at 608 while the bar around it moves on to 701.
    const std::pair<QWidget *, QRect> expected[] = {
        {window->code, {0, 50, 500, 627}},
        {window->code1, {521, 50, 500, 627}},
        {window->verticalSB, {500, 50, 16, 642}},
        {window->verticalSB1, {1021, 51, 16, 641}},
        {window->horizontalSB, {0, 677, 500, 16}},
        {window->horizontalSB1, {521, 677, 500, 16}},
        {window->ImageWell5, {53, 701, 394, 35}},
        {window->BevelButton8, {69, 708, 109, 22}},
        {window->BevelButton19, {838, 708, 114, 23}},
        {window->StaticText17, {242, 608, 17, 20}},
        {window->StaticText18, {763, 608, 17, 20}},
        {window->BevelButton14, {8, 14, 60, 22}},
        {window->fieldInfo, {210, -59, 642, 16}},
        {window->panel->backcol, {1837, 890, 90, 22}},
    };
    for (const auto &[widget, rect] : expected)
        EXPECT_EQ(widget->geometry(), rect) << widget->objectName().toStdString();
}

// The focus chain keeps each group's order, the hidden panel's included: each
// editor's text stands where the form puts it, and the labels, wells, scroll
// bars and buttons that take no focus stay out.
TEST_F(CompareForm, FocusChainKeepsEachGroupsOrder)
{
    // Walks the ring once, starting behind code, so code itself is not in the list.
    QStringList order;
    QWidget *w = window->code;
    // The bound keeps a broken ring that never comes back to code from hanging the test.
    for (int i = 0; i < 200; ++i) {
        w = w->nextInFocusChain();
        if (w == window->code)
            break;
        // The chain holds every widget of the window, inner parts of composite controls too; the
        // parent test keeps just the form's own controls, and the policy test those that take Tab.
        if (w->parentWidget() == window->centralWidget() && (w->focusPolicy() & Qt::TabFocus))
            order << w->objectName();
    }
    // These 23 names are the 24 rows marked S in the table, less code. The order is that of the
    // groups, not of creation: caracteres comes before hex here.
    EXPECT_EQ(order.join(' ').toStdString(),
        "BevelButton4 Replace caracteres hex BevelButton11 customcodefield PopupMenu5 backcol textcol wincol syntax "
        "thecommand code1 syntax1 BevelButton3 PopupMenu1 search1 search2 Search BevelButton5 set2 set1 textLine");
}

// Tab and Shift+Tab, pressed as a person would, walk the two texts and the
// toolbar, never the hidden panel, syntax popups or command field, nor the
// scroll bars: from any field they reach a text. In a text Tab and Shift+Tab
// are keys of the text; Ctrl+Tab and Ctrl+Shift+Tab leave it.
TEST_F(CompareForm, TabReachesATextFromEveryFieldAndCtrlTabLeavesIt)
{
    using orvane::test::walkFocus;
    // Key presses move the focus reliably only in an active window.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // Every scroll bar has something to scroll.
    const QString wide = QString(400, QLatin1Char('x')) + QString(100, QLatin1Char('\n'));
    // Long lines and many of them enable the horizontal and the vertical bars, so the walk shows
    // that bars are passed over even when they could be used.
    window->code->setText(wide);
    window->code1->setText(wide);
    // The full circle in order, the two texts first; from textLine it closes back to code.
    const QStringList round = {"code", "code1", "BevelButton3", "PopupMenu1", "search1", "search2", "Search",
        "BevelButton5", "set2", "set1", "textLine"};
    // The nine toolbar fields, without the texts, where a plain Tab would be typed and end the
    // walk.
    const QStringList fields = round.mid(2);
    window->BevelButton3->setFocus();
    // Nine Tabs from BevelButton3 visit the eight fields after it and then land in code.
    EXPECT_EQ(walkFocus(true, int(fields.size())).toStdString(), (fields.mid(1).join(' ') + " code").toStdString());
    window->textLine->setFocus();
    // Backwards from textLine the other eight fields come in reverse, and the ninth step goes past
    // BevelButton3 into code1.
    QStringList back = fields.mid(0, fields.size() - 1);
    std::reverse(back.begin(), back.end());
    EXPECT_EQ(walkFocus(false, int(fields.size())).toStdString(), (back.join(' ') + " code1").toStdString());

    QWidget *client = window->centralWidget();
    // Ties the reachable set to geometry: a visible widget that takes Tab must lie inside the
    // client area exactly when it is in the circle. Panel fields pass by being outside and absent
    // from it.
    for (QWidget *w : client->findChildren<QWidget *>()) {
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isVisible()) {
            EXPECT_EQ(orvane::test::liesInside(client, w), round.contains(w->objectName()))
                << w->objectName().toStdString();
        }
    }

    // Focuses a widget, sends it one key and names the widget that has the focus afterwards. Some
    // widget must hold the focus then, as the result is used without a null check.
    const auto press = [](QWidget *at, Qt::Key key, Qt::KeyboardModifiers modifiers) {
        at->setFocus();
        QTest::keyClick(at, key, modifiers);
        return QApplication::focusWidget()->objectName().toStdString();
    };
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    for (CodeEditField *editor : {window->code, window->code1}) {
        // Starting empty makes the text afterwards show just what the two keys did: Tab adds one
        // tab character, and Shift+Tab, which Qt reports as Key_Backtab, leaves it there.
        editor->setText(QString());
        EXPECT_EQ(press(editor, Qt::Key_Tab, Qt::NoModifier), editor->objectName().toStdString());
        EXPECT_EQ(press(editor, Qt::Key_Backtab, Qt::ShiftModifier), editor->objectName().toStdString());
        EXPECT_EQ(editor->Text().toStdString(), "\t");
    }
    // Each text is left once forwards and once backwards, which covers both neighbours of the
    // pair: BevelButton3 after code1, and textLine before code.
    EXPECT_EQ(press(window->code, Qt::Key_Tab, Qt::ControlModifier), "code1");
    EXPECT_EQ(press(window->code1, Qt::Key_Tab, Qt::ControlModifier), "BevelButton3");
    EXPECT_EQ(press(window->code1, Qt::Key_Backtab, ctrlShift), "code");
    EXPECT_EQ(press(window->code, Qt::Key_Backtab, ctrlShift), "textLine");
    // Still the single tab from the loop above: the Ctrl combinations moved the focus without
    // typing anything.
    EXPECT_EQ(window->code->Text().toStdString(), "\t");
    EXPECT_EQ(window->code1->Text().toStdString(), "\t");
}

// One window however often it is asked for; closed, it goes without a
// question, and the next request makes a fresh, empty one.
TEST_F(CompareForm, OneSharedInstanceAndAFreshOneAfterClose)
{
    EXPECT_EQ(WindowRegistry::shared(QStringLiteral("Compare")), window.data());
    // Gives the window some state in an editor, a box and a field, so that a reused window would
    // show up below.
    window->code->setText(QStringLiteral("Device (SATA)"));
    window->search1->setChecked(true);
    window->textLine->setText(QStringLiteral("12"));
    // close() returns true only if the window accepted it, so nothing held the closing back.
    EXPECT_TRUE(window->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Null only after the deferred deletion has run; this proves the window was destroyed and not
    // merely hidden.
    EXPECT_TRUE(window.isNull());

    // Stored in the fixture's pointer so that TearDown closes the second window too.
    window = static_cast<Compare *>(WindowRegistry::shared(QStringLiteral("Compare")));
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->code->Text(), QString());
    EXPECT_FALSE(window->search1->isChecked());
    EXPECT_EQ(window->textLine->text(), QString());
}

// Both editors carry the form's editor values; a selection colour of black
// becomes the system's highlight colour (in its light form).
TEST_F(CompareForm, BothEditorsCarryTheFormsValues)
{
    for (CodeEditField *editor : {window->code, window->code1}) {
        SCOPED_TRACE(editor->objectName().toStdString());
        // Lower case on both sides makes the check independent of how the font name is
        // capitalised.
        EXPECT_EQ(editor->TextFont().toLower(), QStringLiteral("smallsystem"));
        EXPECT_EQ(editor->LeftMarginOffset(), 4);
        EXPECT_TRUE(editor->DisplayLineNumbers());
        EXPECT_EQ(editor->LineNumbersTextSize(), 9);
        EXPECT_EQ(editor->GutterBackgroundColor(), QColor(0xEE, 0xEE, 0xEE));
        EXPECT_EQ(editor->DirtyLinesColor(), QColor(0xFF, 0x99, 0x99));
        // Asked for at run time, because the highlight colour belongs to the system and has no
        // fixed value to compare with.
        EXPECT_EQ(editor->TextSelectionColor(), QColor::fromRgb(LinePaintServices::SystemHighlightColor()));
        EXPECT_TRUE(editor->EnableAutocomplete);
        EXPECT_FALSE(editor->AutoCloseBrackets);
        EXPECT_FALSE(editor->ReadOnly());
        EXPECT_EQ(editor->RightScrollMargin, 150);
    }
}
