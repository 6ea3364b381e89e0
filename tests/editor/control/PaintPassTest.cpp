#include "DrawnField.h"

#include "editor/syntax/HighlightDefinition.h"
#include "editor/syntax/LineHighlighter.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <numeric>

namespace {

std::vector<int> range(int first, int last)
{
    std::vector<int> v(size_t(last - first + 1));
    std::iota(v.begin(), v.end(), first);
    return v;
}

} // namespace

// Only invalid rows and the rows of the old and new selection are repainted.
TEST(PaintPass, RepaintsOnlyTheRowsThatChanged)
{
    DrawnField field;
    field.setText(DrawnField::numberedLines(40));
    const int rows = field.MaxVisibleLines();
    field.pass();
    EXPECT_EQ(field.painted, range(0, rows)) << "the first pass paints every row, the cut-off one too";

    field.pass();
    EXPECT_TRUE(field.painted.empty());

    field.InvalidateLine(3);
    field.pass();
    EXPECT_EQ(field.painted, std::vector<int> {3});
    EXPECT_TRUE(field.invalidLines().isEmpty());

    // The caret's old and new lines are repainted for the caret line's look;
    // rows 3 to 7 only for the selection.
    const int start = field.CharPosAtLineNum(3) + 2;
    field.setSelStart(start);
    field.pass();
    field.setSelLength(field.CharPosAtLineNum(7) + 1 - start);
    field.pass();
    EXPECT_EQ(field.painted, range(3, 7));

    field.setSelLength(0);
    field.pass();
    EXPECT_EQ(field.painted, range(3, 7)) << "the cleared selection's rows once more";
    field.pass();
    EXPECT_TRUE(field.painted.empty());

    field.InvalidateLine(-5);
    field.pass();
    EXPECT_EQ(field.painted, range(0, rows));

    // Marking every line of a large document (as colouring it does) keeps the
    // record small; the next pass repaints every row, the last marked too.
    field.setText(DrawnField::numberedLines(5000));
    field.pass();
    for (int line = 4999; line >= 0; --line)
        field.InvalidateLine(line);
    EXPECT_LE(field.invalidLines().size(), 1024);
    field.pass();
    EXPECT_EQ(field.painted, range(0, rows));
}

// Colouring reported for lines the last pass did not draw repaints no row
// (such a line is painted afresh when it comes on screen); a line on screen
// is repainted.
TEST(PaintPass, ColouringOffScreenRepaintsNoRow)
{
    DrawnField field;
    field.setText(DrawnField::numberedLines(5000));
    const int rows = field.MaxVisibleLines();
    field.pass();
    for (int line = 4999; line > rows; --line)
        field.LineHighlighted(line);
    field.pass();
    EXPECT_TRUE(field.painted.empty());
    field.LineHighlighted(2);
    field.LineHighlighted(rows);
    field.pass();
    EXPECT_EQ(field.painted, (std::vector<int> {2, rows}));
}

TEST(PaintPass, BufferFollowsTheControlSize)
{
    DrawnField field(0, 0);
    field.setText(DrawnField::numberedLines(5));
    field.pass();
    EXPECT_EQ(field.mBackBuffer.size(), QSize(1, 1));

    field.resize(300, 120);
    field.pass();
    field.pass();
    field.resize(300, 160);
    field.pass();
    EXPECT_EQ(field.mBackBuffer.size(), QSize(300, 160));
    EXPECT_EQ(field.painted, range(0, 4)) << "a new buffer is painted whole";
}

TEST(PaintPass, AreaBelowTheLastRowIsBackgroundOnEveryPass)
{
    DrawnField field(300, 200);
    field.setText(QStringLiteral("one\ntwo"));
    for (int i = 0; i < 2; ++i) {
        const QImage image = field.pass();
        const int below = field.rowTop(2) + 1;
        EXPECT_FALSE(hasInk(image, QRect(field.LineNumOffset() + 1, below, 200, 200 - below), DrawnField::kBack));
        EXPECT_EQ(rgbAt(image, 2, 190), DrawnField::kGutter) << "the gutter covers its part";
    }
}

TEST(PaintPass, FoldedLinesCountAsWalkedButTakeNoRow)
{
    DrawnField field(300, 400);
    field.setText(DrawnField::numberedLines(30));
    field.setEnableLineFoldings(true);
    field.line(2)->isBlockStart = true;
    field.line(13)->isBlockEnd = true;
    field.ToggleLineFold(2);
    field.pass();
    // Rows show lines 0..2, then 14 on; the ten hidden lines 3..12 and the
    // closing line 13 are walked too.
    ASSERT_GE(field.painted.size(), 4u);
    EXPECT_EQ(field.painted[3], 14);
    const int rows = int(field.painted.size());
    EXPECT_EQ(field.linesOnScreen, rows + 11);
    EXPECT_EQ(field.VisibleLineRange()->offset(), 0);
    EXPECT_EQ(field.VisibleLineRange()->length(), field.linesOnScreen);
}

// Redraw paints at once only when allowed; the host's paint request always paints.
TEST(PaintPass, RedrawRespectsIgnoreRepaintAndTheCaretGate)
{
    DrawnField field(300, 100);
    field.setText(DrawnField::numberedLines(50));
    int passes = 0;
    field.onPaintOver = [&](QPainter &) { ++passes; };
    field.show();
    QApplication::processEvents();
    field.Redraw(false);
    ASSERT_GT(passes, 0);

    passes = 0;
    field.setIgnoreRepaint(true);
    field.Redraw(false);
    EXPECT_EQ(passes, 0);
    field.repaint();
    EXPECT_EQ(passes, 1);
    field.setIgnoreRepaint(false);

    // Scroll the caret's line just past the walked lines, then one further.
    field.setSelStart(field.CharPosAtLineNum(30));
    const int walked = field.linesOnScreen;
    field.setScrollPosition(30 - walked);
    passes = 0;
    field.Redraw(true);
    EXPECT_EQ(passes, 1) << "the line just after the last walked one counts as on screen";
    field.setScrollPosition(30 - walked - 1);
    passes = 0;
    field.Redraw(true);
    EXPECT_EQ(passes, 0);
}

// Rows are cleared only as far as their last pass drew; whatever the change
// between passes, the result matches a control painting its first pass.
TEST(PaintPass, RepaintedRowsKeepNoPixelsOfTheirPreviousContent)
{
    const QString longLine = QStringLiteral("Name (_ADR, 0x0001FFFF)  // a line much longer than the rest");
    const QString text = QStringLiteral("If (One)\n") + longLine + QStringLiteral("\n{\nx\n") + longLine
                         + QStringLiteral("\nReturn (Zero)\nEnd\nA\nB\nC\nD\nE\nF");
    const auto none = [](DrawnField &) {};
    struct Case {
        const char *name;
        std::function<void(DrawnField &)> before, change;
    };
    const Case cases[] = {
        {"scroll by a line", none, [](DrawnField &f) { f.setScrollPosition(1); }},
        {"scroll right", none, [](DrawnField &f) { f.setScrollPositionX(40); }},
        {"shorter text", none, [](DrawnField &f) { f.setText(QStringLiteral("a\nb\nc")); }},
        {"selection removed",
            [&](DrawnField &f) {
                f.setSelStart(3);
                f.setSelLength(int(longLine.size()) + 10);
            },
            [](DrawnField &f) { f.setSelLength(0); }},
        {"line colour removed",
            [](DrawnField &f) {
                f.onUseBackgroundColorForLine = [](int line, QColor &colour) {
                    colour = QColor(line % 2 ? 0xFFEEAA : 0xAAEEFF);
                    return true;
                };
            },
            [](DrawnField &f) {
                f.onUseBackgroundColorForLine = nullptr;
                f.InvalidateAllLines();
            }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DrawnField field(600, 200);
        field.onPaintBelowLine = nullptr;
        field.setText(text);
        c.before(field);
        field.pass();
        c.change(field);
        const QImage repainted = field.pass();

        DrawnField fresh(600, 200);
        fresh.onPaintBelowLine = nullptr;
        fresh.setText(field.Text());
        fresh.setSelStart(field.SelStart());
        fresh.setSelLength(field.SelLength());
        fresh.setScrollPosition(field.ScrollPosition());
        fresh.setScrollPositionX(field.ScrollPositionX());
        EXPECT_TRUE(repainted == fresh.pass());
    }
}

// A pass that repaints every row right after another one did paints its rows
// onto the target rather than into the buffer; the picture is the same as a
// first pass's, and the next pass repaints the buffer whole before copying it.
TEST(PaintPass, RepaintsOfEveryRowInARowPaintTheTargetAsTheBufferWould)
{
    const QString text
        = QStringLiteral("If (One)\n{\n    Name (_ADR, 0x0001FFFF)  // address\n}\n") + DrawnField::numberedLines(60);
    const auto none = [](DrawnField &) {};
    struct Case {
        const char *name;
        std::function<void(DrawnField &)> setUp;
    };
    const Case cases[] = {
        {"plain", none},
        {"selection, bookmark, dirty line",
            [](DrawnField &f) {
                f.setSelStart(f.CharPosAtLineNum(1) + 1);
                f.setSelLength(30);
                f.AddBookmark(2);
                f.setDisplayDirtyLines(true);
                f.line(3)->isDirty = true;
            }},
        {"line colours and a border",
            [](DrawnField &f) {
                f.onUseBackgroundColorForLine = [](int line, QColor &colour) {
                    colour = QColor(0xFFEEAA);
                    return line % 3 == 0;
                };
                f.setBorder(true);
            }},
        {"invisibles, scrolled right",
            [](DrawnField &f) {
                f.setDisplayInvisibleCharacters(true);
                f.setScrollPositionX(12);
            }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto make = [&](DrawnField &f) {
            f.onPaintBelowLine = nullptr;
            f.setText(text);
            c.setUp(f);
        };
        DrawnField field(500, 200);
        make(field);
        // The first pass fills a new buffer whole; scrolling by more than a
        // screen repaints every row again, straight onto the target.
        const QImage top = field.pass();
        field.setScrollPosition(20);
        const QImage direct = field.pass();
        EXPECT_TRUE(field.mBackBuffer == top) << "the buffer keeps the picture before the direct pass";

        DrawnField fresh(500, 200);
        make(fresh);
        fresh.setScrollPosition(20);
        const QImage first = fresh.pass();
        EXPECT_TRUE(direct == first);

        // The buffer missed the direct pass: the next pass repaints it whole,
        // whatever changed, and shows the same picture as a first pass.
        field.InvalidateLine(1);
        EXPECT_TRUE(field.pass() == first);
        EXPECT_TRUE(field.pass() == first);

        // Nor does a scroll by two lines after a direct pass move rows the buffer never got.
        field.setScrollPosition(40);
        field.pass();
        field.setScrollPosition(60);
        field.pass();
        field.setScrollPosition(62);
        DrawnField moved(500, 200);
        make(moved);
        moved.setScrollPosition(62);
        EXPECT_TRUE(field.pass() == moved.pass());
    }
}

TEST(PaintPass, OnlyTheSecondRepaintOfEveryRowInARowSkipsTheBuffer)
{
    DrawnField field(300, 120);
    field.setText(DrawnField::numberedLines(40));
    const std::vector<int> all = [&] {
        field.pass();
        return field.painted;
    }();
    field.InvalidateLine(5);
    field.pass();
    field.InvalidateAllLines();
    field.pass();
    field.InvalidateLine(2);
    field.pass();
    EXPECT_EQ(field.painted, std::vector<int> {2})
        << "the first repaint of every row after a partial pass fills the buffer";

    field.InvalidateAllLines();
    field.pass();
    field.InvalidateAllLines();
    field.pass();
    EXPECT_EQ(field.painted, all);
    field.pass();
    EXPECT_EQ(field.painted, all) << "the buffer missed the second repaint of every row";
    field.pass();
    EXPECT_TRUE(field.painted.empty());

    // A target that is not an unscaled raster image of the buffer's kind is
    // always painted from the buffer.
    for (int i = 0; i < 2; ++i) {
        field.InvalidateAllLines();
        QImage scaled(600, 240, QImage::Format_RGB32);
        QPainter p(&scaled);
        p.scale(2, 2);
        field.DrawContents(p);
    }
    field.painted.clear();
    field.pass();
    EXPECT_TRUE(field.painted.empty());
}

// Characters typed or deleted on a long line keep its old runs until the
// highlighter's slices have coloured it again. Meanwhile the row shows the
// line's current text: every character cell has ink exactly where the text
// has a visible character, the typed characters in the text colour, and the
// runs around them keep their colours.
TEST(PaintPass, EditsOnALongLineShowBeforeItsColoursArrive)
{
    auto def = std::make_shared<HighlightDefinition>();
    ASSERT_TRUE(def->loadFromXml(
        QStringLiteral("<highlightDefinition><name>k</name><contexts defaultColor=\"000000\">"
                       "<highlightContext name=\"Keyword\" highlightColor=\"0000FF\"><keywords><string>Store</string>"
                       "</keywords></highlightContext></contexts></highlightDefinition>")));
    QString longLine;
    for (int i = 0; longLine.size() < 300000; ++i)
        longLine += QStringLiteral("Name (N%1, 0x%1) Store (Local0, Zero) ").arg(i % 1000, 3, 10, QLatin1Char('0'));
    const int middle = int(longLine.indexOf(QStringLiteral("Store"), longLine.size() / 2));
    struct Case {
        const char *name;
        int at; // where the caret goes first
        QString keys; // '<' is a Backspace
        int typedBefore; // typed characters right before the caret at the end
    };
    const QList<Case> cases = {
        {"typed at the end", int(longLine.size()), QStringLiteral("Xy (Qz"), 6},
        {"typed in the middle", middle, QStringLiteral("ab, cd "), 7},
        {"deleted and typed in the middle", middle, QStringLiteral("<<<<Wq<"), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DrawnField field(600, 60);
        field.setSyntaxDefinition(def);
        field.setText(longLine + QStringLiteral("\nEnd"));
        while (field.highlighter()->runSlice()) { }
        const LineRuns coloured = field.line(0)->runs();
        field.highlighter()->setSliceBudget(0);
        field.setSelStart(c.at);
        for (const QChar k : c.keys) {
            if (k == QLatin1Char('<'))
                QTest::keyClick(&field, Qt::Key_Backspace);
            else
                QTest::keyClick(&field, k.toLatin1());
        }
        for (int i = 0; i < 3; ++i)
            field.highlighter()->runSlice();
        ASSERT_TRUE(field.line(0)->runs().sharesPackedBlockWith(coloured)) << "coloured again already";

        field.measureLongLines();
        const QImage image = field.pass();
        const QString text = field.Text();
        const int caret = field.SelStart();
        const int textLeft = field.LeftMarginOffset() + field.LineNumOffset();
        int checked = 0;
        for (int i = std::max(caret - 40, 0); i < std::min(caret + 30, int(longLine.size()) + 10); ++i) {
            if (text.at(i) == QLatin1Char('\n'))
                break;
            const int left = field.xAt(i);
            const int right = field.xAt(i + 1);
            if (left < textLeft || right >= field.width())
                continue;
            const QRect cell(left + 1, field.rowTop(0), right - left - 2, field.TextHeight());
            EXPECT_EQ(hasInk(image, cell, DrawnField::kBack), text.at(i) != QLatin1Char(' '))
                << "character " << i - caret << " from the caret: '" << text.at(i).toLatin1() << "'";
            ++checked;
            // Typed characters in the text colour (grey ink), "Store" in its own.
            const bool typed = i >= caret - c.typedBefore && i < caret;
            bool keyword = false;
            for (int j = std::max(i - 4, 0); j <= i; ++j)
                keyword = keyword || text.mid(j, 5) == QLatin1String("Store");
            if (text.at(i) == QLatin1Char(' ') || (!typed && !keyword))
                continue;
            bool blue = false;
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                for (int x = cell.left(); x <= cell.right(); ++x) {
                    const QRgb p = rgbAt(image, x, y);
                    blue = blue || qBlue(p) > qRed(p) + 40;
                }
            EXPECT_EQ(blue, keyword && !typed) << "character " << i - caret << " from the caret";
        }
        EXPECT_GE(checked, 40);
    }
}
