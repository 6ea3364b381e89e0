/*
 * Sends Qt drag events straight to an editor and checks the text, selection, caret and undo state
 * they leave. startDrag sets by hand what a running drag holds, namely the selection, the range
 * and the static DragSource, and dropAt then delivers enter, move and drop in that order.
 * DragSource is shared by all editors and outlives a test, so a case that leaves it set has to
 * clear it, or a later drop would count as coming from that editor.
 */
#include "EditorProbe.h"

#include "editor/text/DataRange.h"

#include <QDropEvent>
#include <QMimeData>

namespace {

// A drag running out of `source` over range (offset, length), as the drag start leaves it.
void startDrag(EditorProbe &source, int offset, int length)
{
    source.changeSelection(offset, length, false);
    source.DragTextSelection = std::make_shared<DataRange>(offset, length);
    EditorProbe::DragSource = &source;
}

void dropAt(EditorProbe &target, int offset, const QString &text)
{
    // The events keep only a pointer to the data, so it has to live until the last of the three
    // has been sent.
    QMimeData data;
    data.setText(text);
    const QPoint p = target.pointAt(offset);
    // Qt hands drag moves and drops only to the widget that accepted the drag's entry.
    QDragEnterEvent enter(p, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    QDragMoveEvent over(p, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &over);
    QDropEvent drop(QPointF(p), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &drop);
}

} // namespace

using DragDrop = EditorFixture;

TEST_F(DragDrop, MovingTextInsideTheEditorIsOneUndoStep)
{
    const QString original = "0123456789ABCDEFGHIJKLMNOP";
    struct Case {
        int drop;
        QString after;
        int selStart;
    };
    // Drop offsets count in the text before the move. For a drop at 20, taking out the four
    // characters at 10 shifts the target to 16; a drop at 5 lies before the range and stays at 5.
    const Case cases[] = {
        {20, "0123456789EFGHIJABCDKLMNOP", 16},
        {5, "01234ABCD56789EFGHIJKLMNOP", 5},
        {15, "0123456789EABCDFGHIJKLMNOP", 11},
    };
    for (const Case &c : cases) {
        load(original);
        startDrag(editor, 10, 4);
        dropAt(editor, c.drop, "ABCD");
        EXPECT_EQ(editor.Text(), c.after) << c.drop;
        EXPECT_EQ(editor.SelStart(), c.selStart) << c.drop;
        EXPECT_EQ(editor.SelLength(), 4) << c.drop;
        // A single Undo has to bring back the original, so the removal and the insertion must
        // share one undo step.
        editor.Undo();
        EXPECT_EQ(editor.Text(), original) << c.drop;
        EditorProbe::DragSource = nullptr;
    }
}

TEST_F(DragDrop, DropOntoTheDraggedTextChangesNothing)
{
    // The start, the inside and the end of the range 10 to 14; at either edge the text would land
    // where it already is.
    for (int drop : {10, 12, 14}) {
        load("0123456789ABCDEFGHIJ");
        startDrag(editor, 10, 4);
        dropAt(editor, drop, "ABCD");
        EXPECT_EQ(editor.Text(), "0123456789ABCDEFGHIJ") << drop;
        // Catches a removal and reinsertion that gives equal text but still leaves an undo step.
        EXPECT_FALSE(editor.CanUndo());
    }
    EditorProbe::DragSource = nullptr;
}

TEST_F(DragDrop, DropFromAnotherEditorCopiesAndSelects)
{
    EditorProbe source;
    source.setText("source text");
    source.show();
    load("target");
    startDrag(source, 0, 6);
    dropAt(editor, 3, "source");
    // The drop proposes a move, yet the source keeps its text: between editors it acts as a copy.
    EXPECT_EQ(source.Text(), "source text");
    EXPECT_EQ(editor.Text(), "tarsourceget");
    EXPECT_EQ(editor.SelText(), "source");
    EXPECT_TRUE(EditorProbe::DragSource.isNull());

    QMimeData none;
    QDropEvent drop(QPointF(editor.pointAt(0)), Qt::CopyAction, &none, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&editor, &drop);
    EXPECT_EQ(editor.Text(), "tarsourceget");
}

TEST_F(DragDrop, ADragThatEndsLeavesNoRangeBehind)
{
    load("0123456789");
    // The press at offset 3 falls inside the selection 2 to 5, so moving on drags that text
    // instead of selecting anew.
    editor.changeSelection(2, 3, false);
    const QPoint p = editor.pointAt(3);
    editor.MousePress(p.x(), p.y(), false);
    editor.MouseDrag(p.x() + 40, p.y()); // starts the drag; offscreen it ends at once
    EXPECT_FALSE(editor.DragTextSelection);
    EXPECT_TRUE(EditorProbe::DragSource.isNull());
    // A later drop from elsewhere is a plain copy, not a move of the old range.
    dropAt(editor, 8, "xy");
    EXPECT_EQ(editor.Text(), "01234567xy89");
}

TEST_F(DragDrop, TheCaretFollowsAForeignDrag)
{
    load("0123456789");
    editor.changeSelection(1, 4, false);
    QMimeData data;
    data.setText("zz");
    QDragEnterEvent enter(editor.pointAt(7), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&editor, &enter);
    QDragMoveEvent over(editor.pointAt(7), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&editor, &over);
    // With no drop sent, the move alone puts the caret under the pointer and gives up the
    // selection.
    EXPECT_EQ(editor.CaretPos(), 7);
    EXPECT_EQ(editor.SelLength(), 0);
}
