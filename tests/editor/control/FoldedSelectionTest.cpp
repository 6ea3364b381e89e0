/*
 * Checks how caret movement, line selection and search treat lines hidden by a fold. SetUp loads a
 * small block, runs the event loop until the highlighter has marked its start and end, and folds
 * it, so each test begins with the block closed. Vertical steps pass over the hidden lines and
 * leave the fold closed, while selecting or finding something in them opens it.
 */
#include "EditorProbe.h"

#include "editor/syntax/HighlightDefinition.h"
#include "editor/text/LineManager.h"
#include "editor/text/TextLine.h"

#include <QElapsedTimer>
#include <QTest>

namespace {

// Lines: 0 "a {", 1 "  b", 2 "  c", 3 "}", 4 "d"; the block 0..3 folded hides 1..3.
struct FoldedSelection : EditorFixture {
    void SetUp() override
    {
        editor.setSyntaxDefinition(blockDefinition());
        editor.setEnableLineFoldings(true);
        load("a {\n  b\n  c\n}\nd");
        QElapsedTimer t;
        t.start();
        do
            QApplication::processEvents();
        while (editor.highlighterRunning() && t.elapsed() < 10000);
        // The highlighter colours in time-bounded slices: a fold made before the
        // last slice would not know where its block ends (line 3's mark).
        ASSERT_FALSE(editor.highlighterRunning());
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on
        // these marks and on the fold.
        ASSERT_TRUE(editor.lines()->getLine(0)->isBlockStart);
        ASSERT_TRUE(editor.lines()->getLine(3)->isBlockEnd);
        editor.ToggleLineFold(0);
        ASSERT_FALSE(editor.lines()->lineIsVisible(2));
        ASSERT_TRUE(editor.lines()->lineIsVisible(4));
    }
    int lineOfCaret() { return editor.CaretLine(); }
};

} // namespace

TEST_F(FoldedSelection, VerticalStepsSkipAFoldedBlock)
{
    editor.setSelStart(0);
    QTest::keyClick(&editor, Qt::Key_Down);
    EXPECT_EQ(lineOfCaret(), 4) << "down into the fold lands on the next visible line";
    QTest::keyClick(&editor, Qt::Key_Up);
    EXPECT_EQ(lineOfCaret(), 0) << "up into it lands on the fold's first line";
    EXPECT_FALSE(editor.lines()->lineIsVisible(2)) << "the fold stays closed";
}

TEST_F(FoldedSelection, SelectLineAndFindOpenWhatHidesTheirLine)
{
    editor.SelectLine(2, false);
    EXPECT_EQ(editor.SelText(), "  c");
    EXPECT_TRUE(editor.lines()->lineIsVisible(2));
    // SelectLine opened the fold, so this toggle closes it again for the search.
    editor.ToggleLineFold(0);
    ASSERT_FALSE(editor.lines()->lineIsVisible(1));
    EXPECT_EQ(editor.Find("b", false, false, false, 0), 6);
    EXPECT_TRUE(editor.lines()->lineIsVisible(1));
}
