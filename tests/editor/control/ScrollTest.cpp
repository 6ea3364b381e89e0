#include "DrawnField.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

// A control showing exactly `rows` full rows.
void showRows(DrawnField &field, int rows)
{
    field.resize(300, rows * field.TextHeight());
}

} // namespace

TEST(Scrolling, PagesAndEndsStayInRange)
{
    DrawnField field;
    field.setText(DrawnField::numberedLines(1000));
    showRows(field, 40);
    ASSERT_EQ(field.MaxVisibleLines(), 40);
    field.ScrollEnd();
    EXPECT_EQ(field.ScrollPosition(), 960);
    field.PageDown();
    EXPECT_EQ(field.ScrollPosition(), 960);
    field.PageUp();
    EXPECT_EQ(field.ScrollPosition(), 920);
    field.setScrollPosition(10);
    field.PageUp();
    EXPECT_EQ(field.ScrollPosition(), 0);
    field.PageDown();
    EXPECT_EQ(field.ScrollPosition(), 40);
    field.ScrollHome();
    EXPECT_EQ(field.ScrollPosition(), 0);

    // With 100 lines hidden by a fold the last top row is 860.
    field.setEnableLineFoldings(true);
    field.line(100)->isBlockStart = true;
    field.line(200)->isBlockEnd = true;
    field.ToggleLineFold(100);
    field.ScrollEnd();
    EXPECT_EQ(field.ScrollPosition(), 860);

    DrawnField shortDocument;
    shortDocument.setText(DrawnField::numberedLines(5));
    showRows(shortDocument, 40);
    shortDocument.PageDown();
    shortDocument.ScrollEnd();
    EXPECT_EQ(shortDocument.ScrollPosition(), 0);
}

TEST(Scrolling, BoundBarsMirrorTheRanges)
{
    DrawnField field;
    field.setText(DrawnField::numberedLines(100));
    showRows(field, 20);
    QScrollBar horizontal(Qt::Horizontal);
    QScrollBar vertical(Qt::Vertical);
    horizontal.setMaximum(500);
    field.SetScrollbars(&horizontal, &vertical);
    field.InvalidateAllLines();
    field.pass();
    field.resize(301, field.height()); // a new size recomputes both bars
    field.pass();
    EXPECT_EQ(vertical.maximum(), 80);
    EXPECT_EQ(vertical.pageStep(), 19);
    EXPECT_FALSE(horizontal.isEnabled()) << "every line fits";
    EXPECT_EQ(horizontal.maximum(), 0);
    EXPECT_EQ(horizontal.singleStep(), 8);

    field.setScrollPosition(30);
    EXPECT_EQ(vertical.value(), 30);

    // A request that clamps back to the current value still reports itself
    // but invalidates nothing.
    int horizontalEvents = 0;
    int events = 0;
    field.onHorizontalScrollValueChanged = [&] { ++horizontalEvents; };
    field.onScrollValuesChanged = [&] { ++events; };
    field.pass();
    field.changeScrollValues(-10, field.ScrollPosition());
    EXPECT_EQ(field.ScrollPositionX(), 0);
    EXPECT_EQ(horizontalEvents, 1);
    EXPECT_EQ(events, 1);
    EXPECT_TRUE(field.invalidLines().isEmpty());
}

// With folds, scrolling a line into view works in rows: the caret on a line
// below a large fold is brought onto the screen, not scrolled past.
TEST(Scrolling, ViewToCharPosCountsRowsWithFolds)
{
    DrawnField field;
    field.setText(DrawnField::numberedLines(300));
    showRows(field, 20);
    field.setEnableLineFoldings(true);
    field.line(5)->isBlockStart = true;
    field.line(105)->isBlockEnd = true;
    field.ToggleLineFold(5);
    field.pass();

    // Line 120 is shown in row 20 (lines 0-5, then 106 on): it comes to rest
    // in the last whole row, 19, so the top row is 1.
    field.ViewToCharPos(120, field.CharPosAtLineNum(120));
    field.InvalidateAllLines(); // a scroll moves the rows it keeps: paint them all to see every row's line
    field.pass();
    EXPECT_EQ(field.ScrollPosition(), 1);
    EXPECT_EQ(field.painted.at(19), 120);

    field.ViewToCharPos(150, field.CharPosAtLineNum(150));
    EXPECT_EQ(field.ScrollPosition(), 50 - 19);
    field.ViewToCharPos(3, field.CharPosAtLineNum(3));
    EXPECT_EQ(field.ScrollPosition(), 3) << "a line above the view becomes the top row";
    field.InvalidateAllLines();
    field.pass();
    // The last drawn (cut-off) row comes to rest one row higher.
    const int walkedRows = int(field.painted.size());
    const int lastRowLine = field.painted.back();
    field.ViewToCharPos(lastRowLine, field.CharPosAtLineNum(lastRowLine));
    EXPECT_EQ(field.ScrollPosition(), 3 + 1) << walkedRows;
}

// The caret keys scroll in rows too: below a large fold, stepping down off
// the last row scrolls by one row, not to the line's index.
TEST(Scrolling, CaretKeysBelowAFoldScrollByRows)
{
    DrawnField field;
    field.setText(DrawnField::numberedLines(300));
    showRows(field, 20);
    field.setEnableLineFoldings(true);
    field.line(5)->isBlockStart = true;
    field.line(105)->isBlockEnd = true;
    field.ToggleLineFold(5);
    field.setSelStart(field.CharPosAtLineNum(120)); // row 20
    field.pass();
    const int top = field.ScrollPosition();
    ASSERT_LT(top, 5);

    QTest::keyClick(&field, Qt::Key_Down);
    EXPECT_EQ(field.CaretLine(), 121);
    EXPECT_EQ(field.ScrollPosition(), 21 - 19) << "row 21 ends up in the last whole row";
    QTest::keyClick(&field, Qt::Key_Up);
    EXPECT_EQ(field.ScrollPosition(), 21 - 19) << "a visible target does not scroll";
}

// The longest line bounds horizontal scrolling; it is measured again only once
// it changed by two characters or more.
TEST(Scrolling, LongestLineAndLineCountBookkeeping)
{
    DrawnField field;
    field.setText(QStringLiteral("short\nthe longest line of all"));
    std::vector<float> widths;
    std::vector<int> counts;
    field.onMaxLineLengthChanged = [&](float w) { widths.push_back(w); };
    field.onLineCountChanged = [&](int count) { counts.push_back(count); };

    const int end = field.TextLength();
    for (int i = 0; i < 4; ++i)
        field.Insert(end + i, QStringLiteral("x"));
    EXPECT_EQ(widths.size(), 2u) << "every second character";
    ASSERT_FALSE(widths.empty());
    EXPECT_LT(widths.front(), widths.back());

    field.Insert(0, QStringLiteral("\n"));
    ASSERT_FALSE(counts.empty());
    EXPECT_EQ(counts.back(), 3) << "the line table's count";
}

// A long longest line is taken as wide as its characters at once, and
// measured over turns of the event loop to the width it has measured whole;
// the horizontal scroll range follows.
TEST(Scrolling, ALongLongestLineIsMeasuredOverTurnsToItsWholeWidth)
{
    DrawnField field;
    field.setTextFont(QStringLiteral("DejaVu Sans"));
    QScrollBar horizontal(Qt::Horizontal);
    field.SetScrollbars(&horizontal, nullptr);
    QString longLine;
    for (int i = 0; longLine.size() < 100000; ++i)
        longLine += QStringLiteral("Store\t(0x%1, Local0) ").arg(i);
    std::vector<float> widths;
    field.onMaxLineLengthChanged = [&](float w) { widths.push_back(w); };
    field.setText(QStringLiteral("short\n") + longLine);
    ASSERT_EQ(widths.size(), 1u) << "the estimate, before any turn";
    ASSERT_TRUE(QTest::qWaitFor([&] { return widths.size() > 1; }, 60000)) << "the measure, after turns";
    ASSERT_EQ(widths.size(), 2u);
    TextLine alone(6, int(longLine.size()), 0, 4);
    EXPECT_EQ(widths.back(), alone.TextWidth(*field.TextStorage(), field.tmpPicture(), false, -1));
    EXPECT_EQ(horizontal.maximum(),
        int(double(widths.back()) + field.LineNumOffset() + field.RightScrollMargin) - field.width())
        << "the range follows the measure";
}

// A scroll request paints once: without host scroll bars the change itself
// paints, and the request adds no second pass; with bars the request paints.
TEST(Scrolling, EachScrollRequestPaintsOnce)
{
    DrawnField field;
    field.setText(DrawnField::numberedLines(300));
    showRows(field, 20);
    int passes = 0;
    field.onPaintOver = [&](QPainter &) { ++passes; };
    field.show();
    QApplication::processEvents();

    const std::function<void()> requests[] = {
        [&] { field.PageDown(); },
        [&] { field.setScrollPosition(field.ScrollPosition() + 3); },
        [&] { field.setScrollPositionX(5); },
        [&] { field.setScrollPosition(field.ScrollPosition()); },
    };
    for (const auto &request : requests) {
        passes = 0;
        request();
        EXPECT_EQ(passes, 1);
    }

    QScrollBar vertical(Qt::Vertical);
    field.SetScrollbars(nullptr, &vertical);
    field.resize(301, field.height()); // a new size sets the bar's range
    field.pass();
    QApplication::processEvents();
    passes = 0;
    field.setScrollPosition(40);
    EXPECT_EQ(passes, 1);
    EXPECT_EQ(vertical.value(), 40);
}
