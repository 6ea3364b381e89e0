#include "TempBundle.h"

#include "app/Menubar1.h"
#include "support/IsolatedHome.h"
#include "windows/editor/ToolPanel.h"
#include "windows/editor/Window1.h"

#include <QAction>
#include <QApplication>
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

// The window's numeric fields take digits only, its word fields every key;
// Calculate writes the decimal field's number in hexadecimal.
TEST_F(Window1Fields, NumericFieldsTakeDigitsAndCalculateConverts)
{
    for (QLineEdit *field : {window.panel->caracteres, window.textLine}) {
        field->setText(QStringLiteral("1"));
        field->setCursorPosition(1);
        QTest::keyClicks(field, QStringLiteral("a2-"));
        EXPECT_EQ(field->text(), QStringLiteral("12")) << field->objectName().toStdString();
    }
    window.Search->clear();
    QTest::keyClicks(window.Search, QStringLiteral("a-1"));
    EXPECT_EQ(window.Search->text(), QStringLiteral("a-1"));
    for (const char *passes : {"0", "9", "\x08", "\x7f"})
        EXPECT_FALSE(window.textLine_KeyDown(QLatin1String(passes))) << passes;
    for (const char *refused : {"a", "-", "", "\x1c", "\t", "\r", "\x03", "12"})
        EXPECT_TRUE(window.panel->caracteres_KeyDown(QLatin1String(refused))) << refused;

    window.panel->caracteres->setText(QStringLiteral("4294967551"));
    window.panel->BevelButton11->click();
    EXPECT_EQ(window.panel->hex->text(), QStringLiteral("FF"));
    EXPECT_EQ(window.panel->caracteres->text(), QStringLiteral("4294967551"));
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
