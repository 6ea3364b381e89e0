#include "DrawnField.h"

#include "editor/syntax/HighlightDefinition.h"
#include "editor/syntax/LineHighlighter.h"
#include "editor/text/GapBuffer.h"
#include "editor/text/LineWidthIndex.h"

#include <QApplication>
#include <QFileInfo>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

// The definition the editor window picks; null if it fails to load.
std::shared_ptr<HighlightDefinition> bracketdef()
{
    auto definition = std::make_shared<HighlightDefinition>();
    if (!definition->loadFromXml(QFileInfo(QStringLiteral(ORVANE_RESOURCES_DIR "/Definitions/Bracketdef.xml"))))
        return nullptr;
    return definition;
}

// One line of ASL, "Zebra" once in its middle, that a slice measures only a
// small part of; in a proportional font its characters are not as wide as
// the estimate of a part not measured yet takes them.
QString farLongLine()
{
    const QString piece = QStringLiteral(
        "Device (PCI0) { Name (_HID, EisaId (\"PNP0A08\")) /* host bridge */ Method (_STA, 0, NotSerialized) "
        "{ If (LEqual (OSYS, 0x07D1)) { Store (Local0, Zero) } Return (0x0F) } } ");
    QString half;
    while (half.size() < 3 * LineWidthIndex::kMeasuredAhead)
        half += piece;
    return half + QStringLiteral("Zebra ") + half;
}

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
    std::vector<double> widths;
    std::vector<int> counts;
    field.onMaxLineLengthChanged = [&](double w) { widths.push_back(w); };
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
    std::vector<double> widths;
    field.onMaxLineLengthChanged = [&](double w) { widths.push_back(w); };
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

// A jump, a search result, a click or an undo far along a long line not
// measured that far shows the caret in the pass it makes, placed from the
// estimate the caret uses; while slices of the event loop measure the line up
// to it, the view follows the estimate as it changes, so that the caret does
// not move on screen; then the caret stands where measuring the line from its
// start puts it. The line is coloured, in a proportional font, where the
// estimate is far off the measure; also with the window's scroll bars bound.
TEST(Scrolling, FarAlongALongLineTheCaretShowsAtOnceAndStaysWhileMeasuringCatchesUp)
{
    const auto definition = bracketdef();
    ASSERT_TRUE(definition);
    const QString text = farLongLine();
    const int middle = int(text.indexOf(QStringLiteral("Zebra")));

    struct Case {
        const char *name;
        std::function<void(DrawnField &)> go;
        bool windowBars = false;
        int caretPastMiddle = 0;
    };
    const Case cases[] = {
        {"jump", [&](DrawnField &f) { f.setSelStart(middle); }},
        {"jump, the window's scroll bars bound", [&](DrawnField &f) { f.setSelStart(middle); }, true},
        // The caret stands at the end of what was found.
        {"search result", [](DrawnField &f) { f.Find(QStringLiteral("Zebra"), false, false, true, 0); }, false, 5},
        {"click",
            [&](DrawnField &f) {
                const int textLeft = f.LeftMarginOffset() + f.LineNumOffset();
                f.changeScrollValues(f.xAt(middle) - textLeft - 300, 0);
                QTest::mouseClick(&f, Qt::LeftButton, Qt::NoModifier, QPoint(textLeft + 301, f.rowMiddle(0)));
            }},
        {"undo right after a jump",
            [&](DrawnField &f) {
                f.setSelStart(middle);
                QTest::keyClick(&f, Qt::Key_X);
                f.setSelStart(int(text.size()) * 3 / 4);
                f.Undo();
            }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DrawnField field(600, 100);
        field.setTextFont(QStringLiteral("DejaVu Sans"));
        field.setSyntaxDefinition(definition);
        QScrollBar horizontal(Qt::Horizontal);
        QScrollBar vertical(Qt::Vertical);
        if (c.windowBars) {
            // As the editor window binds them: a bar's change scrolls the control.
            field.SetScrollbars(&horizontal, &vertical);
            QObject::connect(&horizontal, &QScrollBar::valueChanged, [&](int v) { field.setScrollPositionX(v); });
            QObject::connect(&vertical, &QScrollBar::valueChanged, [&](int v) { field.setScrollPosition(v); });
        }
        field.show();
        field.setText(text);
        while (field.highlighter()->runSlice()) { }
        QApplication::processEvents();

        c.go(field);
        EXPECT_EQ(field.TextLength(), text.size());
        EXPECT_EQ(field.CaretPos(), middle + c.caretPastMiddle);
        const int textLeft = field.LeftMarginOffset() + field.LineNumOffset();
        const auto caretShown = [&] {
            const int x = field.xAt(field.CaretPos());
            return field.ScrollPosition() == 0 && x >= textLeft && x < field.width();
        };
        if (!caretShown())
            QApplication::processEvents();
        ASSERT_TRUE(caretShown()) << "the caret is at " << field.xAt(field.CaretPos());
        const int shownAt = field.xAt(field.CaretPos());
        const QImage first = field.pass();
        EXPECT_TRUE(hasInk(first, QRect(textLeft, field.rowTop(0), shownAt - textLeft, field.TextHeight()),
            DrawnField::kBack))
            << "no text before the caret";

        ASSERT_TRUE(field.measuring()) << "nothing left to measure: the line was measured in the key";
        // Where the caret stands after each turn, and in each pass painted meanwhile.
        int turns = 0;
        int movedAfter = -1;
        int paintedOff = 0;
        field.onPaintOver = [&](QPainter &) {
            paintedOff = std::max(paintedOff, std::abs(field.xAt(field.CaretPos()) - shownAt));
        };
        for (; field.measuring() && turns < 20000; ++turns) {
            QApplication::processEvents();
            if (movedAfter < 0 && std::abs(field.xAt(field.CaretPos()) - shownAt) > 1)
                movedAfter = turns + 1;
        }
        field.onPaintOver = nullptr;
        EXPECT_EQ(movedAfter, -1) << "the caret moved on screen after that many turns";
        EXPECT_LE(paintedOff, 1) << "a pass painted the caret elsewhere";
        EXPECT_FALSE(field.measuring());
        EXPECT_GT(turns, 1) << "measured at once";
        if (c.windowBars) {
            EXPECT_EQ(horizontal.value(), field.ScrollPositionX());
        }
        TextLine *line = field.line(0);
        EXPECT_EQ(field.xAt(middle),
            int(double(textLeft - field.ScrollPositionX())
                + double(line->TextWidth(*field.TextStorage(), field.tmpPicture(), false, middle))))
            << "not where a full measurement puts it";
    }
}

// A long line coloured again after an edit near its start is measured anew
// from the edit: a caret shown far along it stays where it stands as soon as
// the colours are in, not only from the next pass on.
TEST(Scrolling, ACaretFarAlongALongLineStaysWhereItStandsWhenTheLineIsColouredAgain)
{
    const auto definition = bracketdef();
    ASSERT_TRUE(definition);
    const QString text = farLongLine();
    const int middle = int(text.indexOf(QStringLiteral("Zebra")));
    DrawnField field(600, 100);
    field.setTextFont(QStringLiteral("DejaVu Sans"));
    field.setSyntaxDefinition(definition);
    field.show();
    field.setText(text);
    while (field.highlighter()->runSlice()) { }
    QApplication::processEvents();
    field.setSelStart(1000);
    QTest::keyClick(&field, Qt::Key_X);
    field.setSelStart(middle);
    const int shownAt = field.xAt(middle);
    // Measured past the edit, not up to the caret.
    field.measureLongLines(1);
    ASSERT_TRUE(field.measuring());
    EXPECT_LE(std::abs(field.xAt(middle) - shownAt), 1);
    while (field.highlighter()->runSlice()) { }
    EXPECT_LE(std::abs(field.xAt(middle) - shownAt), 1) << "moved by the line's new colours";
}
