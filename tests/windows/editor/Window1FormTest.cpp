#include "app/Menubar1.h"
#include "app/WindowRegistry.h"
#include "editor/control/CodeEditField.h"
#include "editor/control/EditFieldControls.h"
#include "platform/AuthorizationShell.h"
#include "support/FocusWalk.h"
#include "support/IsolatedHome.h"
#include "windows/editor/EditorWindows.h"
#include "windows/editor/ToolPanel.h"
#include "windows/editor/Window1.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct Control {
    const char *name;
    const char *kind; // the Qt class
    QRect place; // client-area coordinates
    const char *parent; // "" for the client area
    const char *text; // caption, label or first row; nullptr: not checked
};

// The form's table, in build order.
const Control kForm[] = {
    {"ImageWell1", "QFrame", {722, 546, 295, 80}, "", nullptr},
    {"BevelButton1", "QPushButton", {741, 559, 125, 22}, "ImageWell1", "Background color"},
    {"BevelButton13", "QPushButton", {896, 593, 97, 22}, "ImageWell1", "Load default"},
    {"BevelButton2", "QPushButton", {896, 559, 97, 22}, "ImageWell1", "Set colors"},
    {"ImageWell2", "QFrame", {722, 401, 295, 115}, "", nullptr},
    {"BevelButton9", "QPushButton", {792, 484, 135, 22}, "ImageWell2", "Cust. code folder"},
    {"BevelButton10", "QPushButton", {937, 416, 70, 22}, "ImageWell2", "Add"},
    {"customcodefield", "QLineEdit", {792, 416, 133, 22}, "ImageWell2", ""},
    {"StaticText2", "QLabel", {722, 416, 66, 20}, "ImageWell2", "Name"},
    {"PopupMenu5", "QComboBox", {792, 448, 135, 20}, "ImageWell2", "Select..."},
    {"StaticText9", "QLabel", {736, 449, 52, 20}, "ImageWell2", "Load"},
    {"ImageWell3", "QFrame", {722, 317, 295, 50}, "", nullptr},
    {"hex", "QLineEdit", {864, 331, 50, 22}, "ImageWell3", ""},
    {"BevelButton11", "QPushButton", {937, 331, 70, 22}, "ImageWell3", "Calculate"},
    {"StaticText5", "QLabel", {829, 333, 28, 20}, "ImageWell3", "Hex."},
    {"caracteres", "QLineEdit", {772, 332, 50, 22}, "ImageWell3", ""},
    {"StaticText6", "QLabel", {736, 332, 28, 20}, "ImageWell3", "Dec."},
    {"ImageWell4", "QFrame", {722, 118, 295, 168}, "", nullptr},
    {"BevelButton3", "QPushButton", {773, 252, 75, 22}, "ImageWell4", "Go to line"},
    {"textLine", "QLineEdit", {861, 252, 107, 22}, "ImageWell4", ""},
    {"Replace", "QLineEdit", {861, 222, 107, 22}, "ImageWell4", ""},
    {"BevelButton4", "QPushButton", {773, 222, 75, 22}, "ImageWell4", "Replace"},
    {"BevelButton5", "QPushButton", {773, 192, 75, 22}, "ImageWell4", "Next"},
    {"BevelButton6", "QPushButton", {773, 160, 75, 22}, "ImageWell4", "Search"},
    {"Search", "QLineEdit", {861, 160, 107, 22}, "ImageWell4", ""},
    {"PopupMenu1", "QComboBox", {861, 131, 107, 20}, "ImageWell4", "Select..."},
    {"StaticText1", "QLabel", {773, 132, 75, 20}, "ImageWell4", "Locate"},
    {"ImageWell5", "QFrame", {722, 37, 295, 50}, "", nullptr},
    {"BevelButton7", "QPushButton", {872, 51, 114, 22}, "ImageWell5", "Install DSDT"},
    {"BevelButton8", "QPushButton", {755, 51, 109, 22}, "ImageWell5", "Compile DSDT"},
    {"StaticText3", "QLabel", {722, 383, 112, 19}, "", "Custom code"},
    {"StaticText4", "QLabel", {722, 99, 112, 20}, "", "ACPI search"},
    {"StaticText7", "QLabel", {722, 527, 104, 20}, "", "Editor style"},
    {"StaticText8", "QLabel", {722, 14, 65, 20}, "", "DSDT"},
    {"StaticText10", "QLabel", {722, 298, 162, 20}, "", "Hexa converter"},
    {"backcol", "QLineEdit", {76, 681, 90, 22}, "", nullptr},
    {"StaticText11", "QLabel", {7, 681, 69, 20}, "", "Back color"},
    {"textcol", "QLineEdit", {242, 681, 90, 22}, "", nullptr},
    {"StaticText12", "QLabel", {175, 681, 76, 20}, "", "Text color"},
    {"wincol", "QLineEdit", {438, 681, 90, 22}, "", ""},
    {"StaticText13", "QLabel", {344, 682, 89, 20}, "", "Window color"},
    {"StaticText14", "QLabel", {561, 683, 51, 20}, "", "Syntax:"},
    {"verticalSB", "QScrollBar", {671, 19, 16, 614}, "", nullptr},
    {"fieldInfo", "EditFieldControls", {205, -50, 643, 16}, "", nullptr},
    {"code", "CodeEditField", {27, 19, 643, 596}, "", nullptr},
    {"syntax", "QComboBox", {624, 683, 137, 20}, "", "None"},
    {"horizontalSB", "QScrollBar", {27, 617, 643, 16}, "", nullptr},
    {"BevelButton12", "QPushButton", {1050, 583, 125, 22}, "", "Text color"},
    {"thecommand", "QLineEdit", {1000, 681, 144, 22}, "", ""},
    {"StaticText15", "QLabel", {799, 682, 196, 20}, "", "The command to authorize"},
};

QString textOf(QWidget *w)
{
    if (auto *b = qobject_cast<QPushButton *>(w))
        return b->text();
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->text();
    if (auto *f = qobject_cast<QLineEdit *>(w))
        return f->text();
    if (auto *p = qobject_cast<QComboBox *>(w))
        return p->itemText(0);
    return {};
}

QWidget *clientOf(Window1 &window)
{
    return window.centralWidget();
}

} // namespace

// Every control of the form: its kind, place, box, text; the help tags; the
// editor's settings; the non-visual controls.
TEST(Window1Form, ControlsFollowTheFormTable)
{
    orvane::test::IsolatedHome home;
    Window1 window;
    QWidget *client = clientOf(window);
    int visual = 0;
    for (const Control &c : kForm) {
        SCOPED_TRACE(c.name);
        auto *w = client->findChild<QWidget *>(QLatin1String(c.name));
        ASSERT_TRUE(w);
        ++visual;
        EXPECT_STREQ(w->metaObject()->className(), c.kind);
        EXPECT_EQ(QRect(w->mapTo(client, QPoint(0, 0)), w->size()), c.place);
        EXPECT_EQ(w->parentWidget() == client ? QString() : w->parentWidget()->objectName(), QLatin1String(c.parent));
        if (c.text) {
            EXPECT_EQ(textOf(w), QString::fromUtf8(c.text));
        }
    }
    EXPECT_EQ(visual, 50);
    EXPECT_EQ(window.findChild<QTimer *>(QStringLiteral("tmPoller"))->interval(), 10);
    EXPECT_FALSE(window.tmPoller->isActive());
    EXPECT_EQ(window.timerwindow->interval(), 3000);
    EXPECT_TRUE(window.timerwindow->isSingleShot());
    EXPECT_FALSE(window.timerwindow->isActive());
    EXPECT_EQ(window.findChild<AuthorizationShell *>(QStringLiteral("authSh")), window.authSh);
    EXPECT_FALSE(window.authSh->IsLive());

    // Fourteen help tags; carriage returns show as line breaks.
    int tagged = 0;
    for (QWidget *w : client->findChildren<QWidget *>())
        tagged += w->toolTip().isEmpty() ? 0 : 1;
    EXPECT_EQ(tagged, 14);
    EXPECT_EQ(
        window.BevelButton7->toolTip(), QStringLiteral("It will install the DSDT.aml file on the desired location."));
    EXPECT_TRUE(window.BevelButton3->toolTip().endsWith(QLatin1String("collapsed lines.\n")));
    EXPECT_TRUE(window.panel->BevelButton4->toolTip().endsWith(QLatin1Char('\n')));
    EXPECT_TRUE(window.panel->BevelButton11->toolTip().endsWith(QLatin1Char('\n')));
    EXPECT_TRUE(window.BevelButton6->toolTip().isEmpty());
    EXPECT_TRUE(window.BevelButton8->font().bold());
    EXPECT_FALSE(window.BevelButton6->font().bold());

    // 45 ordinary rows: "Select...", an empty row, twelve groups each closed by a separator.
    EXPECT_EQ(window.PopupMenu1->count(), 45);
    EXPECT_EQ(window.PopupMenu1->itemText(1), QString());
    EXPECT_EQ(window.PopupMenu1->itemText(2), QStringLiteral("CPU"));
    EXPECT_EQ(window.PopupMenu1->itemText(4), QStringLiteral("------------------"));
    EXPECT_EQ(window.PopupMenu1->itemText(43), QStringLiteral("GFX0"));
    EXPECT_EQ(window.PopupMenu1->itemText(44), QStringLiteral("------------------"));
    EXPECT_EQ(window.panel->PopupMenu5->count(), 1);

    CodeEditField *code = window.code;
    EXPECT_FALSE(code->IgnoreRepaint());
    EXPECT_TRUE(code->DisplayLineNumbers());
    EXPECT_EQ(code->LeftMarginOffset(), 4);
    EXPECT_EQ(code->GutterBackgroundColor(), QColor(0xEE, 0xEE, 0xEE));
    EXPECT_EQ(code->DirtyLinesColor(), QColor(0xFF, 0x99, 0x99));
    EXPECT_EQ(code->LineNumbersTextSize(), 9);
    EXPECT_NE(code->TextSelectionColor(), QColor(0, 0, 0)); // the system's highlight colour
    EXPECT_TRUE(code->EnableAutocomplete);
    EXPECT_FALSE(code->AutoCloseBrackets);
    EXPECT_EQ(code->RightScrollMargin, 150);
    EXPECT_TRUE(code->HighlightBlocksOnMouseOverGutter);
}

// The tab chain runs through the controls that take the focus, box by box,
// from the editor's text, which stands before the panel; the scroll bars take
// no focus.
TEST(Window1Form, TabOrderFollowsTheBoxes)
{
    orvane::test::IsolatedHome home;
    Window1 window;
    const QList<QWidget *> expected = {
        window.code,
        window.PopupMenu1,
        window.Search,
        window.BevelButton5,
        window.panel->BevelButton4,
        window.panel->Replace,
        window.BevelButton3,
        window.textLine,
        window.panel->caracteres,
        window.panel->hex,
        window.panel->BevelButton11,
        window.panel->customcodefield,
        window.panel->PopupMenu5,
        window.panel->backcol,
        window.panel->textcol,
        window.panel->wincol,
        window.syntax,
        window.thecommand,
    };
    for (int i = 1; i < expected.size(); ++i) {
        QWidget *next = expected[i - 1]->nextInFocusChain();
        while (next->focusPolicy() == Qt::NoFocus || next->focusPolicy() == Qt::ClickFocus)
            next = next->nextInFocusChain();
        EXPECT_EQ(next, expected[i]) << expected[i - 1]->objectName().toStdString();
    }
    EXPECT_EQ(window.code->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(window.BevelButton8->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(window.verticalSB->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(window.horizontalSB->focusPolicy(), Qt::NoFocus);
}

// The colour fields refuse a ninth typed character but keep a longer text set
// by the program.
TEST(Window1Form, ColourFieldsTakeEightTypedCharacters)
{
    orvane::test::IsolatedHome home;
    Window1 window;
    window.panel->backcol->setText(QStringLiteral("1234567890"));
    EXPECT_EQ(window.panel->backcol->text(), QStringLiteral("1234567890"));
    window.panel->backcol->clear();
    for (int i = 0; i < 9; ++i)
        QTest::keyClick(window.panel->backcol, Qt::Key(Qt::Key_1 + i % 9));
    EXPECT_EQ(window.panel->backcol->text(), QStringLiteral("12345678"));
    EXPECT_EQ(window.panel->customcodefield->maxLength(), 32767);
}

// The window: 1037 x 646, only its width changes (705 to 1037); narrowed to 705
// the tool panel lies outside while the editor and its bar stay; nothing moves.
TEST(Window1Form, NarrowingHidesThePanelAndMovesNothing)
{
    orvane::test::IsolatedHome home;
    Window1 window;
    QWidget *client = clientOf(window);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(client->size(), QSize(1037, 646));
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowCloseButtonHint);

    const QRect panel = window.ImageWell5->geometry();
    window.resize(600, 900);
    QApplication::processEvents();
    EXPECT_EQ(client->size(), QSize(705, 646));
    EXPECT_GE(window.panel->ImageWell1->x(), client->width());
    EXPECT_LE(window.verticalSB->geometry().right() + 1, client->width());
    EXPECT_EQ(window.ImageWell5->geometry(), panel);
    EXPECT_EQ(window.code->geometry(), QRect(27, 19, 643, 596));
    window.resize(2000, 100);
    QApplication::processEvents();
    EXPECT_EQ(client->size(), QSize(1037, 646));
}

// Narrowing the window moves the focus out of a control it no longer shows
// into the editor's text, so typed keys go where the user can see them; a
// control still in sight, if only in part, keeps the focus.
TEST(Window1Form, NarrowingMovesTheFocusFromAFieldOutOfSightIntoTheText)
{
    orvane::test::IsolatedHome home;
    Window1 window;
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QWidget *client = clientOf(window);
    struct Case {
        int width;
        QWidget *field;
        bool keeps;
    };
    // Search stands from x = 861 to 967, PopupMenu5 from 792, the Dec. field from 772.
    const Case cases[] = {
        {900, window.Search, true},
        {870, window.Search, true},
        {850, window.Search, false},
        {705, window.panel->PopupMenu5, false},
        {760, window.panel->caracteres, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.field->objectName().toStdString() + " at " + std::to_string(c.width));
        window.resize(1037, window.height());
        ASSERT_TRUE(QTest::qWaitFor([&] { return client->width() == 1037; }));
        window.code->setText(QString());
        c.field->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), c.field);
        window.resize(c.width, window.height());
        ASSERT_TRUE(QTest::qWaitFor([&] { return client->width() == c.width; }));
        EXPECT_EQ(QApplication::focusWidget(), c.keeps ? c.field : static_cast<QWidget *>(window.code));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
        EXPECT_EQ(window.code->Text().toStdString(), c.keeps ? "" : "7");
    }
}

// Tab and Shift+Tab walk the controls in sight in the chain's order, the
// editor's text among them, and never land on the hidden state holders
// (colour fields, syntax popup, command field) nor on the scroll bars: from
// any field they reach the text. In the text Tab and Shift+Tab are keys of
// the text; Ctrl+Tab and Ctrl+Shift+Tab leave it. Narrowed to 705, the text
// is all that is in reach.
TEST(Window1Form, TabReachesTheTextFromEveryFieldAndCtrlTabLeavesIt)
{
    using orvane::test::walkFocus;
    orvane::test::IsolatedHome home;
    Window1 window;
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QWidget *client = clientOf(window);
    CodeEditField *code = window.code;
    // Both scroll bars have something to scroll.
    code->setText(QString(400, QLatin1Char('x')) + QString(100, QLatin1Char('\n')));
    const QStringList round = {"code", "PopupMenu1", "Search", "BevelButton5", "BevelButton4", "Replace",
        "BevelButton3", "textLine", "caracteres", "hex", "BevelButton11", "customcodefield", "PopupMenu5"};
    const int fields = int(round.size()) - 1;
    window.PopupMenu1->setFocus();
    EXPECT_EQ(walkFocus(true, fields).toStdString(), (round.mid(2).join(' ') + " code").toStdString());
    window.panel->PopupMenu5->setFocus();
    QStringList back = round.mid(0, fields);
    std::reverse(back.begin(), back.end());
    EXPECT_EQ(walkFocus(false, fields).toStdString(), back.join(' ').toStdString());

    const auto press = [](Qt::Key key, Qt::KeyboardModifiers modifiers) {
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
        return QApplication::focusWidget()->objectName().toStdString();
    };
    code->setText(QString());
    EXPECT_EQ(press(Qt::Key_Tab, Qt::NoModifier), "code");
    EXPECT_EQ(code->Text().toStdString(), "\t");
    EXPECT_EQ(press(Qt::Key_Backtab, Qt::ShiftModifier), "code");
    EXPECT_EQ(press(Qt::Key_Tab, Qt::ControlModifier), "PopupMenu1");
    code->setFocus();
    EXPECT_EQ(press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier), "PopupMenu5");
    EXPECT_EQ(code->Text().toStdString(), "\t");

    // Every control that takes the focus by Tab and lies inside is in the round.
    for (QWidget *w : client->findChildren<QWidget *>()) {
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isVisible()) {
            EXPECT_EQ(orvane::test::liesInside(client, w), round.contains(w->objectName()))
                << w->objectName().toStdString();
        }
    }

    window.resize(705, window.height());
    ASSERT_TRUE(QTest::qWaitFor([&] { return client->width() == 705; }));
    code->setFocus();
    EXPECT_EQ(press(Qt::Key_Tab, Qt::ControlModifier), "code");
    EXPECT_EQ(press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier), "code");
}

// Two windows: each its own controls, timers and runner; one shared menu bar.
TEST(Window1Form, TwoWindowsShareOnlyTheMenuBar)
{
    orvane::test::IsolatedHome home;
    Window1 a;
    Window1 b;
    EXPECT_NE(a.code, b.code);
    EXPECT_NE(a.tmPoller, b.tmPoller);
    EXPECT_NE(a.timerwindow, b.timerwindow);
    EXPECT_NE(a.authSh, b.authSh);
    EXPECT_EQ(a.menuBar()->actions(), b.menuBar()->actions());
    EXPECT_EQ(Window1::menuItem(QStringLiteral("EditCopy")), Menubar1::instance()->item(QStringLiteral("EditCopy")));
    EXPECT_EQ(Window1::menuItem(QStringLiteral("UntitledMenu6")), nullptr);
    EXPECT_EQ(a.windowTitle(), QStringLiteral("Editor"));
    EXPECT_EQ(a.code->Text(), QString());
    EXPECT_EQ(a.lastLine(), 0);
    EXPECT_TRUE(a.MyAutocomplete());
    EXPECT_EQ(a.user, QDir::home().dirName());
}

// The class's shared instance: the open editor window, or a new one shown
// titled "Editor"; reaching it builds nothing while one is open.
TEST(Window1Form, SharedInstanceIsAnOpenWindowOrANewOne)
{
    orvane::test::IsolatedHome home;
    registerEditorWindows();
    QWidget *first = WindowRegistry::shared(QStringLiteral("Window1"));
    ASSERT_TRUE(qobject_cast<Window1 *>(first));
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Editor"));
    EXPECT_EQ(WindowRegistry::shared(QStringLiteral("Window1")), first);
    EXPECT_EQ(WindowRegistry::openWindows(QStringLiteral("Window1")).size(), 1);
    qDeleteAll(WindowRegistry::openWindows(QStringLiteral("Window1")));
    WindowRegistry::clear();
}
