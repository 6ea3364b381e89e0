// Caret movement by the arrow keys and deletion by Backspace and forward Delete.
// S = SelStart, L = SelLength, K = CaretPos, E = S + L; the caret is the anchor
// of an extended selection, its other end moves.
#include "editor/control/CodeEditField.h"

#include "editor/text/GapBuffer.h"
#include "editor/text/LineManager.h"
#include "editor/text/TextLine.h"
#include "editor/text/TextPlaceholder.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstdlib>

namespace {
int lineStart(LineManager *lm, int line)
{
    auto l = lm->getLine(line);
    return l ? l->offset() : 0;
}

int lineTextEnd(LineManager *lm, int line)
{
    auto l = lm->getLine(line);
    return l ? l->offset() + l->length() - l->delimiterLength : 0;
}

int lineEnd(LineManager *lm, int line)
{
    auto l = lm->getLine(line);
    return l ? l->offset() + l->length() : 0;
}
} // namespace

KeyTable::Modifiers CodeEditField::currentModifiers() const
{
    return KeyTable::modifiers(eventModifiers ? *eventModifiers : QGuiApplication::queryKeyboardModifiers());
}

// The bracket the caret has just passed is matched at its own offset.
void CodeEditField::matchBracketAtCaret()
{
    const QString ch = TextStorage()->getCharAt(CaretPos());
    if (!IsBlockChar(ch))
        return;
    if (QStringLiteral(")]}").contains(ch))
        HighlightOpeningBlock(ch, CaretPos());
    else
        HighlightClosingBlock(ch, CaretPos());
}

void CodeEditField::moveCaretLeft()
{
    const KeyTable::Modifiers m = currentModifiers();
    LineManager *lm = lines();
    const int S = SelStart(), L = SelLength(), K = CaretPos(), E = S + L;
    if (m.shift && K < E) {
        if (m.command) {
            const int line = lm->getLineNumberForOffset(E, 0);
            const int s = lineStart(lm, line);
            if (s < E)
                changeSelection(s, K - s, false);
            ViewToCharPos(line, SelStart() + SelLength());
        } else if (m.option) {
            const int p = previousNonAlpha(E);
            changeSelection(p, K - p, false);
            ViewToCharPos(p);
        } else {
            changeSelection(S, L - 1, false);
            ViewToCharPos(SelStart() + SelLength());
        }
    } else if (m.shift) {
        if (m.command) {
            const int line = lm->getLineNumberForOffset(std::max(S, 0), 0);
            const int s = lineStart(lm, line);
            if (s < S)
                changeSelection(s, K - s, false);
            ViewToCharPos(line, SelStart());
        } else if (m.option) {
            const int p = previousNonAlpha(S);
            changeSelection(p, K - p, false);
            ViewToCharPos(SelStart());
        } else {
            changeSelection(S - 1, L + 1, false);
            ViewToCharPos(SelStart());
        }
    } else if (L < 1) {
        int d = 1;
        if (m.command)
            d = S - lineStart(lm, lm->getLineNumberForOffset(S, 0));
        else if (m.option)
            d = S - previousNonAlpha(S);
        changeSelection(S - d, 0, false);
        ViewToCharPos(CaretLine(), CaretPos());
        matchBracketAtCaret();
    } else if (m.command) {
        // Home drops the selection and goes to the line start of its moving end.
        const int line = lm->getLineNumberForOffset(K < E ? E : S, 0);
        changeSelection(lineStart(lm, line), 0, false);
        ViewToCharPos(CaretLine(), CaretPos());
    } else {
        changeSelection(S, 0, false);
    }
    updateDesiredColumn(CaretPos());
}

void CodeEditField::moveCaretRight()
{
    const KeyTable::Modifiers m = currentModifiers();
    LineManager *lm = lines();
    const int S = SelStart(), L = SelLength(), K = CaretPos(), E = S + L;
    if (m.shift && S < K) {
        if (m.command) {
            const int line = lm->getLineNumberForOffset(S, 0);
            const int t = lineTextEnd(lm, line);
            if (S < lineEnd(lm, line))
                changeSelection(t, K - t, false);
            ViewToCharPos(line, SelStart());
        } else if (m.option) {
            const int p = nextNonAlpha(S);
            changeSelection(p, K - p, false);
            ViewToCharPos(p);
        } else {
            changeSelection(S + 1, L - 1, false);
            ViewToCharPos(SelStart());
        }
    } else if (m.shift) {
        if (m.command) {
            const int line = lm->getLineNumberForOffset(E, 0);
            const int t = lineTextEnd(lm, line);
            if (E < lineEnd(lm, line))
                changeSelection(S, t - S, false);
            ViewToCharPos(line, SelStart() + SelLength());
        } else if (m.option) {
            const int p = nextNonAlpha(E);
            changeSelection(p, K - p, false);
            ViewToCharPos(p);
        } else {
            changeSelection(S, L + 1, false);
            ViewToCharPos(SelStart() + SelLength());
        }
    } else if (L < 1) {
        int d = 1;
        if (m.command)
            d = lineTextEnd(lm, lm->getLineNumberForOffset(S, 0)) - S;
        else if (m.option)
            d = nextNonAlpha(S) - S;
        matchBracketAtCaret();
        changeSelection(S + d, 0, false);
        ViewToCharPos(CaretLine(), CaretPos());
    } else if (m.command) {
        // End drops the selection and goes to the line end of its moving end.
        const int line = lm->getLineNumberForOffset(S < K ? S : E, 0);
        changeSelection(lineTextEnd(lm, line), 0, false);
        ViewToCharPos(CaretLine(), CaretPos());
    } else {
        changeSelection(E, 0, false);
    }
    updateDesiredColumn(CaretPos());
}

void CodeEditField::moveCaretUp()
{
    moveCaretVertically(false);
}

void CodeEditField::moveCaretDown()
{
    moveCaretVertically(true);
}

// One line or a page (Option), aiming at the remembered column, or to the
// document's start or end (Command). Vertical moves
// never update that column, so a run of them returns to it past shorter lines.
void CodeEditField::moveCaretVertically(bool down)
{
    const KeyTable::Modifiers m = currentModifiers();
    LineManager *lm = lines();
    const int S = SelStart(), L = SelLength(), K = CaretPos(), E = S + L;
    // Ctrl+Home and Ctrl+End leave a selection for the document's edge.
    if (!m.shift && L > 0 && !m.command) {
        changeSelection(down ? E : S, 0, false);
        return;
    }
    int g = lm->getLineNumberForOffset(S < K ? S : E, 0);
    const int step = m.option ? MaxVisibleLines() - 1 : 1;
    // Command goes past the document's edge, which gives its first line's start or its last line's end.
    if (m.command)
        g = down ? lm->Count() : -1;
    else
        g += down ? step : -step;
    int t = 0;
    if (!down && g < 0) {
        g = 0;
    } else if (down && g >= lm->Count()) {
        g = lm->Count() - 1;
        t = lineTextEnd(lm, g);
    } else {
        t = offsetForXPos(lm->getLine(g), caretDesiredColumn());
    }
    if (m.shift)
        changeSelection(std::min(K, t), std::abs(t - K), false);
    else
        changeSelection(t, 0, false);
    // The scroll targets are rows: with folds a line index is not the row it
    // shows in (a hidden line shows in its fold's row).
    const int row = EnableLineFoldings() ? lm->getNumberOfVisibleLinesUpToLine(g) : g;
    if (!down && row < ScrollPosition())
        changeScrollValues(ScrollPositionX(), row);
    else if (down && row > ScrollPosition() + MaxVisibleLines() - 1)
        changeScrollValues(ScrollPositionX(), row - MaxVisibleLines() + 1);
}

void CodeEditField::moveCaretByPage(bool down)
{
    const KeyTable::Modifiers m = currentModifiers();
    LineManager *lm = lines();
    const bool folds = EnableLineFoldings();
    const int S = SelStart(), K = CaretPos(), E = S + SelLength();
    const auto rowOf = [&](int line) { return folds ? lm->getNumberOfVisibleLinesUpToLine(line) : line; };
    const int rows = lm->Count() - (folds ? lm->invisibleLines() : 0);
    const int page = std::max(MaxVisibleLines() - 1, 1);
    const int from = rowOf(lm->getLineNumberForOffset(S < K ? S : E, 0));
    const int row = from + (down ? page : -page);
    int t = 0;
    int line = 0;
    if (row >= rows) {
        line = lm->Count() - 1;
        t = lineTextEnd(lm, line);
    } else if (row >= 0) {
        line = folds ? lm->getNumberOfLinesNeededToView(row) : row;
        t = offsetForXPos(lm->getLine(line), caretDesiredColumn());
    }
    // The view goes first, so that the caret keeps its place on the screen.
    changeScrollValues(ScrollPositionX(), ScrollPosition() + (down ? page : -page));
    if (m.shift)
        changeSelection(std::min(K, t), std::abs(t - K), false);
    else
        changeSelection(t, 0, false);
    const int shown = rowOf(line);
    if (shown < ScrollPosition())
        changeScrollValues(ScrollPositionX(), shown);
    else if (shown > ScrollPosition() + MaxVisibleLines() - 1)
        changeScrollValues(ScrollPositionX(), shown - MaxVisibleLines() + 1);
}

void CodeEditField::DeleteChars(bool forward)
{
    const KeyTable::Modifiers m = currentModifiers();
    LineManager *lm = lines();
    const int K = CaretPos();
    if (auto R = lm->getLine(CaretLine()); R && R->HasPlaceholders()) {
        if (auto P = R->PlaceholderForOffset(forward ? K + 1 : K - 1))
            changeSelection(R->offset() + P->offset(), P->length(), false);
    }
    if (SelLength() >= 1) {
        Replace(SelStart(), SelLength(), QString(), -1);
        return;
    }
    if (forward) {
        if (CaretPos() < TextLength()) {
            const int n = m.option ? nextNonAlpha(CaretPos()) - CaretPos() : 1;
            Remove(SelStart(), n, false);
        }
        return;
    }
    if (m.option) {
        const int d = CaretPos() - previousNonAlpha(CaretPos());
        Remove(SelStart() - d, d, true);
    } else {
        Remove(SelStart() - 1, 1, true);
    }
}
