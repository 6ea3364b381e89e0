/*
 * Drives the editor with presses, releases, drags and wheel steps and checks the caret, selection
 * and scroll position that result. Some tests send Qt events through click(), others call
 * MousePress, MouseDrag, MouseRelease and MouseWheel directly. Points come from pointAt, which
 * turns a character index into a pixel position, so the text must be loaded and scrolled first.
 * Time is read from the fixture's clock.now: clicks in a row count as a double or triple click
 * until a test moves it on.
 */
#include "EditorProbe.h"

#include <QTest>

namespace {

struct Mouse : EditorFixture {
    // Sends the press and the release to the same point, so no drag can start. It leaves clock.now
    // alone, so two calls with nothing between them make a double click.
    void click(QPoint p, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::mousePress(&editor, Qt::LeftButton, m, p);
        QTest::mouseRelease(&editor, Qt::LeftButton, m, p);
    }
};

} // namespace

TEST_F(Mouse, ClickPlacesTheCaretAndShiftClickExtendsFromIt)
{
    load("0123456789012345678901234567890123456789");
    click(editor.pointAt(20));
    EXPECT_EQ(editor.CaretPos(), 20);
    clock.now += 100; // no double click
    // The anchor stays at 20, so the selection runs from 10 to 20. CaretPos reports that fixed
    // end, not the end that was clicked.
    click(editor.pointAt(10), Qt::ShiftModifier);
    EXPECT_EQ(editor.SelStart(), 10);
    EXPECT_EQ(editor.SelLength(), 10);
    EXPECT_EQ(editor.CaretPos(), 20);
    clock.now += 100;
    // Extends from the same anchor again: the selection flips to 20..30 instead of growing from 10
    // to 30.
    click(editor.pointAt(30), Qt::ShiftModifier);
    EXPECT_EQ(editor.SelStart(), 20);
    EXPECT_EQ(editor.SelLength(), 10);
}

TEST_F(Mouse, DoubleClickSelectsTheWordAndTripleClickTheLine)
{
    load("Name (ABCD, 0x10)\nName (EFGH, 0x20)");
    const QPoint p = editor.pointAt(8); // between "B" and "C"... inside ABCD
    click(p);
    click(p);
    EXPECT_EQ(editor.SelText(), "ABCD");
    click(p);
    EXPECT_EQ(editor.SelText(), "Name (ABCD, 0x10)") << "a third quick click selects the line";
    click(p);
    EXPECT_EQ(editor.SelLength(), 0) << "a fourth places the caret";
    EXPECT_EQ(editor.CaretPos(), 8);
    clock.now += 100;
    // The fourth click ended the series, and each of these two comes 100 ticks after the one
    // before, so neither pairs up.
    click(p);
    clock.now += 100;
    click(p);
    EXPECT_EQ(editor.SelLength(), 0) << "slow clicks are single clicks";
    clock.now += 100;
    // The bracket is character 5 and its partner character 16, so the double click takes
    // characters 6 to 15 without the brackets.
    click(editor.pointAt(5)); // on "(": the bracket's contents
    click(editor.pointAt(5));
    EXPECT_EQ(editor.SelText(), "ABCD, 0x10");
}

// The run of the clicked character's kind, wherever in it the caret lands: on
// its first or last character as inside it, at the text's ends, and across a
// word far longer than the screen is wide.
TEST_F(Mouse, DoubleClickSelectsTheRunUnderThePointer)
{
    const QString longWord = QString(200000, QChar('w'));
    const QString longLine = "Name (" + longWord + ", 1)";
    struct Case {
        QString text;
        int caret;
        QString selected;
    };
    // At a border between two runs the character after the caret decides, unless it is a blank
    // next to a word. So "foo bar" at 3 gives "foo", but the long line at 200006 gives ", " and
    // not the word that ends there.
    const Case cases[] = {
        {"foo bar", 4, "bar"}, // before its first letter, a blank before it
        {"foo bar", 3, "foo"}, // after its last letter, a blank after it
        {"foo bar", 0, "foo"}, {"foo bar", 7, "bar"}, {"foo  bar", 4, "  "},
        {"Name (ABCD, 1)", 6, "ABCD"}, // a bracket before it
        {"Name (ABCD, 1)", 9, "ABCD"}, {longLine, 6, longWord}, {longLine, 6 + 100000, longWord},
        {longLine, 6 + 200000 - 1, longWord}, {longLine, 6 + 200000, ", "}, // the run after it
    };
    for (const Case &c : cases) {
        load(c.text);
        clock.now += 100; // apart from the case before
        editor.setSelStart(c.caret); // scrolled into view
        QApplication::processEvents();
        const QPoint p = editor.pointAt(c.caret);
        // A point outside the widget would hit no text, so a failed scroll must stop the test
        // here.
        ASSERT_TRUE(editor.rect().contains(p)) << c.caret;
        click(p);
        // The first click has to land on exactly this caret position, or the second would check a
        // different border from the one in the table.
        ASSERT_EQ(editor.CaretPos(), c.caret);
        click(p);
        EXPECT_EQ(editor.SelText(), c.selected) << c.text.left(20).toStdString() << " at " << c.caret;
    }
}

TEST_F(Mouse, DoubleClickOnAnUnmatchedBracketSelectsNothing)
{
    load("ab (cd");
    click(editor.pointAt(3));
    click(editor.pointAt(3));
    EXPECT_EQ(editor.SelLength(), 0);
    // The search for a partner fails here, and that failure must not end up as a negative
    // selection start.
    EXPECT_GE(editor.SelStart(), 0);
}

TEST_F(Mouse, ReleasesFarApartAreNoDoubleClick)
{
    load("alpha beta gamma");
    const QPoint p = editor.pointAt(2);
    EXPECT_FALSE(editor.SelLength());
    editor.MousePress(p.x(), p.y(), false);
    editor.MouseRelease(p.x(), p.y());
    // No time has passed, so only the distance of 5 pixels from the first release keeps this from
    // being a double click.
    editor.MousePress(p.x() + 5, p.y(), false);
    editor.MouseRelease(p.x() + 5, p.y());
    EXPECT_EQ(editor.SelLength(), 0);
    // The distance is taken from release to release: this one ends 4 pixels right of and 4 below
    // the previous one, which still counts as a double click.
    editor.MousePress(p.x() + 5, p.y(), false);
    editor.MouseRelease(p.x() + 9, p.y() + 4);
    EXPECT_EQ(editor.SelText(), "alpha");
}

TEST_F(Mouse, GutterDragSelectsWholeLinesWithoutTheLastLineEnd)
{
    load("l0\nl1\nl2\nl3\nl4\nl5\nl6");
    ASSERT_GT(editor.LineNumOffset(), 4);
    // Two pixels from the left edge is inside the gutter, as the assertion on LineNumOffset above
    // makes sure.
    const int x = 2;
    const QPoint line5 = editor.pointAt(15);
    const QPoint line2 = editor.pointAt(6);
    editor.MousePress(x, line5.y(), false);
    EXPECT_EQ(editor.SelText(), "l5");
    editor.MouseDrag(x, line2.y());
    EXPECT_EQ(editor.SelText(), "l2\nl3\nl4\nl5");
}

TEST_F(Mouse, DragSelectsFromThePressAfterTheDeadZone)
{
    load("0123456789012345678901234567890123456789");
    const QPoint a = editor.pointAt(5);
    editor.MousePress(a.x(), a.y(), false);
    editor.MouseDrag(a.x() + 3, a.y() + 3);
    EXPECT_EQ(editor.SelLength(), 0) << "within the dead zone";
    const QPoint b = editor.pointAt(15);
    // Once the dead zone is left, the selection counts from the press at 5, not from the point
    // where the zone ended, and the caret stays at that anchor.
    editor.MouseDrag(b.x(), b.y());
    EXPECT_EQ(editor.SelStart(), 5);
    EXPECT_EQ(editor.SelLength(), 10);
    EXPECT_EQ(editor.CaretPos(), 5);
}

TEST_F(Mouse, AClickInsideTheSelectionPlacesTheCaretAtRelease)
{
    load("0123456789");
    // Selects characters 2 to 8, so the press at 4 falls inside. The press leaves the selection
    // alone and the release, with no drag between, collapses it.
    editor.changeSelection(2, 6, false);
    const QPoint p = editor.pointAt(4);
    editor.MousePress(p.x(), p.y(), false);
    EXPECT_EQ(editor.SelLength(), 6);
    editor.MouseRelease(p.x(), p.y());
    EXPECT_EQ(editor.CaretPos(), 4);
    EXPECT_EQ(editor.SelLength(), 0);
}

TEST_F(Mouse, MouseDownHandlerTakesThePressButTheGroupStillEnds)
{
    load("abc");
    // A nonzero id stands for an open event group. The handler returns true, so the caret stays at
    // 0, yet the id must still be reset.
    editor.CurrentEventID = 77;
    editor.onMouseDown = [](int, int) { return true; };
    const QPoint p = editor.pointAt(2);
    EXPECT_TRUE(editor.MousePress(p.x(), p.y(), false));
    EXPECT_EQ(editor.CaretPos(), 0);
    EXPECT_EQ(editor.CurrentEventID, 0);
}

TEST_F(Mouse, WheelScrollsRowsAndFivePixelColumns)
{
    QString text;
    // Enough rows and columns that none of the scroll positions below is cut off at the text's
    // end.
    for (int i = 0; i < 100; ++i)
        text += QString(300, QChar('x')) + "\n";
    load(text);
    // The first argument counts columns and the second rows. Columns become pixels: 4 gives 20,
    // and -2 then takes 10 back.
    editor.MouseWheel(0, 3);
    EXPECT_EQ(editor.ScrollPosition(), 3);
    editor.MouseWheel(4, 0);
    EXPECT_EQ(editor.ScrollPositionX(), 20);
    editor.MouseWheel(-2, 0);
    EXPECT_EQ(editor.ScrollPositionX(), 10);
}

TEST_F(Mouse, DraggingBelowTheEditorScrollsAtMostEverySixTicks)
{
    QString text;
    for (int i = 0; i < 200; ++i)
        text += QStringLiteral("line %1\n").arg(i);
    load(text);
    const QPoint start = editor.pointAt(2);
    editor.MousePress(start.x(), start.y(), false);
    // Two whole rows below the bottom edge, which makes each scroll step two lines.
    const int below = editor.height() + 2 * editor.TextHeight();
    editor.MouseDrag(start.x(), below);
    EXPECT_EQ(editor.ScrollPosition(), 2);
    editor.MouseDrag(start.x(), below);
    EXPECT_EQ(editor.ScrollPosition(), 2) << "within the pace";
    // Exactly six ticks are enough for the next step, from 2 to 4.
    clock.now += 6;
    editor.MouseDrag(start.x(), below);
    EXPECT_EQ(editor.ScrollPosition(), 4);
    clock.now += 6;
    // The pace would allow a step here, but one pixel short of a full row rounds down to zero
    // lines.
    editor.MouseDrag(start.x(), editor.height() + editor.TextHeight() - 1);
    EXPECT_EQ(editor.ScrollPosition(), 4) << "less than a row beyond the edge scrolls nothing";
    EXPECT_GT(editor.SelLength(), 0);
    editor.MouseRelease(start.x(), below);
}
