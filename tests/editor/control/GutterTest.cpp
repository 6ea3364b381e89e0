/*
 * Draws an editor field into an image and reads the gutter back, by its width and by its pixels.
 * The tests give a DrawnField its text, change line or display state and then call pass();
 * positions to look at are worked out from LineNumOffset(), rowTop() and rowMiddle(). An image
 * shows one pass, so a later change of state needs another pass() before it can be checked.
 */
#include "DrawnField.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>

TEST(Gutter, GrowsWithTheDigitsOfTheLineCount)
{
    DrawnField field(300, 120);
    field.setText(DrawnField::numberedLines(99));
    field.pass();
    const int narrow = field.LineNumOffset();
    EXPECT_EQ(field.Gutter.width(), narrow);

    field.AppendText(QStringLiteral("\nline 100"));
    field.pass();
    const int wide = field.LineNumOffset();
    QFont bold = field.lineNumbersQFont();
    bold.setBold(true);
    const QFontMetricsF metrics(bold);
    // Each width is cut to an int before subtracting, because whole gutter widths are compared.
    // With advances of 24.6 and 16.8 that gives 34 - 26 = 8, while cutting the difference 7.8
    // would give 7.
    EXPECT_EQ(wide - narrow, int(metrics.horizontalAdvance(QStringLiteral("100")) + 10)
                                 - int(metrics.horizontalAdvance(QStringLiteral("99")) + 10));
    EXPECT_EQ(field.Gutter.width(), wide) << "the next pass makes a new gutter picture";
}

// Numbers end 2 pixels left of the separation line; the caret's cell is
// darker by 20 per channel, other cells plain.
TEST(Gutter, NumbersAndTheCaretLineCell)
{
    DrawnField field(300, 120);
    field.setText(DrawnField::numberedLines(10));
    field.setSelStart(field.CharPosAtLineNum(3));
    QImage image = field.pass();
    const int right = field.LineNumOffset() - 2;
    // Row 3 holds the caret, so its ink is measured against the darker cell colour; against the
    // plain gutter colour the cell itself would count as ink.
    for (int row : {0, 3, 5})
        EXPECT_TRUE(hasInk(image, QRect(right - 8, field.rowTop(row), 8, field.TextHeight()),
            row == 3 ? 0xCCCCCC : DrawnField::kGutter))
            << row;
    EXPECT_EQ(rgbAt(image, 1, field.rowMiddle(3)), 0xCCCCCCu);
    EXPECT_EQ(rgbAt(image, 1, field.rowMiddle(2)), DrawnField::kGutter);
    EXPECT_EQ(rgbAt(image, field.LineNumOffset() - 1, field.rowMiddle(2)), 0x999999u);

    field.setSelStart(field.CharPosAtLineNum(5));
    image = field.pass();
    // The row the caret left must be plain again, not only the new row darker.
    EXPECT_EQ(rgbAt(image, 1, field.rowMiddle(3)), DrawnField::kGutter);
    EXPECT_EQ(rgbAt(image, 1, field.rowMiddle(5)), 0xCCCCCCu);
}

TEST(Gutter, DirtyBarBookmarkAndLineIcon)
{
    DrawnField field(300, 120);
    field.setText(DrawnField::numberedLines(10));
    field.setDisplayDirtyLines(true);
    field.line(1)->isDirty = true;
    field.AddBookmark(2);
    QImage icon(6, 6, QImage::Format_ARGB32);
    icon.fill(QColor(0x00AA00));
    field.setLineIcon(4, icon);
    // isDirty was written straight into the line, so the lines are invalidated by hand before the
    // pass.
    field.InvalidateAllLines();
    const QImage image = field.pass();

    const int gutter = field.LineNumOffset();
    EXPECT_EQ(rgbAt(image, gutter - 3, field.rowMiddle(1)), 0xFF9999u);
    EXPECT_EQ(rgbAt(image, gutter - 3, field.rowMiddle(2)), DrawnField::kGutter);

    const QImage &bookmark = field.BookmarkImage();
    ASSERT_FALSE(bookmark.isNull());
    EXPECT_TRUE(hasInk(image, QRect(0, field.rowTop(2), bookmark.width(), field.TextHeight()), DrawnField::kGutter));
    // Row 3 has no bookmark and is the control: its number stays right of this rectangle, so ink
    // in row 2 comes from the bookmark.
    EXPECT_FALSE(hasInk(image, QRect(0, field.rowTop(3), bookmark.width(), field.TextHeight()), DrawnField::kGutter));

    // The icon stands where the number would end, and no number is drawn.
    const int iconLeft = gutter - 2 - icon.width();
    EXPECT_EQ(rgbAt(image, iconLeft + 2, field.rowMiddle(4)), 0x00AA00u);
    EXPECT_FALSE(hasInk(image, QRect(0, field.rowTop(4), iconLeft - 1, field.TextHeight()), DrawnField::kGutter));
    EXPECT_TRUE(field.LineIcon(30).isNull());
}

TEST(Gutter, FoldMarkersAndTheFoldedTrail)
{
    DrawnField field(400, 160);
    field.setText(QStringLiteral("Scope (_SB)\n{\n    Name (A, 1)\n    Name (B, 2)\n}\nName (C, 3)"));
    field.setEnableLineFoldings(true);
    field.line(1)->isBlockStart = true;
    field.line(4)->isBlockEnd = true;
    field.InvalidateAllLines();
    QImage image = field.pass();

    const int gutter = field.LineNumOffset();
    const int f = field.FoldingOffset();
    // rgb() returns an opaque alpha byte; the mask drops it to match the 0xRRGGBB values used
    // here.
    const QRgb column = EditFieldGlobals::LighterColor(QColor(DrawnField::kGutter), 10).rgb() & 0xFFFFFF;
    auto marker = [&](int row) {
        // The width f - 1 stops before the separation line at gutter - 1, which would otherwise be
        // ink in every row.
        return hasInk(image, QRect(gutter - f, field.rowTop(row), f - 1, field.TextHeight()), column);
    };
    EXPECT_TRUE(marker(1));
    EXPECT_TRUE(marker(4));
    EXPECT_FALSE(marker(2));
    const QImage openRow = image.copy(gutter - f, field.rowTop(1), f - 1, field.TextHeight());

    field.ToggleLineFold(1);
    image = field.pass();
    EXPECT_NE(image.copy(gutter - f, field.rowTop(1), f - 1, field.TextHeight()), openRow)
        << "a folded block shows its own marker";
    EXPECT_EQ(field.painted, (std::vector<int> {0, 1, 5}));
    // The folded line "{" is followed by the trail picture and the closing "}".
    const int afterText = field.xAt(field.CharPosAtLineNum(1) + 1) + 2;
    EXPECT_TRUE(hasInk(image, QRect(afterText, field.rowTop(1), 60, field.TextHeight()), DrawnField::kBack));

    field.setDisplayLineNumbers(false);
    field.InvalidateAllLines();
    image = field.pass();
    EXPECT_EQ(field.LineNumOffset(), 0);
    // Three rows of text remain after the fold, so row 7 is empty and no glyph can cover the pixel
    // at x = 0.
    EXPECT_EQ(rgbAt(image, 0, field.rowMiddle(7)), DrawnField::kBack) << "no gutter without numbers";
}
