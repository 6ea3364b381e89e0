/*
 * Drives an editor with synthetic key clicks and checks the resulting text, selection, scroll
 * position and undo steps. The tests load a text, place the caret or selection, send keys and
 * compare. Time comes from the fixture's clock, which the tests advance by hand, so undo grouping
 * doesn't depend on how fast they run. A selection is read as start and length, while CaretPos
 * gives its fixed end.
 */
#include "EditorProbe.h"

#include "editor/control/KeyTable.h"

#include <QTest>

namespace {

struct Keys : EditorFixture {
    void type(const QString &text)
    {
        // One click is sent per character, converted to Latin-1, so a character outside that range
        // would arrive as zero.
        for (QChar c : text)
            QTest::keyClick(&editor, c.toLatin1());
    }
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(&editor, k, m); }
};

} // namespace

TEST_F(Keys, TypingUndoesInGroupsOfThreeSecondsFromTheGroupsFirstKey)
{
    load("");
    type("ab");
    clock.now += 180;
    type("c"); // 180 ticks after the group began: still the same group
    // Just one tick separates c from d, yet d opens a new group: the limit runs from a at tick 0,
    // not from the last key, and 180 is still inside it.
    clock.now += 1;
    type("d"); // 181 ticks: a new group
    editor.Undo();
    EXPECT_EQ(editor.Text(), "abc");
    editor.Undo();
    EXPECT_EQ(editor.Text(), "");
}

TEST_F(Keys, ArrowsAndSwitchingBetweenTypingAndDeletingSplitGroups)
{
    load("");
    type("ab");
    key(Qt::Key_Left);
    // The clock moves by single ticks here, far below the limit of 180, so time can't be what
    // splits the four groups.
    clock.now += 1;
    type("x"); // "axb"
    clock.now += 1;
    key(Qt::Key_PageDown); // moves the caret to the end, and closes the group like an arrow
    type("y"); // "axby"
    clock.now += 1;
    key(Qt::Key_Backspace); // "axb"
    EXPECT_EQ(editor.Text(), "axb");
    editor.Undo();
    EXPECT_EQ(editor.Text(), "axby");
    editor.Undo();
    EXPECT_EQ(editor.Text(), "axb");
    editor.Undo();
    EXPECT_EQ(editor.Text(), "ab");
    editor.Undo();
    EXPECT_EQ(editor.Text(), "");
}

TEST_F(Keys, GroupsBegunWithinOneTickStayApart)
{
    // The clock stands still: a save, an arrow and a switch to deleting each
    // begin a group of their own all the same.
    load("");
    type("ab");
    editor.ResetUndoDirtyFlag();
    type("c");
    key(Qt::Key_Left);
    type("x"); // "abxc"
    key(Qt::Key_Backspace); // "abc"
    for (const char *before : {"abxc", "abc", "ab"}) {
        editor.Undo();
        EXPECT_EQ(editor.Text(), before);
    }
    // Three undos lead back to the text that was marked as saved, so the field counts as
    // unmodified; the next undo goes past that mark.
    EXPECT_FALSE(editor.IsDirty());
    editor.Undo();
    EXPECT_EQ(editor.Text(), "");
}

TEST_F(Keys, FocusLossClosesTheGroup)
{
    QWidget other;
    other.show();
    load("");
    type("ab");
    other.activateWindow();
    other.setFocus();
    // Focus changes arrive as events, so they are processed before focus is moved back; otherwise
    // the editor might not notice that it had lost it.
    QApplication::processEvents();
    editor.activateWindow();
    editor.setFocus();
    QApplication::processEvents();
    clock.now += 1;
    type("cd");
    editor.Undo();
    EXPECT_EQ(editor.Text(), "ab");
}

TEST_F(Keys, AutoClosedBracketsAndSelectionReplacement)
{
    editor.AutoCloseBrackets = true;
    for (const char *open : {"(", "[", "{"}) {
        load("");
        type(open);
        EXPECT_EQ(editor.Text().size(), 2) << open;
        EXPECT_EQ(editor.CaretPos(), 1) << open;
    }
    load("");
    // The opener gives () with the caret at 1, so the typed closer lands before the existing one
    // and both remain.
    type("(");
    type(")");
    EXPECT_EQ(editor.Text(), "())") << "an existing closer is never skipped";
    load("abc");
    editor.changeSelection(0, 3, false);
    type("(");
    EXPECT_EQ(editor.Text(), "(");
    load("");
    editor.setReadOnly(true);
    // The count is compared with its earlier value, so beeps from the steps above don't matter;
    // the refused key must add exactly one.
    const int beeps = editor.beepCount;
    type("(");
    EXPECT_EQ(editor.Text(), "");
    EXPECT_EQ(editor.CaretPos(), 0);
    EXPECT_EQ(editor.beepCount, beeps + 1);
}

TEST_F(Keys, ReturnCopiesTheIndentationInTheSameUndoGroup)
{
    load("\t\tName (AAAA, One) // c");
    editor.setSelStart(editor.TextLength());
    key(Qt::Key_Return);
    EXPECT_EQ(editor.Text(), "\t\tName (AAAA, One) // c\n\t\t");
    EXPECT_EQ(editor.CaretPos(), editor.TextLength());
    // A single undo removes both the line break and the copied tabs.
    editor.Undo();
    EXPECT_EQ(editor.Text(), "\t\tName (AAAA, One) // c");

    editor.AutoIndentNewLines = false;
    load("    x");
    editor.setSelStart(5);
    key(Qt::Key_Enter);
    EXPECT_EQ(editor.Text(), "    x\n");
}

TEST_F(Keys, WordAndLineNavigationWithModifiers)
{
    load("hello world");
    struct Case {
        int caret;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int selStart;
        int selLength;
    };
    // In this text hello spans 0 to 5 and world 6 to 11. A word move to the left stops at a word's
    // start and one to the right at a word's end, skipping the space first: from 5 it reaches 11.
    // Ctrl moves like Alt, and at either end of the text an arrow stays put.
    const Case cases[] = {
        {11, Qt::Key_Left, Qt::AltModifier, 6, 0},
        {0, Qt::Key_Right, Qt::AltModifier, 5, 0},
        {5, Qt::Key_Right, Qt::AltModifier, 11, 0},
        {8, Qt::Key_Left, Qt::ControlModifier, 6, 0},
        {3, Qt::Key_Right, Qt::ControlModifier, 5, 0},
        {8, Qt::Key_Home, Qt::NoModifier, 0, 0},
        {3, Qt::Key_End, Qt::NoModifier, 11, 0},
        {0, Qt::Key_Left, Qt::NoModifier, 0, 0},
        {11, Qt::Key_Right, Qt::NoModifier, 11, 0},
        {4, Qt::Key_End, Qt::ShiftModifier, 4, 7},
        {4, Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier, 4, 1},
    };
    for (const Case &c : cases) {
        editor.setSelStart(c.caret);
        key(c.key, c.mods);
        EXPECT_EQ(editor.SelStart(), c.selStart) << c.caret << " " << c.key;
        EXPECT_EQ(editor.SelLength(), c.selLength) << c.caret << " " << c.key;
    }
}

TEST_F(Keys, ShiftExtendsFromTheCaretAndPlainArrowsCollapse)
{
    load("0123456789");
    editor.setSelStart(5);
    key(Qt::Key_Right, Qt::ShiftModifier);
    key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(editor.SelStart(), 5);
    EXPECT_EQ(editor.SelLength(), 2);
    EXPECT_EQ(editor.CaretPos(), 5);
    key(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(editor.SelLength(), 1);
    // The moving end goes from 6 to 5, where the selection is empty, and then to 4, crossing the
    // anchor: the range becomes 4 to 5 while CaretPos stays 5.
    key(Qt::Key_Left, Qt::ShiftModifier);
    key(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_EQ(editor.SelStart(), 4);
    EXPECT_EQ(editor.SelLength(), 1);
    EXPECT_EQ(editor.CaretPos(), 5);
    key(Qt::Key_Left);
    EXPECT_EQ(editor.CaretPos(), 4);
    EXPECT_EQ(editor.SelLength(), 0);
    // The selection covers 2 to 5, so Right collapses it to 5 instead of moving on to 6.
    editor.changeSelection(2, 3, false);
    key(Qt::Key_Right);
    EXPECT_EQ(editor.CaretPos(), 5);
    editor.changeSelection(2, 3, false);
    key(Qt::Key_Down);
    EXPECT_EQ(editor.CaretPos(), 5) << "Down collapses to the end without changing line";
}

TEST_F(Keys, VerticalMovesKeepTheirColumnAcrossShortLines)
{
    load("abcdefgh\nab\nabcdefgh");
    editor.setSelStart(5);
    key(Qt::Key_Right); // a horizontal move sets the column vertical moves aim for
    // The caret is now in column 6. The short line ends at 11, where the caret has to stop, but
    // the aim stays 6, so the third line, which starts at 12, gives 18.
    key(Qt::Key_Down);
    EXPECT_EQ(editor.CaretPos(), 11) << "end of the short line";
    key(Qt::Key_Down);
    EXPECT_EQ(editor.CaretPos(), 18);
    key(Qt::Key_Down);
    EXPECT_EQ(editor.CaretPos(), editor.TextLength()) << "Down on the last line goes to the text's end";
    editor.setSelStart(3);
    key(Qt::Key_Up);
    EXPECT_EQ(editor.CaretPos(), 0);
}

TEST_F(Keys, DeletionKeysWithAndWithoutOption)
{
    struct Case {
        QString text;
        int caret;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        QString after;
    };
    // Alt+Backspace at 6 removes the space and the word before it, but Alt+Delete at 0 leaves the
    // space after the word. Backspace at the start and Delete at the end change nothing.
    const Case cases[] = {
        {"hello world", 11, Qt::Key_Backspace, Qt::AltModifier, "hello "},
        {"hello world", 6, Qt::Key_Backspace, Qt::AltModifier, "world"},
        {"hello world", 0, Qt::Key_Backspace, Qt::NoModifier, "hello world"},
        {"hello world", 11, Qt::Key_Delete, Qt::NoModifier, "hello world"},
        {"hello world", 0, Qt::Key_Delete, Qt::NoModifier, "ello world"},
        {"hello world", 0, Qt::Key_Delete, Qt::AltModifier, " world"},
    };
    for (const Case &c : cases) {
        load(c.text);
        editor.setSelStart(c.caret);
        key(c.key, c.mods);
        EXPECT_EQ(editor.Text(), c.after) << c.caret << " " << c.key;
    }
}

TEST_F(Keys, ScrollKeysLeaveTheCaretAndRefusedKeysChangeNothing)
{
    QString text;
    for (int i = 0; i < 200; ++i)
        text += QStringLiteral("line %1\n").arg(i);
    load(text);
    editor.changeSelection(20, 3, false);
    // The classic scroll-only Home and End have no key on Linux; their codes still scroll.
    editor.HandleKeyDown(KeyTable::codeText(KeyTable::End));
    EXPECT_GT(editor.ScrollPosition(), 0);
    editor.HandleKeyDown(KeyTable::codeText(KeyTable::Home));
    EXPECT_EQ(editor.ScrollPosition(), 0);
    EXPECT_EQ(editor.SelStart(), 20);
    EXPECT_EQ(editor.SelLength(), 3);

    EXPECT_FALSE(editor.HandleKeyDown(KeyTable::codeText(KeyTable::Escape)));
    QKeyEvent ctrlS(QEvent::KeyPress, Qt::Key_S, Qt::ControlModifier, QString());
    // The event is sent directly instead of being clicked, so that it can be asked afterwards
    // whether the editor accepted it.
    QApplication::sendEvent(&editor, &ctrlS);
    EXPECT_FALSE(ctrlS.isAccepted());
    EXPECT_EQ(editor.Text(), text);
    EXPECT_FALSE(editor.CanUndo());
}

TEST_F(Keys, TabIsTypedWhenNothingIsSuggested)
{
    load("ab");
    editor.setSelStart(2);
    key(Qt::Key_Tab);
    EXPECT_EQ(editor.Text(), "ab\t");
}
