// Text changes: every edit of the document passes through Replace or Remove,
// which keep the gap buffer, the line table, the undo history and the caret in step.
#include "editor/control/CodeEditField.h"

#include "editor/control/UndoManager.h"
#include "editor/control/UndoableDelete.h"
#include "editor/control/UndoableReplace.h"
#include "editor/syntax/LineHighlighter.h"
#include "editor/text/GapBuffer.h"
#include "editor/text/LineManager.h"
#include "editor/text/ModifiedLineRange.h"
#include "editor/text/ModifiedLineRangeManager.h"
#include "editor/text/TextCodec.h"

#include <QApplication>

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <utility>

void CodeEditField::Insert(int offset, const QString &text)
{
    Replace(offset, 0, text, -1);
}

void CodeEditField::Replace(int offset, int length, const QString &text, int eventID)
{
    if (ReadOnly()) {
        beep();
        return;
    }
    // Undo, redo and paste insert exactly what they hold: only a typed Return
    // or Enter becomes the document's line end, in typeKey.
    const QString &newText = text;
    if (eventID < 0)
        eventID = CurrentEventID;

    // Checked before the undo step is recorded, so a refused edit leaves no step behind.
    const int textLength = TextLength();
    if (offset < 0 || offset > textLength || length < 0 || length > textLength - offset)
        throw std::out_of_range(
            QStringLiteral("Tried to access the buffer at invalid index.\nLogic length = %1, index = %2")
                .arg(textLength)
                .arg(offset)
                .toStdString());

    // The new text is read once here for all that follows; an undo step
    // being taken back or redone records nothing, so it copies nothing.
    const TextCodec::Measure measured = TextCodec::measure(newText);
    const int n = measured.cells;
    if (!UndoMgr()->isUndoing()) {
        const QString replaced = length > 0 ? TextStorage()->getText(offset, length) : QString();
        UndoMgr()->Push(
            std::make_unique<UndoableReplace>(this, offset, replaced, length, newText, n, CaretPos(), eventID));
    }
    cancelPartnerSearch();
    widthsChangedAt(offset, length, n);
    freezePrimarySelection();
    TextStorage()->replace(offset, length, newText, measured);
    editLineTable([&] { lines()->replace(offset, length, newText, n); });
    Highlight();
    changeSelection(offset + n, 0, false);
    colourEditedLinesNow(offset, offset + n);

    if (UndoMgr()->isUndoing())
        return;
    HandleTextChanged();
    raise(onTextInserted, offset, newText);
    if (newText.size() <= 1 && HighlightMatchingBrackets && IsBlockChar(newText)) {
        if (QStringLiteral(")]}").contains(newText))
            HighlightOpeningBlock(newText, offset);
        else
            HighlightClosingBlock(newText, offset);
    }
}

void CodeEditField::Remove(int offset, int length, bool moveCaret)
{
    if (ReadOnly()) {
        beep();
        return;
    }
    if (length == 0)
        return;
    if (offset < 0 || TextLength() == 0)
        return;
    const QString removed = TextStorage()->getText(offset, length);
    // The characters getText gave: those up to the end of the text.
    const int removedLength = std::clamp(length, 0, TextLength() - offset);
    // Recorded where Replace records, before the change: a handler of the
    // notice that edits in turn records its step after this one.
    UndoMgr()->Push(
        std::make_unique<UndoableDelete>(this, offset, removed, removedLength, CaretPos(), CurrentEventID));
    freezePrimarySelection();
    TextStorage()->remove(offset, length);
    cancelPartnerSearch();
    widthsChangedAt(offset, removedLength, 0);
    editLineTable([&] { lines()->remove(offset, removedLength); });
    Highlight();
    colourEditedLinesNow(offset, offset);
    // Raised once the buffer and the line table both hold the change, as TextInserted is.
    raise(onTextRemoved, offset, removed);
    if (moveCaret)
        changeSelection(SelStart() - removedLength, 0, false);
    else
        changeSelection(SelStart(), SelLength(), false); // its line may have moved under it
    HandleTextChanged();
}

// An edit that adds or removes lines leaves the rows above it as they are and
// the rows below it showing the same lines under new indexes: the drawn rows
// are renumbered so that the next pass moves them instead of painting them.
// Whatever the edit's notices do not describe (a line count without a changed
// range, hidden lines that changed without a line count change) repaints every row.
void CodeEditField::editLineTable(const std::function<void()> &edit)
{
    LineManager *table = lines();
    const int countBefore = table->Count();
    // Lines marked while the edit's notices arrive are numbered after the edit already.
    QSet<int> &invalid = invalidLines();
    QSet<int> markedBefore = std::exchange(invalid, QSet<int>());
    lineTableEdit = {true, false, std::numeric_limits<int>::max(), -1};
    // Lines waiting for colours are numbered before the edit; the edit's own
    // notices add its lines numbered after it.
    std::vector<std::shared_ptr<ModifiedLineRange>> waiting = modifiedLines()->takeRanges();
    const size_t olderCarries = mHighlighter ? mHighlighter->carryCount() : 0;
    edit();
    const LineTableEdit done = lineTableEdit;
    lineTableEdit = {};
    const int moved = table->Count() - countBefore;
    if (moved != 0 && done.first <= table->Count()) {
        for (const auto &range : waiting)
            range->moveLines(done.first, moved);
        if (mHighlighter)
            mHighlighter->linesMoved(done.first, moved, olderCarries);
    }
    for (auto &range : waiting)
        modifiedLines()->AddRange(std::move(range));
    QSet<int> markedDuring = std::exchange(invalid, std::move(markedBefore));
    if (done.countNoticed) {
        const int delta = table->Count() - countBefore;
        if (delta == 0 || done.end < done.first || done.end - delta < done.first)
            InvalidateAllLines();
        else
            renumberDrawnRows(done.first, done.end - delta, delta);
    }
    for (int line : std::as_const(markedDuring))
        InvalidateLine(line);
}

void CodeEditField::HandleTextChanged()
{
    if (ClearHighlightedRangesOnTextChange)
        ClearHighlightedCharacterRanges();
    raise(onTextChanged);
}

// A running highlighter takes up newly queued lines by itself.
void CodeEditField::Highlight()
{
    if (!highlighterRunning())
        startHighlighter();
}

void CodeEditField::beep()
{
    ++beepCount;
    QApplication::beep();
}
