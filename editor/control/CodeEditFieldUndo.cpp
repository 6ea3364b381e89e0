// The editor's side of the undo history.
#include "editor/control/CodeEditField.h"

#include "editor/control/UndoManager.h"
#include "editor/text/LineManager.h"
#include "editor/text/TextLine.h"

void CodeEditField::Undo()
{
    undoOrRedo(true);
}

void CodeEditField::Redo()
{
    undoOrRedo(false);
}

// A read-only editor refuses undo and redo before any record moves: the records'
// edits would be refused while the history and the dirty count still changed.
void CodeEditField::undoOrRedo(bool undo)
{
    if (ReadOnly()) {
        beep();
        return;
    }
    setIgnoreRepaint(true);
    if (undo)
        UndoMgr()->Undo();
    else
        UndoMgr()->Redo();
    if (auto line = lines()->getLine(CaretLine()))
        raise(onSelChanged, CaretLine() + 1, SelStart() - line->offset(), SelLength());
    HandleTextChanged();
    // Back at the saved text the changed-line marks go: the pass below paints
    // again the gutter cells whose mark went, not every row.
    if (!UndoMgr()->isDirty())
        lines()->clearDirtyLines();
    setIgnoreRepaint(false);
    Redraw(false);
}

bool CodeEditField::CanUndo()
{
    return UndoMgr()->CanUndo();
}

bool CodeEditField::CanRedo()
{
    return UndoMgr()->CanRedo();
}

bool CodeEditField::IsDirty()
{
    return UndoMgr()->isDirty();
}

void CodeEditField::ResetUndo()
{
    UndoMgr()->Reset();
    ClearDirtyLines();
}

// The text as it stands is the saved text. The next edit opens a group of its
// own, so undo stops at this state rather than taking it back with the typing
// before it.
void CodeEditField::ResetUndoDirtyFlag()
{
    CurrentEventID = 0;
    UndoMgr()->ResetDirtyFlag();
}
