// Selection and caret: every change of the selection goes through changeSelection.
// Invariant kept here: 0 <= mSelStart <= mSelStart + mSelLength <= TextLength, and
// mSelStart <= mCaretPos <= mSelStart + mSelLength: the caret is the selection's
// anchor (its start, its end, the start of an empty one) or, where a selection was
// set around it, stays inside.
#include "editor/control/CodeEditField.h"

#include "editor/control/UndoManager.h"
#include "editor/text/GapBuffer.h"
#include "editor/text/LineManager.h"
#include "editor/text/TextLine.h"
#include "editor/text/TextPlaceholder.h"

#include <algorithm>
#include <cstdlib>

namespace {
int textEnd(const TextLine &line)
{
    return line.offset() + line.length() - line.delimiterLength;
}
} // namespace

void CodeEditField::changeSelection(int start, int length, bool doubleClick)
{
    if (start == SelStart() && length == SelLength()) {
        // The same offsets after an edit (an undo, say) may lie on another
        // line, or between the CR and the LF the edit brought together.
        const TextLine *at = lines()->getLine(lines()->getLineNumberForOffset(start, 0));
        if (!at || start <= textEnd(*at) || start >= at->offset() + at->length()) {
            syncCaretLine();
            return;
        }
    }
    const int oldStart = mSelStart;
    const int oldLength = mSelLength;
    LineManager *lm = lines();
    const int textLength = TextLength();

    if (length < 0) {
        start += length;
        length = -length;
    }
    if (start < 0)
        start = 0;
    else if (start > textLength)
        start = textLength;
    if (start + length > textLength)
        length = textLength - start;

    int n = lm->getLineNumberForOffset(start, 0);
    auto W = lm->getLine(n);

    if (EnableLineFoldings()) {
        bool moved = false;
        if (start != oldStart && n != CaretLine()) {
            if (n < lm->Count() && !lm->lineIsVisible(n)) {
                int next = -1;
                if (start > oldStart)
                    next = lm->nextVisibleLine(n);
                else
                    next = lm->previousVisibleLine(n);
                moved = true;
                if (auto NL = lm->getLine(next)) {
                    start = offsetForXPos(NL, caretDesiredColumn());
                    n = next;
                    W = NL;
                    if (length > 0)
                        length = oldStart + oldLength - start;
                }
            }
        }
        if (!moved && length >= 1 && length != oldLength) {
            const int e = lm->getLineNumberForOffset(start + length, 0);
            if (e < lm->Count() && !lm->lineIsVisible(e)) {
                const int next = length > oldLength ? lm->nextVisibleLine(e) : lm->previousVisibleLine(e);
                if (auto NL = lm->getLine(next))
                    length = offsetForXPos(NL, caretDesiredColumn()) - start;
            }
        }
        // A selection end carried across a fold onto the caret's line can fall before
        // the start; the stored selection never has a negative length.
        if (length < 0) {
            start += length;
            length = -length;
        }
    }

    if (W && start > textEnd(*W)) {
        start = start > oldStart ? W->offset() + W->length() : textEnd(*W);
        n = lm->getLineNumberForOffset(start, 0);
        W = lm->getLine(n);
    }

    // A one-character step into a placeholder crosses all of it; an empty
    // selection landing inside one selects it whole.
    std::shared_ptr<TextPlaceholder> J;
    if (W && start != oldStart) {
        if (auto P = W->PlaceholderForOffset(start)) {
            if (length == 0) {
                start = W->offset() + P->offset();
                length = P->length();
                J = P;
            } else if (start > oldStart) {
                start = W->offset() + P->offset() + P->length();
                length = length - P->length() + 1;
            } else {
                start = W->offset() + P->offset();
                length = length + P->length() - 1;
            }
        }
    } else if (W) {
        if (auto E = lm->getLine(lm->getLineNumberForOffset(start + length, 0))) {
            if (auto P = E->PlaceholderForOffset(start + length)) {
                if (length < oldLength)
                    length = std::max(length - P->length() + 1, 0);
                else if (length > oldLength)
                    length = length + P->length() - 1;
            }
        }
    }
    length = std::clamp(length, 0, std::max(0, textLength - start));

    mSelStart = start;
    mSelLength = length;

    if (length == 0 || CaretPos() < start || CaretPos() > start + length) {
        mCaretPos = start;
        syncCaretLine();
        ViewToCharPos(CaretLine(), CaretPos());
    } else {
        syncCaretLine();
    }
    enableBlinker(length == 0);
    inputMethodCaretMoved();
    offerPrimarySelection();

    if (!UndoMgr()->isUndoing()) {
        raise(onSelChanged, n + 1, start - (W ? W->offset() : 0), length);
        if (J && W) {
            const QString label = TextStorage()->getText(W->offset() + J->textRange.offset(), J->textRange.length());
            raise(onPlaceholderSelected, label, n, lm->getLine(n), J.get(), doubleClick);
        }
    }

    if (length <= 0 && EnableAutocomplete) {
        trailingSuggestion.clear();
        if (W && CaretPos() == textEnd(*W))
            AutocompleteEOL();
        InvalidateLine(CaretLine());
    }
}

void CodeEditField::placeCaretAtSelectionEnd()
{
    const int end = SelStart() + SelLength();
    if (SelLength() == 0 || CaretPos() == end)
        return;
    mCaretPos = end;
    syncCaretLine();
    ViewToCharPos(CaretLine(), CaretPos());
    inputMethodCaretMoved();
}

// The caret's line follows its offset: edits renumber lines under an unmoved caret.
void CodeEditField::syncCaretLine()
{
    mCaretPos = std::clamp(mCaretPos, 0, TextLength());
    const int line = lines()->getLineNumberForOffset(mCaretPos, 0);
    if (line != mCaretline) {
        InvalidateLine(mCaretline);
        mCaretline = line;
    }
}

void CodeEditField::SelectLine(int line, bool redraw)
{
    LineManager *lm = lines();
    if (line < 0 || line >= lm->Count()) {
        beep();
        return;
    }
    if (!lm->lineIsVisible(line))
        lm->revealLine(line);
    auto L = lm->getLine(line);
    changeSelection(L->offset(), L->length() - L->delimiterLength, false);
    if (redraw)
        Redraw(false);
}

void CodeEditField::SelectAll()
{
    changeSelection(0, TextLength(), false);
}

void CodeEditField::updateDesiredColumn(int offset)
{
    if (lines()->Count() < 1)
        return;
    if (offset < 0)
        offset = CaretPos();
    desiredColumnCharPos = offset;
}
