/*
 * Undo and Redo make the same replacement in opposite directions at one recorded offset: each
 * removes as many characters as the other put in, so they only fit the text when they alternate.
 */
#include "editor/control/UndoableReplace.h"

#include "editor/control/CodeEditField.h"

#include <algorithm>

UndoableReplace::UndoableReplace(CodeEditField *owner, int offset, const QString &originalText, int originalLength,
    const QString &text, int textLength, int oldCaretPos, int eventID)
    : Reference(owner), oldCaretPos(oldCaretPos), offset(offset), text(text), originalText(originalText),
      textLength(textLength), originalLength(originalLength)
{
    setEventID(eventID);
}

void UndoableReplace::Undo()
{
    CodeEditField *o = owner();
    if (!o)
        return;
    o->Replace(offset, textLength, originalText, -1);
    // Clamped after the replacement, because the text length has just changed.
    o->setSelStart(std::min(o->TextLength(), std::max(0, oldCaretPos)));
}

void UndoableReplace::Redo()
{
    CodeEditField *o = owner();
    if (!o)
        return;
    o->Replace(offset, originalLength, text, -1);
    o->setSelStart(std::min(o->TextLength(), std::max(0, o->CaretPos())));
}
