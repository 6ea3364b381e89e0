#include "TempBundle.h"

#include "app/Menubar1.h"
#include "support/IsolatedHome.h"
#include "windows/editor/DigitKeyFilter.h"
#include "windows/editor/Window1.h"
#include "windows/editor/ToolPanel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

struct Window1Fields : ::testing::Test {
    orvane::test::IsolatedHome home;
    TempBundle bundle;
    Window1 window;

    // The names of the items of the menu a right click in `field` shows;
    // nothing when it shows none.
    std::optional<QStringList> rightClick(QLineEdit *field)
    {
        std::optional<QStringList> shown;
        QTimer::singleShot(0, [&shown] {
            if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
                shown.emplace();
                for (QAction *item : menu->actions())
                    *shown << item->objectName();
                menu->close();
            }
        });
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(4, 4), field->mapToGlobal(QPoint(4, 4)));
        QApplication::sendEvent(field, &click);
        QApplication::processEvents();
        return shown;
    }
};

} // namespace

TEST_F(Window1Fields, CalculateWritesTheLowThirtyTwoBitsInUpperCaseHex)
{
    struct Case { QString decimal; QString hex; };
    const Case cases[] = {
        {"255", "FF"}, {"10", "A"}, {"", "0"}, {"0", "0"}, {"4294967295", "FFFFFFFF"}, {"4294967296", "0"},
        {"4294967551", "FF"}, {"-1", "FFFFFFFF"}, {"99999999999999999999", "FFFFFFFF"}, {"16abc", "10"},
    };
    for (const Case &c : cases) {
        window.panel->caracteres->setText(c.decimal);
        window.panel->BevelButton11->click();
        EXPECT_EQ(window.panel->hex->text(), c.hex) << c.decimal.toStdString();
        EXPECT_EQ(window.panel->caracteres->text(), c.decimal);
    }
}

// Typing reaches a numeric field only for digits, Backspace and Delete; every
// other key, moving keys included, is swallowed. Pasting is not filtered.
TEST_F(Window1Fields, NumericFieldsTakeOnlyDigitsAndDeletingKeys)
{
    struct Case { Qt::Key key; char typed; QString result; int cursor; };
    const Case cases[] = {
        {Qt::Key_A, 'a', "12", 1}, {Qt::Key_Minus, '-', "12", 1}, {Qt::Key_Space, ' ', "12", 1},
        {Qt::Key_Period, '.', "12", 1}, {Qt::Key_Left, 0, "12", 1}, {Qt::Key_Right, 0, "12", 1},
        {Qt::Key_Home, 0, "12", 1}, {Qt::Key_Return, 0, "12", 1}, {Qt::Key_Tab, 0, "12", 1},
        {Qt::Key_7, '7', "172", 2}, {Qt::Key_Backspace, 0, "12", 1}, {Qt::Key_Delete, 0, "1", 1},
    };
    for (QLineEdit *field : {window.panel->caracteres, window.textLine}) {
        field->setText(QStringLiteral("12"));
        field->setCursorPosition(1);
        for (const Case &c : cases) {
            if (c.typed)
                QTest::keyClick(field, c.typed);
            else
                QTest::keyClick(field, c.key);
            const std::string what = field->objectName().toStdString() + " " + QKeySequence(c.key).toString().toStdString();
            EXPECT_EQ(field->text(), c.result) << what;
            EXPECT_EQ(field->cursorPosition(), c.cursor) << what;
        }
        QApplication::clipboard()->setText(QStringLiteral("x-9"));
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(field->text(), QStringLiteral("1x-9"));
    }
    // A word field takes every key.
    window.Search->clear();
    QTest::keyClicks(window.Search, QStringLiteral("a-1"));
    EXPECT_EQ(window.Search->text(), QStringLiteral("a-1"));

    for (const char *passes : {"0", "9", "\x08", "\x7f"})
        EXPECT_FALSE(window.textLine_KeyDown(QLatin1String(passes))) << passes;
    for (const char *refused : {"a", "-", "", "\x1c", "\t", "\r", "\x03", "12"})
        EXPECT_TRUE(window.panel->caracteres_KeyDown(QLatin1String(refused))) << refused;
}

// The word fields offer the menu bar's own Copy, Paste, Cut and Select all;
// the numeric fields no menu at all.
TEST_F(Window1Fields, RightClickShowsTheEditItemsInWordFieldsOnly)
{
    const QStringList editItems = {"EditCopy", "EditPaste", "EditCut", "EditSelectAll"};
    for (QLineEdit *field : {window.Search, window.panel->Replace, window.panel->customcodefield})
        EXPECT_EQ(rightClick(field), editItems) << field->objectName().toStdString();
    for (QLineEdit *field : {window.textLine, window.panel->caracteres, window.panel->hex})
        EXPECT_EQ(rightClick(field), std::nullopt) << field->objectName().toStdString();

    QMenu menu;
    EXPECT_TRUE(window.Search_ConstructContextualMenu(&menu, 0, 0));
    EXPECT_EQ(menu.actions().first(), Menubar1::instance()->item(QStringLiteral("EditCopy")));
}
