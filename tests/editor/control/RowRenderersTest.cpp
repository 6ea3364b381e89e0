/*
 * Draws one small document twice and demands equal pictures: once through a DrawnField, once by
 * hand with a RowPainter, a TextRowRenderer and a GutterRenderer fed from a buffer, a line table
 * and two filled-in views. Both sides get the same offsets and line flags from shared helpers.
 * RowPainter has to take the geometry and the rows before the loop can ask which line stands in
 * which slot, and both renderers get their view through beginPass before their first row. A few
 * single-pixel checks precede the full comparison, so two equally blank pictures cannot pass.
 */
#include "DrawnField.h"

#include "editor/control/GutterRenderer.h"
#include "editor/control/RowPainter.h"
#include "editor/control/TextRowRenderer.h"
#include "editor/text/CharSelection.h"
#include "editor/text/CharSelectionManager.h"
#include "editor/text/GapBuffer.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The document both sides draw: a block with fold markers, a selection from
// inside line 1 to inside line 3, a rounded highlighted range on line 4, a
// bookmark on line 4 and a changed line 2.
const QString kText
    = QStringLiteral("Scope (_SB)\n{\n    Name (A, 1)\n    Name (B, 2)\n    Name (C, 3)\n}\nName (D, 4)");
constexpr QRgb kRange = 0x33CC66;

struct Marks {
    int selStart = 0;
    int selLength = 0;
    int rangeStart = 0;
};

Marks marksOf(const QString &text)
{
    Marks m;
    m.selStart = int(text.indexOf(QStringLiteral("{"))) + 1;
    m.selLength = int(text.indexOf(QStringLiteral("(B"))) - m.selStart;
    m.rangeStart = int(text.indexOf(QStringLiteral("(C")));
    return m;
}

void markLines(LineManager &table)
{
    table.getLine(0)->isBlockStart = true;
    table.getLine(5)->isBlockEnd = true;
    table.getLine(2)->isDirty = true;
}

} // namespace

// The renderers draw, from a text model and view state alone, the very pixels
// the control paints on its first pass: glyphs, selection, ranges and gutter.
TEST(RowRenderers, DrawWithoutAWidgetWhatTheControlPaints)
{
    const Marks marks = marksOf(kText);
    DrawnField field(360, 150);
    field.setText(kText);
    field.setEnableLineFoldings(true);
    field.setDisplayDirtyLines(true);
    markLines(*field.lines());
    field.AddBookmark(4);
    field.HighlightCharacterRange(marks.rangeStart, 6, QColor(kRange), true);
    field.setSelStart(marks.selStart);
    field.setSelLength(marks.selLength);
    const QImage painted = field.pass();

    // The same document and view, without the control.
    GapBuffer buffer;
    buffer.setText(kText);
    LineManager table(&buffer, 4);
    table.setText(buffer.Length());
    markLines(table);
    CharSelectionManager ranges;
    // The two 4s are the first and last line of the range; the selection below has 1 and 3 there.
    // They are written out, not derived from the offsets, so they must be kept in step with kText.
    auto range = std::make_shared<CharSelection>(marks.rangeStart, 6, 4, 4, kRange);
    range->Rounded = true;
    // Lets the range keep its own colour without the focus, while the selection turns grey; the
    // pixel checks at the end expect both.
    range->LosesFocus = false;
    ranges.AddSelection(range);
    auto selection = std::make_shared<CharSelection>(marks.selStart, marks.selLength, 1, 3, DrawnField::kSelection);
    const std::set<int> bookmarks {4};

    const QFont font = field.textQFont();
    QImage measureDevice(2, 2, QImage::Format_RGB32);
    // Used for text widths only, nothing is drawn with it. xOfOffset holds it by reference, so it
    // has to live as long as the rows are painted.
    QPainter measure(&measureDevice);
    const int rowHeight = field.TextHeight();
    const int gutterWidth = field.LineNumOffset();
    RowGeometry row;
    row.rowHeight = rowHeight;
    // One pixel less than the row, so row.y falls on the row's last pixel line: with rows of 16
    // pixels, slot 2 has rowTop 32 and y 47.
    row.fontHeight = rowHeight - 1;
    row.ascent = QFontMetricsF(font).ascent();
    row.x0 = gutterWidth;

    RowPainter rows;
    rows.takeGeometry(row.x0, rowHeight);
    rows.takeRows(table, 0, table.Count() - 1, painted.height(), rowHeight);

    TextRowRenderer::View text;
    text.storage = &buffer;
    text.lines = &table;
    text.highlightedRanges = &ranges;
    text.rows = &rows;
    text.selection = selection;
    text.selStart = marks.selStart;
    text.selLength = marks.selLength;
    text.caretLine = field.CaretLine();
    text.background = QColor(DrawnField::kBack);
    text.gutter = gutterWidth;
    text.xOfOffset = [&](TextLine *line, int offset) {
        measure.setFont(font);
        return line->TextWidth(buffer, measure, false, offset - line->offset());
    };
    TextRowRenderer textRows;
    textRows.beginPass(text);

    GutterRenderer::View cells;
    cells.width = gutterWidth;
    cells.foldColumn = field.FoldingOffset();
    cells.foldings = true;
    cells.dirtyLines = true;
    cells.caretLine = field.CaretLine();
    cells.background = QColor(DrawnField::kGutter);
    cells.separation = QColor(0x999999);
    cells.numbers = QColor(0x202020);
    cells.dirty = field.DirtyLinesColor();
    cells.font = field.lineNumbersQFont();
    cells.bookmarks = &bookmarks;
    cells.bookmarkPicture
        = []() -> const QImage & { return EditFieldGlobals::bundlePicture(QStringLiteral("bookmarksimg")); };
    cells.blockStart
        = []() -> const QImage & { return EditFieldGlobals::bundlePicture(QStringLiteral("blockStartMarker")); };
    cells.blockEnd
        = []() -> const QImage & { return EditFieldGlobals::bundlePicture(QStringLiteral("blockEndMarker")); };
    GutterRenderer gutterRows;
    gutterRows.beginPass(cells, true);

    QImage drawn(painted.size(), QImage::Format_RGB32);
    drawn.fill(QColor(DrawnField::kBack));
    // A new QImage holds undefined pixels and cells are painted only for slots with a line, so
    // clearArea has to cover the full height.
    QImage gutter(gutterWidth, painted.height(), QImage::Format_RGB32);
    {
        QPainter g(&drawn);
        g.setFont(font);
        QPainter gg(&gutter);
        gutterRows.clearArea(gg, 0, gutter.height());
        const TextRowRenderer::Target target {false, drawn.width(), drawn.height()};
        for (size_t slot = 0; slot < rows.shownRows().size(); ++slot) {
            const auto [line, textLine] = rows.shownRows()[slot];
            row.rowTop = int(slot) * rowHeight;
            row.y = row.rowTop + row.fontHeight;
            gutterRows.paintCell(gg, line, *textLine, row);
            textRows.paint(g, target, line, textLine, row);
        }
        // The painter must let go of the gutter image before it is read. Drawn last, the gutter
        // covers whatever the rows put within its width.
        gg.end();
        g.drawImage(0, 0, gutter);
    }

    // Not blank by accident: glyphs, the unfocused selection, the range, the caret's cell.
    const int selectionX = field.xAt(marks.selStart) + 2;
    EXPECT_TRUE(hasInk(drawn, QRect(gutterWidth, field.rowTop(0), 40, rowHeight), DrawnField::kBack));
    EXPECT_EQ(rgbAt(drawn, selectionX, field.rowMiddle(1)), 0xBFBFBFu);
    EXPECT_EQ(rgbAt(drawn, drawn.width() - 2, field.rowMiddle(2)), 0xBFBFBFu);
    EXPECT_EQ(rgbAt(drawn, field.xAt(marks.rangeStart) + 3, field.rowTop(4) + 1), kRange);
    EXPECT_EQ(rgbAt(drawn, 1, field.rowMiddle(field.CaretLine())), 0xCCCCCCu);
    EXPECT_EQ(drawn, painted);
}
