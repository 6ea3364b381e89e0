/*
 * Drives an EditorProbe through direct edits, key clicks, Undo and Redo, then compares the text,
 * caret, dirty state and reported events with exact expectations. A test starts from load, which
 * leaves the given text with no undo step and an empty event log. The log grows with what the
 * editor reports, so a test clears it just before the call whose events it wants to read. Handlers
 * set on the probe run in the middle of an edit, which lets one test inspect the editor's state at
 * that moment.
 */
#include "EditorProbe.h"

#include "editor/control/UndoManager.h"
#include "editor/text/LineManager.h"

#include <QTest>

#include <stdexcept>

using TextChanges = EditorFixture;

// Replace stores exactly what it is given; only a typed Return or Enter becomes the line end.
TEST_F(TextChanges, ReplaceStoresItsTextAsItIsTypedReturnBecomesTheLineEnd)
{
    for (const QString &text : {QString("\r"), QString(QChar(3)), QString("\r\n"), QString("a") + QChar(3)}) {
        load("ab");
        editor.Replace(1, 0, text, -1);
        // The inserted characters are mostly unprintable, so a failure names the case by its hex
        // bytes, for example 0d0a for "\r\n".
        EXPECT_EQ(editor.Text(), "a" + text + "b") << text.toUtf8().toHex().constData();
    }
    for (Qt::Key k : {Qt::Key_Return, Qt::Key_Enter}) {
        load("ab");
        editor.setSelStart(1);
        QTest::keyClick(&editor, k);
        EXPECT_EQ(editor.Text(), "a\nb");
    }
}

TEST_F(TextChanges, ReplacePlacesTheCaretAfterTheNewTextAndReportsInOrder)
{
    load("0123456789");
    // Takes out "567" and puts "xy" at 5, so the caret lands at 5 + 2 = 7 with nothing selected.
    editor.Replace(5, 3, "xy", -1);
    EXPECT_EQ(editor.Text(), "01234xy89");
    EXPECT_EQ(editor.CaretPos(), 7);
    EXPECT_EQ(editor.SelLength(), 0);
    // The whole list is compared: a replacement that also drops characters reports the insertion
    // but no TextRemoved.
    EXPECT_EQ(editor.events, (QStringList {"SelChanged 1 7 0", "TextChanged", "TextInserted 5 xy"}));

    editor.events.clear();
    editor.setSelStart(9);
    // Moving the caret can report too; without this second clear, first() below might not belong
    // to the removal.
    editor.events.clear();
    editor.Remove(8, 1, true);
    EXPECT_EQ(editor.CaretPos(), 8);
    // The 8 is the offset and the 9 is the removed character, not an end position.
    EXPECT_EQ(editor.events.first(), "TextRemoved 8 9");
    EXPECT_EQ(editor.events.last(), "TextChanged");
}

// A handler of TextInserted or TextRemoved finds the change in the text and in
// the line table alike, and its undo step already recorded, whichever road the
// change took.
TEST_F(TextChanges, NoticesSeeTheChangeInTheTextTheLinesAndTheHistory)
{
    struct Case {
        const char *name;
        std::function<void(EditorProbe &)> edit;
    };
    // Offsets count line ends: in "abc\ndef\nghi" they sit at 3 and 7. Remove(1, 6) therefore
    // takes "bc\ndef" and leaves "a\nghi", while Replace(2, 5) swaps "c\ndef" for three lines.
    const std::vector<Case> cases = {
        {"a Return", [](EditorProbe &e) { e.Insert(4, "\n"); }},
        {"a line end removed", [](EditorProbe &e) { e.Remove(3, 1, false); }},
        {"lines removed by Backspace", [](EditorProbe &e) { e.Remove(1, 6, true); }},
        {"lines replaced", [](EditorProbe &e) { e.Replace(2, 5, "x\ny\nz", -1); }},
        {"a character removed", [](EditorProbe &e) { e.Remove(9, 1, true); }},
        {"a removal redone", [](EditorProbe &e) {
             // The undo empties the undo stack, so when the redo raises its notice the count is
             // above zero only if the step has already been moved back.
             e.Remove(2, 4, false);
             e.Undo();
             e.Redo();
         }},
    };
    for (const Case &c : cases) {
        load("abc\ndef\nghi");
        QStringList seen;
        const auto check = [&](const char *notice, int offset) {
            QString problem = QString::fromStdString(editor.lines()->check());
            if (editor.lines()->getLine(editor.LineNumAtCharPos(offset))->offset() > offset)
                problem += " the offset's line starts after it";
            if (editor.UndoMgr()->undoCount() == 0)
                problem += " no undo step";
            // Problems are appended after the last colon, so an entry that ends in a colon means
            // nothing was wrong.
            seen << QStringLiteral("%1 %2:%3").arg(notice).arg(offset).arg(problem);
        };
        editor.onTextInserted = [&](int offset, const QString &) { check("inserted", offset); };
        editor.onTextRemoved = [&](int offset, const QString &) { check("removed", offset); };
        c.edit(editor);
        // An edit that raised no notice would pass the loop below without checking anything.
        ASSERT_FALSE(seen.isEmpty()) << c.name;
        for (const QString &s : seen)
            EXPECT_TRUE(s.endsWith(':')) << c.name << ": " << s.toStdString();
    }
}

TEST_F(TextChanges, UndoAndRedoRaiseRemovalsButNoInsertions)
{
    load("abc");
    editor.Remove(0, 1, false);
    editor.events.clear();
    editor.Undo(); // an insertion
    EXPECT_EQ(editor.Text(), "abc");
    EXPECT_FALSE(editor.events.join(",").contains("TextInserted"));
    editor.events.clear();
    editor.Redo(); // a removal
    EXPECT_EQ(editor.Text(), "bc");
    EXPECT_TRUE(editor.events.contains("TextRemoved 0 a")) << editor.events.join(",").toStdString();
}

TEST_F(TextChanges, OutOfRangeEditsChangeNothingAndLeaveNoUndoStep)
{
    load("abc");
    // The text has length 3, so 4 starts past its end, and 1 + 5 = 6 ends past it. Both throw
    // before anything is changed, recorded or reported.
    EXPECT_THROW(editor.Replace(4, 0, "x", -1), std::out_of_range);
    EXPECT_THROW(editor.Replace(1, 5, "x", -1), std::out_of_range);
    EXPECT_EQ(editor.Text(), "abc");
    EXPECT_FALSE(editor.CanUndo());
    // Unlike Replace, Remove does not throw for a negative start, an empty length or an empty
    // text; it returns without an event.
    editor.Remove(-1, 1, true);
    editor.Remove(1, 0, true);
    EXPECT_EQ(editor.Text(), "abc");
    EXPECT_TRUE(editor.events.isEmpty());
    load("");
    editor.Remove(0, 1, false);
    EXPECT_TRUE(editor.events.isEmpty());
}

TEST_F(TextChanges, ReadOnlyRefusesEditsUndoAndRedo)
{
    load("abc");
    // Made while editing is still allowed, so that the later Undo has a step it could take back.
    editor.Insert(3, "d");
    editor.setReadOnly(true);
    const int beeps = editor.beepCount;
    editor.Insert(0, "x");
    editor.Remove(0, 0, false);
    editor.Undo();
    // One beep for each refused call. The removal of zero characters counts as well, so being
    // read-only is noticed even when there is nothing to remove.
    EXPECT_EQ(editor.beepCount, beeps + 3);
    EXPECT_EQ(editor.Text(), "abcd");
    EXPECT_TRUE(editor.CanUndo()) << "the refused undo keeps its step";
    EXPECT_TRUE(editor.IsDirty());
}

TEST_F(TextChanges, GroupedStepsUndoTogetherAndTheCaretReturns)
{
    load("");
    editor.CurrentEventID = 500;
    editor.Insert(0, "a");
    editor.Insert(1, "b");
    editor.Insert(2, "c");
    // The shared ID does not merge the records: three stay on the stack, and a single Undo walks
    // through them all.
    EXPECT_EQ(editor.UndoMgr()->undoCount(), 3);
    editor.Undo();
    EXPECT_EQ(editor.Text(), "");
    EXPECT_EQ(editor.CaretPos(), 0);
    EXPECT_FALSE(editor.IsDirty());
    editor.Redo();
    EXPECT_EQ(editor.Text(), "abc");
    EXPECT_EQ(editor.CaretPos(), 3);
    EXPECT_TRUE(editor.IsDirty());

    // With ID 0 steps no longer group, so one Undo turns "abc12" into "abc1".
    editor.CurrentEventID = 0;
    editor.setSelText("1");
    editor.setSelText("2");
    editor.Undo();
    EXPECT_EQ(editor.Text(), "abc1") << "each SelText assignment is a step of its own";
}

TEST_F(TextChanges, RedoOfADeletionLeavesTheCaretWhereTheTextWas)
{
    load("abcdef");
    editor.setSelStart(2);
    editor.DeleteChars(true); // forward: removes "c", caret stays at 2
    editor.setSelStart(5);
    editor.DeleteChars(false); // backward: removes "f", caret to 4
    EXPECT_EQ(editor.Text(), "abde");
    editor.Undo();
    editor.Undo();
    EXPECT_EQ(editor.Text(), "abcdef");
    // Redo runs in the order of the deletions, first "c" at 2, then "f" at 4. In both directions
    // the caret ends at the offset of the removed text.
    editor.Redo();
    EXPECT_EQ(editor.Text(), "abdef");
    EXPECT_EQ(editor.CaretPos(), 2);
    editor.Redo();
    EXPECT_EQ(editor.Text(), "abde");
    EXPECT_EQ(editor.CaretPos(), 4);
}

TEST_F(TextChanges, UndoOnAnEmptyHistoryStillReports)
{
    load("abc");
    editor.Undo();
    // SelChanged and TextChanged arrive although nothing was edited, so a handler cannot take
    // TextChanged as proof of a different text.
    EXPECT_EQ(editor.events, (QStringList {"SelChanged 1 0 0", "TextChanged"}));
}
