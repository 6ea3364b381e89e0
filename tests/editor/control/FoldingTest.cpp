/*
 * Checks folding, the lookup of the block around a line, and the overlay drawn for a hovered
 * block. The tests set isBlockStart and isBlockEnd on the lines by hand after setText, with no
 * syntax definition, and then compare line visibility, the caret, the lines awaiting repaint or
 * drawn pixels. Folding has to be switched on for a toggle to hide anything.
 */
#include "DrawnField.h"

#include <gtest/gtest.h>

namespace {

// Lines 0-5; line 1 opens a block that line 4 closes.
void blockFixture(DrawnField &field)
{
    field.setText(DrawnField::numberedLines(6));
    field.setEnableLineFoldings(true);
    field.line(1)->isBlockStart = true;
    field.line(4)->isBlockEnd = true;
}

std::vector<bool> visibility(DrawnField &field)
{
    std::vector<bool> v;
    for (int i = 0; i < field.LineCount(); ++i)
        v.push_back(field.lines()->lineIsVisible(i));
    return v;
}

} // namespace

TEST(Folding, ToggleHidesTheBlockAndMovesAHiddenCaret)
{
    DrawnField field;
    blockFixture(field);
    field.setSelStart(field.CharPosAtLineNum(3) + 2);
    field.ToggleLineFold(1);
    EXPECT_EQ(visibility(field), (std::vector<bool> {true, true, false, false, false, true}));
    EXPECT_EQ(field.SelStart(), field.CharPosAtLineNum(1));
    EXPECT_EQ(field.SelLength(), 0);

    field.ToggleLineFold(1);
    EXPECT_EQ(visibility(field), std::vector<bool>(6, true));

    field.setSelStart(field.CharPosAtLineNum(5) + 1);
    field.ToggleLineFold(4); // the closing line folds the block too
    EXPECT_FALSE(field.lines()->lineIsVisible(2));
    EXPECT_EQ(field.SelStart(), field.CharPosAtLineNum(5) + 1) << "a visible caret stays";

    field.UnfoldAllLines();
    EXPECT_EQ(visibility(field), std::vector<bool>(6, true));
    field.FoldAllLines();
    EXPECT_FALSE(field.lines()->lineIsVisible(3));
}

TEST(Folding, PlainLinesMissingPartnersAndTheSwitch)
{
    DrawnField field;
    blockFixture(field);
    // Draws once first, so that the set compared below holds just what the toggle adds.
    field.pass();
    field.ToggleLineFold(0);
    EXPECT_EQ(field.invalidLines(), QSet<int> {0}) << "a plain line is only repainted";

    field.line(4)->isBlockEnd = false;
    field.ToggleLineFold(1);
    EXPECT_FALSE(field.line(1)->isBlockStart) << "a start without its end loses its flag";
    EXPECT_EQ(visibility(field), std::vector<bool>(6, true));

    // Both flags go back, so the switch alone can be what keeps the block open.
    field.line(1)->isBlockStart = true;
    field.line(4)->isBlockEnd = true;
    field.setEnableLineFoldings(false);
    for (auto fold : {&DrawnField::FoldAllLines, &DrawnField::FoldBlockAtCaretPos})
        (field.*fold)();
    field.ToggleLineFold(1);
    EXPECT_EQ(visibility(field), std::vector<bool>(6, true)) << "nothing folds while folding is off";
}

TEST(Folding, OpeningBlockLineForLine)
{
    DrawnField field;
    field.setText(DrawnField::numberedLines(12));
    field.setEnableLineFoldings(true);
    // Block 3..9 holding block 5..7; block 0..11 around everything.
    for (int i : {0, 3, 5})
        field.line(i)->isBlockStart = true;
    for (int i : {7, 9, 11})
        field.line(i)->isBlockEnd = true;
    struct Case {
        int line, expected;
    };
    const Case cases[] = {{4, 3}, {6, 5}, {8, 3}, {5, 3}, {9, 3}, {3, 3}, {1, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(field.OpeningBlockLineForLine(c.line), c.expected) << c.line;

    DrawnField plain;
    plain.setText(DrawnField::numberedLines(4));
    plain.line(2)->isBlockStart = true;
    EXPECT_EQ(plain.OpeningBlockLineForLine(2), 2) << "no enclosing block: the line itself";
    EXPECT_EQ(plain.OpeningBlockLineForLine(1), -1);
}

TEST(BlockHover, OverlayOfTheHoveredBlock)
{
    DrawnField field(500, 200);
    field.setText(DrawnField::numberedLines(12));
    field.setLeftMarginOffset(4);
    field.setEnableLineFoldings(true);
    field.line(2)->isBlockStart = true;
    field.line(3)->isBlockStart = true;
    field.line(4)->isBlockEnd = true;
    field.line(5)->isBlockEnd = true;
    const int h = field.TextHeight();
    // The block covers rows 2 to 5: four rows, plus a margin of 2 pixels above and below, so y is
    // 2 * h - 2 and the height 4 * h + 4. The width leaves out the gutter and the left margin of
    // 4.
    const QVariantMap expected {
        {QStringLiteral("startLine"), 2},
        {QStringLiteral("x"), 1},
        {QStringLiteral("y"), 2 * h - 2},
        {QStringLiteral("w"), 500 - field.LineNumOffset() - 4},
        {QStringLiteral("h"), 4 * h + 4},
    };
    field.CreateMouseOverBlockHighlight(5);
    ASSERT_TRUE(field.MouseOverBlock);
    EXPECT_EQ(*field.MouseOverBlock, expected);

    field.CreateMouseOverBlockHighlight(3);
    EXPECT_EQ(field.MouseOverBlock->value(QStringLiteral("startLine")).toInt(), 3) << "the nested block";
    field.CreateMouseOverBlockHighlight(9);
    EXPECT_EQ(field.MouseOverBlock->value(QStringLiteral("startLine")).toInt(), 3)
        << "a line outside every block leaves the overlay";

    // The text area is dimmed except inside the block.
    field.CreateMouseOverBlockHighlight(2);
    // Row 3 is inside the block 2..5 and keeps the plain background; row 8 is outside, and its red
    // must lie between 0x91 and 0xBF.
    const QImage image = field.pass();
    EXPECT_EQ(rgbAt(image, 480, field.rowMiddle(3)), DrawnField::kBack);
    const QRgb dimmed = rgbAt(image, 480, field.rowMiddle(8));
    EXPECT_LT(qRed(dimmed), 0xC0);
    EXPECT_GT(qRed(dimmed), 0x90);

    // A folded block covers its first row only.
    field.ToggleLineFold(2);
    field.CreateMouseOverBlockHighlight(2);
    EXPECT_EQ(field.MouseOverBlock->value(QStringLiteral("h")).toInt(), h + 4);
}
