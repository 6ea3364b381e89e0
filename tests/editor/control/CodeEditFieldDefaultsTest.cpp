#include "editor/control/CodeEditField.h"

#include <gtest/gtest.h>

TEST(CodeEditFieldDefaults, NewControlReportsClassDefaults)
{
    CodeEditField f;
    EXPECT_TRUE(f.IgnoreRepaint());
    EXPECT_EQ(f.TabWidth(), 4);
    EXPECT_TRUE(f.ThickInsertionPoint());
    EXPECT_EQ(f.DirtyLinesColor(), QColor(0xFF, 0x99, 0x99));
    EXPECT_EQ(f.LineNumbersTextFont(), "System");
    EXPECT_EQ(f.LineNumbersTextSize(), 9);
    EXPECT_EQ(f.TextFont(), "");
    EXPECT_EQ(f.TextSize(), 0);
    EXPECT_EQ(f.BackColor(), QColor(0, 0, 0));
    EXPECT_EQ(f.TextSelectionColor(), QColor(0, 0, 0));
    EXPECT_FALSE(f.DisplayLineNumbers());
    EXPECT_FALSE(f.EnableLineFoldings());
    EXPECT_FALSE(f.ReadOnly());
    EXPECT_EQ(f.SelStart(), 0);
    EXPECT_EQ(f.SelLength(), 0);
    EXPECT_EQ(f.CaretPos(), 0);
    EXPECT_EQ(f.CaretLine(), 0);
    EXPECT_EQ(f.ScrollPosition(), 0);
    EXPECT_EQ(f.ScrollPositionX(), 0);
    EXPECT_FALSE(f.EnableAutocomplete);
    EXPECT_TRUE(f.HighlightMatchingBrackets);
    EXPECT_EQ(f.HighlightMatchingBracketsMode, 0);
    EXPECT_EQ(f.BracketHighlightColor, QColor(0xFF, 0xFF, 0x00));
    EXPECT_TRUE(f.AutoIndentNewLines);
    EXPECT_FALSE(f.AutoCloseBrackets);
    EXPECT_TRUE(f.AutocompleteAppliesStandardCase);
    EXPECT_TRUE(f.ClearHighlightedRangesOnTextChange);
    EXPECT_EQ(f.RightScrollMargin, 150);
    EXPECT_FALSE(f.MouseOverBlock.has_value());
    EXPECT_FALSE(f.HighlightBlocksOnMouseOverGutter);
    EXPECT_EQ(CodeEditField::CurrentFocusedField(), nullptr);
}
