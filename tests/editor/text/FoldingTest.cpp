#include "editor/text/GapBuffer.h"
#include "editor/text/LineManager.h"
#include "editor/text/MessageCenter.h"
#include "editor/text/MessageReceiver.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Twelve lines; `{` marks a block start and `}` a block end, the way the
// highlighter would mark them. Lines 3-7 form a block with 5-6 nested inside.
struct Folding : ::testing::Test, MessageReceiver {
    GapBuffer buffer;
    LineManager lines {&buffer, 4};
    int lineCountNotices = 0;

    void SetUp() override
    {
        MessageCenter::registerForMessage(this, &lines);
        mark({"0", "1", "2", "3 {", "4", "5 {", "6 }", "7 }", "8", "9 {", "10", "11 }"});
    }
    void TearDown() override { MessageCenter::unregisterReceiver(this); }
    void receiveMessage(Message &m) override { lineCountNotices += m.kind() == LineManager::LineCountChanged; }

    void mark(const std::vector<const char *> &texts)
    {
        QString text;
        for (const char *t : texts)
            text += QString::fromLatin1(t) + QLatin1Char('\n');
        text.chop(1);
        buffer.setText(text);
        lines.setText(buffer.Length());
        for (int i = 0; i < lines.Count(); ++i) {
            const QString t = QString::fromLatin1(texts[size_t(i)]);
            lines.getLine(i)->isBlockStart = t.contains(QLatin1Char('{'));
            lines.getLine(i)->isBlockEnd = t.contains(QLatin1Char('}'));
        }
        lineCountNotices = 0;
    }
    std::vector<int> hidden()
    {
        std::vector<int> out;
        for (int i = 0; i < lines.Count(); ++i)
            if (!lines.getLine(i)->visible)
                out.push_back(i);
        return out;
    }
};

TEST_F(Folding, FoldingABlockHidesItsBodyAndEndAndMapsRows)
{
    EXPECT_EQ(lines.toggleLineFolding(3), 3);
    EXPECT_EQ(hidden(), (std::vector<int> {4, 5, 6, 7}));
    EXPECT_EQ(lines.invisibleLines(), 4);
    EXPECT_EQ(lines.getNumberOfLinesNeededToView(4), 8);
    EXPECT_EQ(lines.getNumberOfVisibleLinesUpToLine(8), 4);
    EXPECT_EQ(lines.getNumberOfVisibleLinesUpToLine(6), 3); // a hidden line maps to the row above it
    EXPECT_EQ(lines.getNumberOfLinesNeededToView(99), 11);
    EXPECT_EQ(lineCountNotices, 1);

    EXPECT_EQ(lines.toggleLineFolding(7), 3); // the end line toggles the same block
    EXPECT_TRUE(hidden().empty());
    EXPECT_EQ(lines.getNumberOfLinesNeededToView(4), 4);
}

TEST_F(Folding, UnfoldingAnOuterBlockKeepsAFoldedInnerBlockHidden)
{
    lines.toggleLineFolding(5);
    lines.toggleLineFolding(3);
    lines.toggleLineFolding(3);
    EXPECT_EQ(hidden(), (std::vector<int> {6}));
    EXPECT_TRUE(lines.getLine(5)->folded);
}

TEST_F(Folding, UnmatchedMarkersAreClearedAndToggleNothing)
{
    mark({"0 {", "1", "2 }", "3 }", "4 {"});
    EXPECT_EQ(lines.toggleLineFolding(4), -1);
    EXPECT_FALSE(lines.getLine(4)->isBlockStart);
    EXPECT_EQ(lines.toggleLineFolding(3), -1);
    EXPECT_FALSE(lines.getLine(3)->isBlockEnd);
    EXPECT_EQ(lines.toggleLineFolding(1), -1);
    EXPECT_EQ(lines.toggleLineFolding(42), -1);
    EXPECT_EQ(lineCountNotices, 0);
}

TEST_F(Folding, ALineThatEndsOneBlockAndStartsAnotherFoldsTheNextOne)
{
    mark({"0 {", "1", "2 } else {", "3", "4 }"});
    EXPECT_EQ(lines.nextBlockEndLine(0, false), 2);
    EXPECT_EQ(lines.toggleLineFolding(2), 2);
    EXPECT_EQ(hidden(), (std::vector<int> {3, 4}));
    EXPECT_EQ(lines.previousBlockStartLine(3, true), 2);
    EXPECT_EQ(lines.nextBlockEndLine(1, true), 2);
    EXPECT_EQ(lines.nextBlockEndLine(1, false), -1);
}

TEST_F(Folding, UnfoldAllNotifiesOnlyWhenSomethingWasHidden)
{
    lines.unfoldAll();
    EXPECT_EQ(lineCountNotices, 0);
    lines.foldAll();
    EXPECT_TRUE(lines.getLine(3)->folded);
    EXPECT_TRUE(lines.getLine(9)->folded);
    lineCountNotices = 0;
    lines.unfoldAll();
    EXPECT_EQ(lineCountNotices, 1);
    EXPECT_TRUE(hidden().empty());
    EXPECT_FALSE(lines.getLine(5)->folded);
}

TEST_F(Folding, VisibleNeighboursAndReveal)
{
    EXPECT_EQ(lines.nextVisibleLine(6), 6); // nothing hidden: answers at once
    lines.toggleLineFolding(9);
    EXPECT_EQ(lines.nextVisibleLine(10), 9); // nothing visible after the last block
    EXPECT_EQ(lines.previousVisibleLine(11), 9);
    lines.toggleLineFolding(5);
    lines.toggleLineFolding(3);
    EXPECT_EQ(lines.nextVisibleLine(4), 8);
    lines.revealLine(6);
    EXPECT_TRUE(lines.getLine(6)->visible);
    EXPECT_FALSE(lines.getLine(3)->folded);
    EXPECT_FALSE(lines.getLine(5)->folded);
}

TEST_F(Folding, WithNothingFoldedRowsAreLines)
{
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(lines.getNumberOfLinesNeededToView(i), i);
        EXPECT_EQ(lines.getNumberOfVisibleLinesUpToLine(i), i);
    }
}

TEST_F(Folding, TypingAtTheEndOfAFoldedLineUnfoldsItsBlock)
{
    lines.toggleLineFolding(3);
    const auto start = lines.getLine(3);
    const int32_t end = start->offset() + start->length() - start->delimiterLength;
    buffer.insert(end, QStringLiteral("\n"));
    lines.insert(end, QStringLiteral("\n"));
    EXPECT_TRUE(hidden().empty());
    EXPECT_EQ(lines.invisibleLines(), 0);
}

TEST(FoldingRows, MappingsAgreeWithCountingFromTheTopInAnyOrder)
{
    GapBuffer buffer;
    LineManager lines(&buffer, 4);
    QString text;
    for (int i = 0; i < 200; ++i)
        text += QStringLiteral("%1\n").arg(i);
    buffer.setText(text);
    lines.setText(buffer.Length());
    // Nested blocks every ten lines: 10k opens, 10k+8 closes, 10k+3..10k+5 nested.
    for (int b = 0; b < 200; b += 10) {
        lines.getLine(b)->isBlockStart = true;
        lines.getLine(b + 8)->isBlockEnd = true;
        lines.getLine(b + 3)->isBlockStart = true;
        lines.getLine(b + 5)->isBlockEnd = true;
    }
    for (int b : {0, 23, 40, 43, 90, 150})
        lines.toggleLineFolding(b);

    std::vector<int> rowOfLine, lineOfRow;
    int shown = 0;
    for (int i = 0; i < lines.Count(); ++i) {
        if (lines.getLine(i)->visible) {
            lineOfRow.push_back(i);
            ++shown;
        }
        rowOfLine.push_back(shown - 1); // a hidden line shares the row of the visible line above
    }
    for (bool descending : {false, true}) {
        lines.unfoldAll();
        for (int b : {0, 23, 40, 43, 90, 150})
            lines.toggleLineFolding(b);
        for (int k = 0; k < lines.Count(); ++k) {
            const int i = descending ? lines.Count() - 1 - k : k;
            EXPECT_EQ(lines.getNumberOfVisibleLinesUpToLine(i), rowOfLine[size_t(i)]) << "line " << i;
            if (i < int(lineOfRow.size()))
                EXPECT_EQ(lines.getNumberOfLinesNeededToView(i), lineOfRow[size_t(i)]) << "row " << i;
            else
                EXPECT_EQ(lines.getNumberOfLinesNeededToView(i), lines.Count() - 1) << "row " << i;
        }
    }
}

} // namespace

// Unfolding shows every line its fold hid, also when the block's end moved up
// since the fold (a line inside became a block end); a nested folded block stays folded.
TEST_F(Folding, UnfoldShowsAllTheFoldHidEvenAfterItsEndMovedUp)
{
    lines.toggleLineFolding(5);
    lines.toggleLineFolding(3);
    ASSERT_EQ(hidden(), (std::vector<int> {4, 5, 6, 7}));
    lines.getLine(4)->isBlockEnd = true; // the block now ends at line 4
    lines.toggleLineFolding(3);
    EXPECT_EQ(hidden(), (std::vector<int> {6}));
    EXPECT_TRUE(lines.getLine(5)->folded);
}
