#include "editor/control/UndoableDelete.h"

#include "editor/control/CodeEditField.h"

#include <algorithm>

UndoableDelete::UndoableDelete(
    CodeEditField *owner, int offset, const QString &text, int length, int oldCaretPos, int eventID)
    : oldCaretPos(oldCaretPos), offset(offset), text(text), length(length), Reference(owner)
{
    setEventID(eventID);
}

void UndoableDelete::Undo()
{
    CodeEditField *o = owner();
    if (!o)
        return;
    o->Insert(offset, text);
    o->setSelStart(std::min(o->TextLength(), std::max(0, oldCaretPos)));
}

void UndoableDelete::Redo()
{
    CodeEditField *o = owner();
    if (!o)
        return;
    // Both a backspace and a forward delete leave the caret where the removed text
    // began, so the redo puts it there rather than moving it back from the caret.
    o->Remove(offset, length, false);
    o->setSelStart(std::min(o->TextLength(), std::max(0, offset)));
}
