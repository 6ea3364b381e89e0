// Interim definitions of editing-half members that the document services call,
// so the control links before the editing half lands. That half replaces this
// whole file with its own definitions: delete it when defining these members.
#include "editor/control/CodeEditField.h"

#include "editor/control/UndoManager.h"
#include "editor/text/GapBuffer.h"
#include "editor/text/LineManager.h"

#include <QApplication>

// A negative length describes a selection reaching back from start. Equal arguments return before
// any event; otherwise the caret goes to the front of the range.
void CodeEditField::changeSelection(int start, int length, bool)
{
    if (start == mSelStart && length == mSelLength)
        return;
    // Start 10 with length -4 becomes start 6 with length 4.
    if (length < 0) {
        start += length;
        length = -length;
    }
    // The start is clamped first because the room left for the length depends on it: in a text of
    // 20, start 18 with length 5 keeps length 2.
    start = qBound(0, start, TextLength());
    length = qMin(length, TextLength() - start);
    mSelStart = start;
    mSelLength = length;
    mCaretPos = start;
    mCaretline = LineNumAtCharPos(start);
    const int column = start - CharPosAtLineNum(mCaretline);
    // The line is reported counting from 1, the column from 0.
    raise(onSelChanged, mCaretline + 1, column, length);
}

void CodeEditField::updateDesiredColumn(int offset)
{
    // A negative offset stands for the caret's present position.
    desiredColumnCharPos = offset < 0 ? CaretPos() : offset;
}

void CodeEditField::Highlight() {}

void CodeEditField::Replace(int offset, int length, const QString& text, int)
{
    if (ReadOnly()) {
        QApplication::beep();
        return;
    }
    // Storage and line table must receive the same edit, and both before the caret line is looked
    // up below.
    TextStorage()->replace(offset, length, text);
    lines()->replace(offset, length, text);
    // Offsets count whole code points, not UTF-16 units: a character above U+FFFF has size 2 in
    // the QString but moves the caret by 1.
    const int caret = offset + int(text.toUcs4().size());
    mSelStart = caret;
    mSelLength = 0;
    mCaretPos = caret;
    mCaretline = LineNumAtCharPos(caret);
    raise(onTextChanged);
    raise(onTextInserted, offset, text);
}

void CodeEditField::Insert(int offset, const QString& text)
{
    Replace(offset, 0, text, -1);
}

bool CodeEditField::IsDirty()
{
    return UndoMgr()->isDirty();
}

void CodeEditField::AutocompleteCancelled(bool) {}
bool CodeEditField::HandleKeyDown(const QString&) { return false; }
void CodeEditField::AutocompleteOptionSelected(const QString&) {}

std::shared_ptr<AutocompleteOptions> CodeEditField::CurrentAutocompleteOptions()
{
    return mCurrentAutocompleteOptions;
}
