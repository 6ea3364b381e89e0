/*
 * Checks how a selection request ends up as a start, a length and a caret position. Each test
 * loads a text into the fixture's editor, moves the selection through calls such as
 * changeSelection, and reads back the result. The caret before a request matters to where it
 * lands, so the order of the calls is part of each test.
 */
#include "EditorProbe.h"

using Selection = EditorFixture;

TEST_F(Selection, RequestsAreClampedToTheText)
{
    load(QString(100, QChar('x')));
    struct Case {
        int start;
        int length;
        int selStart;
        int selLength;
        int caret;
    };
    // A negative length selects backwards: start 10 with length -3 gives 7 to 10. Start 90 with
    // length 20 is cut at the text's end, 100, which leaves 10.
    const Case cases[] = {
        {10, -3, 7, 3, 7},
        {-5, 0, 0, 0, 0},
        {150, 0, 100, 0, 100},
        {90, 20, 90, 10, 90},
    };
    for (const Case &c : cases) {
        // The caret starts from 50, outside every expected selection, so a case can't pass on what
        // the last one left.
        editor.changeSelection(50, 0, false);
        editor.changeSelection(c.start, c.length, false);
        EXPECT_EQ(editor.SelStart(), c.selStart) << c.start << "," << c.length;
        EXPECT_EQ(editor.SelLength(), c.selLength) << c.start << "," << c.length;
        EXPECT_EQ(editor.CaretPos(), c.caret) << c.start << "," << c.length;
    }
}

TEST_F(Selection, SameRequestIsSilentNormalisedRepeatReportsAgain)
{
    load("abc");
    editor.changeSelection(0, 0, false);
    EXPECT_TRUE(editor.events.isEmpty());
    // Position -1 clamps to 0, where the selection already is, yet it is reported because the
    // request itself differed.
    editor.changeSelection(-1, 0, false);
    EXPECT_EQ(editor.events, QStringList {"SelChanged 1 0 0"});
}

TEST_F(Selection, CaretNeverStopsInsideATwoCharacterLineEnd)
{
    load("ab\r\ncd");
    editor.changeSelection(2, 0, false);
    // The CR is at 2 and the LF at 3, so a request for 3 moves on in the direction the caret came
    // from: from 2 to 4, from 4 back to 2.
    editor.changeSelection(3, 0, false); // one step forward onto the LF
    EXPECT_EQ(editor.CaretPos(), 4);
    EXPECT_EQ(editor.CaretLine(), 1);
    editor.changeSelection(3, 0, false); // one step back onto it
    EXPECT_EQ(editor.CaretPos(), 2);
    EXPECT_EQ(editor.CaretLine(), 0);
}

TEST_F(Selection, ASelectionHoldingTheCaretKeepsIt)
{
    load("0123456789");
    editor.changeSelection(5, 0, false);
    // The selection from 3 to 7 holds the caret at 5; the next one, from 7 to 9, does not, so the
    // caret goes to its start.
    editor.changeSelection(3, 4, false);
    EXPECT_EQ(editor.CaretPos(), 5);
    editor.changeSelection(7, 2, false);
    EXPECT_EQ(editor.CaretPos(), 7);
}

TEST_F(Selection, SelectLineAndSelectAll)
{
    load("one\ntwo\r\nthree");
    editor.SelectLine(1, false);
    EXPECT_EQ(editor.SelText(), "two");
    const int beeps = editor.beepCount;
    editor.SelectLine(3, false);
    EXPECT_EQ(editor.beepCount, beeps + 1);
    EXPECT_EQ(editor.SelText(), "two");
    editor.SelectAll();
    EXPECT_EQ(editor.SelLength(), editor.TextLength());
    load("");
    editor.SelectAll();
    EXPECT_EQ(editor.SelStart(), 0);
    EXPECT_EQ(editor.SelLength(), 0);
}
