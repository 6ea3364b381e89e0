#include "editor/control/RowPainter.h"

#include "editor/text/GapBuffer.h"
#include "editor/text/LineManager.h"
#include "editor/text/TextLine.h"

#include <QImage>
#include <QPainter>
#include <QRegion>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

constexpr int kRowHeight = 10;
constexpr int kRows = 8;
constexpr int kWidth = 200;
constexpr QRgb kBase = 0xFFFFFF;

// A document and a back buffer of kRows rows, the last one cut off, painted as
// the control paints them but without a widget: a painted row is its line's
// text as a bar of one colour per text, as wide as the text is long, the rest
// of the row the base.
struct Screen {
    GapBuffer buffer;
    LineManager table {&buffer, 4};
    RowPainter rows;
    QImage picture {kWidth, kRows *kRowHeight - 3, QImage::Format_RGB32};

    explicit Screen(int lineCount)
    {
        QStringList text;
        for (int i = 0; i < lineCount; ++i)
            text << QStringLiteral("line %1").arg(i) + QString(i % 3 * 4, QLatin1Char('x'));
        buffer.setText(text.join(QLatin1Char('\n')));
        table.setText(buffer.Length());
        picture.fill(kBase);
    }
    QString textOf(const TextLine &line) const { return buffer.getText(line.offset(), line.length()); }
    static QRgb colourOf(const QString &text) { return 0xFF000000u | (qHash(text) & 0x7F7F7F); }
    static int inkOf(const QString &text) { return 8 * int(text.size()); }

    void edit(int line, int column, int removed, const QString &typed)
    {
        const int at = table.getLine(line)->offset() + column;
        buffer.replace(at, removed, typed);
        table.replace(at, removed, typed);
    }

    // One pass with `first` at the top, as the control runs it; returns the lines painted again.
    std::vector<int> pass(int first)
    {
        rows.keepInkFor(kBase, kRowHeight, 0, false);
        const bool refresh = rows.takeGeometry(0, kRowHeight);
        rows.takeRows(table, first, table.Count() - 1, picture.height(), kRowHeight);
        const auto &shown = rows.shownRows();
        // A new geometry repaints every row, as the control's full refresh does.
        std::vector<char> text(shown.size(), refresh ? 1 : 0);
        std::vector<char> gutter = text;
        rows.reuseRows(picture, nullptr, text, gutter, kRowHeight, refresh, true, {});
        rows.takeTarget(false, std::all_of(text.begin(), text.end(), [](char r) { return r != 0; }), text);
        std::vector<int> painted;
        QPainter p(&picture);
        for (size_t slot = 0; slot < shown.size(); ++slot) {
            if (!text[slot])
                continue;
            const QString s = textOf(*shown[slot].text);
            const int top = int(slot) * kRowHeight;
            p.fillRect(QRect(0, top, rows.clearUpTo(slot, true, false, 0, kWidth), kRowHeight), QColor(kBase));
            p.fillRect(QRect(0, top, inkOf(s), kRowHeight), QColor(colourOf(s)));
            rows.textPainted(slot, shown[slot].line);
            rows.setInk(slot, inkOf(s), kWidth);
            painted.push_back(shown[slot].line);
        }
        p.end();
        QRegion unshown;
        rows.planWindow(
            text, gutter, kRowHeight, kWidth, 0, int(shown.size()) * kRowHeight, picture.height(), false, unshown);
        return painted;
    }

    // The first slot whose pixels are not those of its line's text, -1 when all are.
    int wrongRow() const
    {
        const auto &shown = rows.shownRows();
        for (size_t slot = 0; slot < shown.size(); ++slot) {
            const QString s = textOf(*shown[slot].text);
            for (int y = int(slot) * kRowHeight; y < std::min(int(slot + 1) * kRowHeight, picture.height()); ++y)
                for (int x = 0; x < kWidth; ++x)
                    if (picture.pixel(x, y) != (x < inkOf(s) ? colourOf(s) : (kBase | 0xFF000000u)))
                        return int(slot);
        }
        return -1;
    }
};

} // namespace

// After a scroll or an edit that adds or removes lines, rows whose pixels are
// still right move, only the rest is painted, and the picture is the one a
// first pass paints; the window is told one uniform move.
TEST(RowPainter, MovesRowsThatStayRightAndPaintsTheRest)
{
    struct Case {
        const char *name;
        int firstBefore;
        std::function<void(Screen &)> change; // an edit, with the control's renumbering
        int firstAfter;
        std::vector<int> painted;
        int by;
    };
    const auto none = [](Screen &) {};
    const Case cases[] = {
        {"nothing changed", 0, none, 0, {}, 0},
        // The cut-off last row is no whole row to move from: it is painted again.
        {"scrolled down by two", 0, none, 2, {7, 8, 9}, -2},
        {"scrolled up by one", 3, none, 2, {2}, 1},
        {"scrolled a screen away", 0, none, 8, {8, 9, 10, 11, 12, 13, 14, 15}, 0},
        {"Return inside line 3", 0,
            [](Screen &s) {
                s.edit(3, 2, 0, QStringLiteral("\n"));
                s.rows.renumber(3, 4, 1, false, nullptr);
            },
            0, {3, 4}, 1},
        {"Backspace joins line 5 to line 4", 0,
            [](Screen &s) {
                const TextLine &four = *s.table.getLine(4);
                s.edit(4, four.length() - four.delimiterLength, four.delimiterLength, QString());
                s.rows.renumber(4, 6, -1, false, nullptr);
            },
            0, {4, 6, 7}, -1},
        {"rows painted by line index move nowhere", 0,
            [](Screen &s) {
                s.edit(1, 0, 0, QStringLiteral("\n"));
                s.rows.renumber(1, 2, 1, true, nullptr);
            },
            0, {1, 2, 3, 4, 5, 6, 7}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Screen s(30);
        s.pass(c.firstBefore);
        ASSERT_EQ(s.wrongRow(), -1);
        c.change(s);
        EXPECT_EQ(s.pass(c.firstAfter), c.painted);
        EXPECT_EQ(s.wrongRow(), -1);
        EXPECT_EQ(s.rows.rowMove().by, c.by);
    }
}

// Rows moved over many passes, scrolled both ways and around Returns, stay right.
TEST(RowPainter, RowsMovedOverManyPassesStayRight)
{
    Screen s(200);
    int first = 0;
    s.pass(first);
    for (int step = 0; step < 120; ++step) {
        SCOPED_TRACE(step);
        if (step % 7 == 3) {
            s.edit(first + 5, 1, 0, QStringLiteral("\n"));
            s.rows.renumber(first + 5, first + 6, 1, false, nullptr);
        } else {
            first = std::clamp(first + (step < 60 ? 1 : -1) * (1 + step % 2), 0, 150);
        }
        s.pass(first);
        ASSERT_EQ(s.wrongRow(), -1);
    }
}

// The first pass, and every pass at another x or row height, paints every row.
TEST(RowPainter, NewGeometryPaintsEveryRow)
{
    Screen s(30);
    EXPECT_EQ(s.pass(0).size(), size_t(kRows));
    EXPECT_TRUE(s.pass(0).empty());
    EXPECT_TRUE(s.rows.takeGeometry(5, kRowHeight));
    EXPECT_FALSE(s.rows.takeGeometry(5, kRowHeight));
}

// How far right a slot's pixels may differ from the base: its own extent or
// the row above's, whichever reaches further; unknown extents reach the width.
TEST(RowPainter, InkReach)
{
    const struct {
        std::vector<int> extents;
        int slot;
        int reach;
    } cases[] = {
        {{5, 9}, 0, 5},
        {{5, 9}, 1, 9},
        {{9, 5}, 1, 9},
        {{5}, 1, 100},
        {{}, 0, 100},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RowPainter::inkReach(c.extents, c.slot, 100), c.reach) << c.slot;
}

// A pass straight onto its target leaves the buffer behind: the next pass into
// the buffer paints every row of it again.
TEST(RowPainter, ABufferLeftBehindIsPaintedWhole)
{
    RowPainter rows;
    std::vector<char> repaint {1, 1, 1};
    EXPECT_FALSE(rows.everyRowAgain(true)); // the first repaint of every row goes into the buffer
    rows.takeTarget(false, true, repaint);
    EXPECT_TRUE(rows.everyRowAgain(true));
    rows.takeTarget(true, true, repaint);
    EXPECT_TRUE(rows.bufferBehind());
    std::vector<char> some {0, 1, 0};
    rows.takeTarget(false, false, some);
    EXPECT_EQ(some, (std::vector<char> {1, 1, 1}));
    EXPECT_FALSE(rows.bufferBehind());
}
