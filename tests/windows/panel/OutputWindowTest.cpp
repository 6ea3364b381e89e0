/*
 * Exercises the window that shows program output, from the shared-window rule down to pixel
 * positions in its text area. Two tests go through `Orvane::showOutputWindow` and find the result
 * by registry name or return value; the other two build a `hacksfixes` directly on the stack. The
 * fixture registers the window classes before each test and deletes whatever is still open
 * afterwards, because the registry is shared by the whole process. The last test runs iasl on a
 * generated source and measures where its error marker lands.
 */
#include "app/Menubar1.h"
#include "app/Orvane.h"
#include "app/WindowRegistry.h"
#include "platform/DocumentText.h"
#include "support/Iasl.h"
#include "windows/panel/PanelWindows.h"
#include "windows/panel/hacksfixes.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <gtest/gtest.h>

namespace {
class OutputWindow : public ::testing::Test
{
protected:
    OutputWindow() { registerPanelWindows(); }
    ~OutputWindow() override
    {
        // Windows opened through the registry outlive the test body, so they are deleted here,
        // before `clear()`. Those built on the stack are already gone by then.
        for (QWidget *w : WindowRegistry::openWindows(QStringLiteral("hacksfixes")))
            delete w;
        WindowRegistry::clear();
    }
};
} // namespace

// One output window at a time: every output reaches it and replaces its title
// and text; once closed, the next output opens a fresh one. Code viewers made
// new never serve as it.
TEST_F(OutputWindow, OutputsShareOneWindowAndReplaceItsText)
{
    QWidget *first = Orvane::showOutputWindow(QStringLiteral("Error"), QStringLiteral("line 1\nline 2"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(WindowRegistry::shared(QStringLiteral("hacksfixes")), first);
    auto *area = first->findChild<QPlainTextEdit *>(QStringLiteral("hackfix"));
    ASSERT_NE(area, nullptr);
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Error"));
    EXPECT_EQ(area->toPlainText(), QStringLiteral("line 1\nline 2"));

    // A viewer made with `create` stands beside the shared window. The next output must still
    // return `first`, and this viewer's text must stay empty.
    QWidget *viewer = WindowRegistry::create(QStringLiteral("hacksfixes"));
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("Code"));
    EXPECT_TRUE(viewer->isVisible());

    EXPECT_EQ(Orvane::showOutputWindow(QStringLiteral("Success!"), QStringLiteral("ok")), first);
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Success!"));
    EXPECT_EQ(area->toPlainText(), QStringLiteral("ok"));
    EXPECT_EQ(viewer->findChild<QPlainTextEdit *>(QStringLiteral("hackfix"))->toPlainText(), QString());

    QPointer<QWidget> closed = first;
    first->close();
    QWidget *next = Orvane::showOutputWindow(QStringLiteral("Error"), QStringLiteral("again"));
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, viewer);
    EXPECT_EQ(next->windowTitle(), QStringLiteral("Error"));
}

// The text area keeps its margins of 20, 14, 20 and 20 at any size, down to
// the minimum window.
TEST_F(OutputWindow, TextAreaFollowsEveryEdge)
{
    hacksfixes window;
    window.show();
    // A menu bar inside the window takes its height from the central widget, so it is added to the
    // resize below. Where the window has no menu widget, it counts as 0.
    const int menu = window.menuWidget() ? window.menuWidget()->height() : 0;
    EXPECT_EQ(window.centralWidget()->size(), QSize(730, 400));
    // From a client of 730 by 400, the width is 730 - 20 - 20 = 690 and the height 400 - 14 - 20 =
    // 366.
    EXPECT_EQ(window.hackfix->geometry(), QRect(20, 14, 690, 366));
    window.resize(64, 64 + menu);
    QApplication::processEvents();
    EXPECT_EQ(window.minimumSize(), QSize(64, 64));
    // The client size is read back instead of assumed, so the margins are checked against what the
    // window really got. A client of 64 by 64 would leave an area of 24 by 30.
    const QSize client = window.centralWidget()->size();
    EXPECT_EQ(window.hackfix->geometry(), QRect(20, 14, client.width() - 40, client.height() - 34));
    EXPECT_FALSE(window.hackfix->isReadOnly());
    EXPECT_TRUE(window.hackfix->tabChangesFocus());
    EXPECT_EQ(window.hackfix->palette().color(QPalette::Base), QColor(0xFC, 0xFD, 0x95));
}

// The contextual menu holds the shared bar's Copy, Paste, Cut and Select all,
// in that order, and each carries out its command on the text area.
TEST_F(OutputWindow, ContextMenuOffersTheBarsEditItems)
{
    hacksfixes window;
    window.show();
    QMenu menu;
    EXPECT_TRUE(window.hackfix_ConstructContextualMenu(&menu, 5, 5));
    QStringList names;
    for (QAction *a : menu.actions())
        names << a->objectName();
    EXPECT_EQ(names, (QStringList {"EditCopy", "EditPaste", "EditCut", "EditSelectAll"}));
    // Pointer equality shows that the menu holds the bar's own action, not a copy with the same
    // name.
    EXPECT_EQ(menu.actions().first(), Menubar1::instance()->item(QStringLiteral("EditCopy")));

    window.activateWindow();
    // Qt reports a focus widget only in an active window, so the focus check below depends on this
    // wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.hackfix->setPlainText(QStringLiteral("iasl output"));
    window.hackfix->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), window.hackfix);
    // Selecting comes first because a copy with no selection would leave the clipboard as it was.
    Menubar1::instance()->dispatch(QStringLiteral("EditSelectAll"));
    Menubar1::instance()->dispatch(QStringLiteral("EditCopy"));
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("iasl output"));

    EXPECT_EQ(window.menuItem(QStringLiteral("UntitledMenu6")), nullptr);
    for (const QString &name : Menubar1::instance()->names()) {
        ASSERT_NE(window.menuItem(name), nullptr) << name.toStdString();
        EXPECT_EQ(window.menuItem(name)->objectName(), name);
    }
}

// iasl's lines stay whole, with a horizontal scroll bar to reach their ends:
// the "^" under a source line longer than the window stands under the
// character it points at.
TEST_F(OutputWindow, KeepsTheCompilersLinesWholeSoItsMarkerPointsAtItsColumn)
{
    QTemporaryDir dir;
    QFile source(dir.filePath(QStringLiteral("dsdt.dsl")));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    // The numbers make the line long: 1 to 40 with their separators take 151 characters, so
    // BADTOKEN starts at column 29 + 151 = 180 of the source line.
    QByteArray numbers;
    for (int i = 1; i <= 40; ++i)
        numbers += QByteArray::number(i) + ", ";
    source.write("DefinitionBlock (\"\", \"DSDT\", 2, \"ORVANE\", \"TEST\", 1)\n{\n    Name (ABCD, Package () { "
                 + numbers + "BADTOKEN })\n}\n");
    // Closing flushes the buffered text to disk before iasl, a separate process, reads it.
    source.close();
    const orvane::test::IaslResult result = orvane::test::runIasl({QStringLiteral("dsdt.dsl")}, dir.path());
    ASSERT_NE(result.exitCode, 0);

    auto *window = static_cast<hacksfixes *>(
        Orvane::showOutputWindow(QStringLiteral("Error"), DocumentText::decode(result.output)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QPlainTextEdit *area = window->hackfix;
    const QTextDocument *document = area->document();
    QTextBlock marker;
    // Each printed line is one text block. The loop runs to the end, so with several "^" lines the
    // last one is kept, and the block before it must be the source line.
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next()) {
        if (b.text().contains(QLatin1Char('^')))
            marker = b;
    }
    ASSERT_TRUE(marker.isValid()) << result.output.toStdString();
    const QTextBlock sourceLine = marker.previous();
    ASSERT_TRUE(sourceLine.text().contains(QStringLiteral("BADTOKEN")));
    const int column = int(marker.text().indexOf(QLatin1Char('^')));
    // Without a line wider than the viewport, a wrapping text area would pass the checks below
    // too.
    ASSERT_GT(area->fontMetrics().horizontalAdvance(sourceLine.text()), area->viewport()->width());

    // Turns a column within a block into a document position and returns the caret's rectangle
    // there. Both rectangles are in viewport coordinates, so a scroll offset would shift them
    // alike.
    const auto at = [area](const QTextBlock &block, int column) {
        QTextCursor cursor(block);
        cursor.setPosition(block.position() + column);
        return area->cursorRect(cursor);
    };
    // The characters before the column differ in the two lines, so equal left edges also need a
    // fixed-width font.
    EXPECT_EQ(at(marker, column).left(), at(sourceLine, column).left());
    // `QRect::bottom()` is the last row inside the rectangle: a line with top 0 and height 16 has
    // bottom 15, and the next starts at 16. A wrapped source line would put more rows between
    // them.
    EXPECT_EQ(at(marker, column).top(), at(sourceLine, column).bottom() + 1);
    EXPECT_GT(area->horizontalScrollBar()->maximum(), 0);
    EXPECT_TRUE(area->horizontalScrollBar()->isVisible());
}
