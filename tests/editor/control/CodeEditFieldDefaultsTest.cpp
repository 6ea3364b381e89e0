/*
 * Pins down the state of a new editor, the values its windows apply to it, and the life of its
 * helper objects. Those helpers are made when first read, and reading one can bring others into
 * being, so the order of reads matters in these tests. Registration with the message centre is
 * checked by sender, both while the editor lives and after it is destroyed.
 */
#include "ServicesProbe.h"

#include "editor/control/CaretBlinker.h"
#include "editor/text/GapBuffer.h"
#include "editor/text/LineManager.h"
#include "editor/text/LinePaintServices.h"
#include "editor/text/MessageCenter.h"
#include "editor/text/ModifiedLineRange.h"

#include <QPalette>
#include <gtest/gtest.h>

TEST(CodeEditFieldDefaults, NewControlReportsClassDefaults)
{
    CodeEditField f;
    // A new editor starts with painting suppressed; its owner must switch this off before setters
    // can cause a repaint.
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
    EXPECT_EQ(f.Text(), "");
    EXPECT_EQ(f.SelText(), "");
    EXPECT_EQ(f.TextLength(), 0);
    EXPECT_EQ(f.SyntaxDefinition(), nullptr);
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
    // The focused field is shared by all editors, so this also relies on no other editor holding
    // the focus.
    EXPECT_EQ(CodeEditField::CurrentFocusedField(), nullptr);
    EXPECT_EQ(f.VisibleLineRange()->offset(), 0);
    EXPECT_EQ(f.VisibleLineRange()->length(), 0);
    // Both calls must return the same object, so a caller may keep it and see later changes.
    EXPECT_EQ(f.VisibleLineRange(), f.VisibleLineRange());
    EXPECT_TRUE(f.Stats().endsWith(" Sel start: 0, Sel length: 0, CaretPos:0"));
    EXPECT_TRUE(f.Stats().contains("Last keydown (ms): 0, last redraw (ms): 0"));
}

// The values the editor and compare windows give their editors, in the order
// they apply them, before the control opens.
TEST(CodeEditFieldDefaults, WindowInitialValuesReadBack)
{
    CodeEditField f;
    f.setTextFont("smallSystem");
    f.setTextSize(0);
    f.setText("");
    f.setTextColor(QColor(0, 0, 0));
    f.setTextSelectionColor(QColor(0, 0, 0));
    f.setLeftMarginOffset(4);
    f.setDisplayRightMarginMarker(true);
    // Zero asks for the default page's width, which is why the value read back below is positive
    // and not 0.
    f.setRightMarginAtPixel(0);
    f.setBackColor(QColor(0xFF, 0xFF, 0xFF));
    f.setBorder(true);
    f.setBorderColor(QColor(0x88, 0x88, 0x88));
    f.setDisplayLineNumbers(true);
    f.setLineNumbersColor(QColor(0x88, 0x88, 0x88));
    f.setLineNumbersTextFont("System");
    f.setLineNumbersTextSize(9);
    f.setCaretColor(QColor(0, 0, 0));
    f.setThickInsertionPoint(true);
    f.setGutterBackgroundColor(QColor(0xEE, 0xEE, 0xEE));
    f.setGutterSeparationLineColor(QColor(0x88, 0x88, 0x88));
    f.setDisplayDirtyLines(true);
    f.setDirtyLinesColor(QColor(0xFF, 0x99, 0x99));
    f.RightScrollMargin = 150;
    f.EnableAutocomplete = true;
    f.HighlightBlocksOnMouseOverGutter = true;
    f.setDisplayInvisibleCharacters(false);
    f.setEnableLineFoldings(false);
    f.setReadOnly(false);
    // Painting is allowed last, so the settings above are applied without a repaint for each.
    f.setIgnoreRepaint(false);

    EXPECT_EQ(f.TextFont(), "smallSystem");
    EXPECT_EQ(f.LeftMarginOffset(), 4);
    EXPECT_TRUE(f.DisplayRightMarginMarker());
    EXPECT_GT(f.RightMarginAtPixel(), 0);
    EXPECT_EQ(f.BackColor(), QColor(0xFF, 0xFF, 0xFF));
    EXPECT_TRUE(f.Border());
    EXPECT_EQ(f.BorderColor(), QColor(0x88, 0x88, 0x88));
    EXPECT_TRUE(f.DisplayLineNumbers());
    EXPECT_EQ(f.GutterBackgroundColor(), QColor(0xEE, 0xEE, 0xEE));
    EXPECT_TRUE(f.DisplayDirtyLines());
    EXPECT_FALSE(f.IgnoreRepaint());
    // The black set above is read back as the system highlight colour, not as black.
    EXPECT_EQ(f.TextSelectionColor(), QColor::fromRgb(LinePaintServices::SystemHighlightColor()));
    EXPECT_GT(f.GutterWidth(), 10);
}

// First read of the highlighter brings the companions into being in order:
// pending ranges, buffer (with its caret blinker), line table, highlighter,
// and registers the control once per sender.
TEST(CodeEditFieldDefaults, CompanionsAreMadeOnFirstUse)
{
    ServicesProbe f;
    // This must be read before the highlighter, since that read creates the buffer and the blinker
    // along with it.
    EXPECT_EQ(f.caretBlinker, nullptr);
    auto *hl = f.highlighter();
    ASSERT_NE(hl, nullptr);
    EXPECT_NE(f.caretBlinker, nullptr);
    EXPECT_TRUE(MessageCenter::hasReceivers(f.lines()));
    EXPECT_TRUE(MessageCenter::hasReceivers(hl));
    EXPECT_EQ(f.lines()->TabWidth(), 4);
    // A second read must return the same highlighter and not build another.
    EXPECT_EQ(f.highlighter(), hl);

    // Another buffer comes without a blinker; a dropped one is made anew with one.
    auto blinker = f.caretBlinker;
    // Giving the editor a ready buffer keeps the current blinker. Setting null drops the buffer,
    // and the next read makes both a new buffer and a new blinker.
    f.setTextStorage(std::make_shared<GapBuffer>());
    f.TextStorage();
    EXPECT_EQ(f.caretBlinker, blinker);
    f.setTextStorage(nullptr);
    EXPECT_NE(f.TextStorage(), nullptr);
    EXPECT_NE(f.caretBlinker, blinker);
}

TEST(CodeEditFieldDefaults, LineTableTakesTheTabWidthOfItsMaking)
{
    ServicesProbe f;
    f.setTabWidth(0);
    // Widths below 1 are raised to 1, so 0 and -3 both read back as 1, and the line table gets the
    // corrected value.
    EXPECT_EQ(f.TabWidth(), 1);
    EXPECT_EQ(f.lines()->TabWidth(), 1);
    f.setTabWidth(-3);
    EXPECT_EQ(f.TabWidth(), 1);
    f.setTabWidth(8);
    // The table was already read at width 1, so this shows that a later change of width reaches it
    // too.
    EXPECT_EQ(f.lines()->TabWidth(), 8);
}

TEST(CodeEditFieldDefaults, DestroyedControlLeavesNoReceiverBehind)
{
    // Kept as a plain address, declared outside the block so it outlasts the editor. It is only
    // used as a lookup key afterwards and must not be dereferenced, as the table may be gone.
    const void *table = nullptr;
    {
        ServicesProbe f;
        table = f.lines();
        // Confirms the registration first; otherwise the final check would pass even if the editor
        // had never registered.
        EXPECT_TRUE(MessageCenter::hasReceivers(table));
    }
    EXPECT_FALSE(MessageCenter::hasReceivers(table));
}
