// Input methods: dead keys, Compose and the input methods of other scripts hand
// the editor composed text. A committed string is typed as one undo step of its
// own; the string still being composed (the preedit) is only shown at the caret,
// never put into the document, until it is committed.
//
// An input method counts positions in UTF-16 units of the text the editor hands
// it, where the document counts characters: a character above U+FFFF is two
// units and one character. Every position is converted where it crosses.
#include "editor/control/CodeEditField.h"

#include "editor/control/UndoManager.h"
#include "editor/text/GapBuffer.h"
#include "editor/text/LineManager.h"
#include "editor/text/TextLine.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QPainter>

#include <algorithm>

namespace {
// The most characters on either side of the caret an input method is shown of
// its line: enough for any context it reads, bounded however long the line.
constexpr int kSurroundingReach = 512;

// Whether a cell takes two UTF-16 units, as TextCodec writes it.
bool isPaired(char32_t c)
{
    return c - 0x10000u <= 0xFFFFFu;
}

// UTF-16 units of the characters in [from, to).
int unitsIn(const GapBuffer &text, int from, int to)
{
    if (to <= from)
        return 0;
    const auto paired = [](auto cells) {
        int n = 0;
        if constexpr (sizeof(cells[0]) > 1) {
            for (const char32_t c : cells)
                n += int(isPaired(c));
        }
        return n;
    };
    return (to - from)
           + text.visitChunks(from, to - from, [&](auto first, auto second) { return paired(first) + paired(second); });
}

// The character offset `units` UTF-16 units away from `from` (either way),
// within [low, high]. A count that ends inside a character's two units gives its
// start with `roundUp` false and its end with `roundUp` true, so a range made of
// two such offsets never holds half a character.
int offsetAtUnits(const GapBuffer &text, int from, qint64 units, int low, int high, bool roundUp)
{
    int at = std::clamp(from, low, std::max(low, high));
    qint64 walked = 0;
    if (units < 0) {
        while (walked < -units && at > low)
            walked += isPaired(text.codeAt(--at)) ? 2 : 1;
        return walked > -units && roundUp ? at + 1 : at;
    }
    while (walked < units && at < high)
        walked += isPaired(text.codeAt(at++)) ? 2 : 1;
    return walked > units && !roundUp ? at - 1 : at;
}
} // namespace

void CodeEditField::inputMethodEvent(QInputMethodEvent *event)
{
    setIgnoreRepaint(true);
    const QString commit = pairSurrogates(event->commitString());
    if (!commit.isEmpty() || event->replacementLength() > 0) {
        if (event->replacementLength() > 0 && SelLength() == 0) {
            // The input method takes back characters beside the caret, within its
            // line; a range that cuts a character takes all of it.
            const TextLine *line = lines()->getLine(CaretLine());
            const int lineStart = line ? line->offset() : 0;
            const int lineEnd = line ? line->offset() + line->length() - line->delimiterLength : 0;
            const qint64 start = event->replacementStart();
            const GapBuffer &text = *TextStorage();
            const int from = offsetAtUnits(text, CaretPos(), start, lineStart, lineEnd, false);
            const int to
                = offsetAtUnits(text, CaretPos(), start + event->replacementLength(), lineStart, lineEnd, true);
            changeSelection(from, std::max(to, from) - from, false);
        }
        // A group of its own whatever the time, so that two commits within one
        // tick, or a commit and a key, undo apart.
        CurrentEventID = UndoMgr()->newStandaloneGroup();
        typing = true;
        if (commit.isEmpty())
            Replace(SelStart(), SelLength(), QString(), -1);
        else
            typeKey(commit, KeyTable::code(commit));
        updateDesiredColumn(-1);
        CurrentEventID = 0;
    }
    preeditString = event->preeditString();
    preeditCursor = preeditString.size();
    for (const QInputMethodEvent::Attribute &a : event->attributes()) {
        if (a.type == QInputMethodEvent::Cursor)
            preeditCursor = std::clamp(a.start, 0, int(preeditString.size()));
    }
    // Never between the two halves of a character.
    if (preeditCursor > 0 && preeditCursor < preeditString.size() && preeditString.at(preeditCursor).isLowSurrogate()
        && preeditString.at(preeditCursor - 1).isHighSurrogate())
        --preeditCursor;
    setIgnoreRepaint(false);
    Redraw(false);
    event->accept();
}

QVariant CodeEditField::inputMethodQuery(Qt::InputMethodQuery query) const
{
    auto *self = const_cast<CodeEditField *>(this);
    const GapBuffer &text = *self->TextStorage();
    // The selection's two ends as an input method takes them: the caret's end is
    // the cursor and the other the anchor; a caret that a selection was set
    // around stands for the selection's end.
    const int selEnd = SelStart() + SelLength();
    const bool caretAtStart = CaretPos() == SelStart();
    const int cursor = caretAtStart ? SelStart() : selEnd;
    const int anchor = caretAtStart ? selEnd : SelStart();
    // The cursor's line around the cursor, at most kSurroundingReach characters
    // each way: an input method never gets the whole document.
    const auto piece = [self, cursor] {
        const TextLine *line = self->lines()->getLine(self->lines()->getLineNumberForOffset(cursor, 0));
        const int lineStart = line ? line->offset() : 0;
        const int lineEnd = line ? line->offset() + line->length() - line->delimiterLength : 0;
        const int from = std::max(lineStart, cursor - kSurroundingReach);
        const int to = std::min(lineEnd, std::max(cursor, from) + kSurroundingReach);
        return std::pair {from, std::max(to, from)};
    };
    switch (query) {
    case Qt::ImEnabled:
        return !ReadOnly();
    case Qt::ImHints:
        return int(Qt::ImhMultiLine | Qt::ImhNoAutoUppercase | Qt::ImhNoPredictiveText);
    case Qt::ImFont:
        return textQFont();
    case Qt::ImCursorRectangle:
        return self->imCursorRect(cursor);
    case Qt::ImAnchorRectangle:
        return self->imCursorRect(anchor);
    case Qt::ImAbsolutePosition:
        // A document in one-byte cells holds no character above U+FFFF, so only
        // a wide one is counted up to the cursor.
        return text.CellBytes() == 1 ? cursor : unitsIn(text, 0, cursor);
    case Qt::ImSurroundingText: {
        const auto [from, to] = piece();
        return self->TextRange(from, to - from);
    }
    case Qt::ImCursorPosition:
        return unitsIn(text, piece().first, cursor);
    case Qt::ImAnchorPosition: {
        const auto [from, to] = piece();
        return unitsIn(text, from, std::clamp(anchor, from, to));
    }
    case Qt::ImCurrentSelection:
        return SelLength() <= kSurroundingReach ? self->TextRange(SelStart(), SelLength()) : QString();
    case Qt::ImTextBeforeCursor: {
        const int from = piece().first;
        return self->TextRange(from, cursor - from);
    }
    case Qt::ImTextAfterCursor: {
        const int to = piece().second;
        return self->TextRange(cursor, to - cursor);
    }
    default:
        return QWidget::inputMethodQuery(query);
    }
}

// The rectangle of the character cell at `offset`; at the caret, after the
// part of a composition before its composing caret.
QRect CodeEditField::imCursorRect(int offset)
{
    int x = 0;
    int y = 0;
    XYAtCharPos(offset, x, y);
    if (offset == CaretPos() && !preeditString.isEmpty())
        x += int(QFontMetricsF(textQFont()).horizontalAdvance(preeditString.left(preeditCursor)));
    return QRect(x, y - TextHeight(), 1, TextHeight());
}

void CodeEditField::inputMethodCaretMoved()
{
    if (hasFocus)
        QGuiApplication::inputMethod()->update(Qt::ImQueryInput);
}

void CodeEditField::commitPreedit()
{
    if (!preeditString.isEmpty())
        QGuiApplication::inputMethod()->commit();
    // An input method that commits nothing leaves nothing shown either.
    preeditString.clear();
}

QRect CodeEditField::preeditRect()
{
    if (preeditString.isEmpty())
        return QRect();
    int x = 0;
    int y = 0;
    XYAtCharPos(CaretLine(), CaretPos(), x, y);
    const int w = int(QFontMetricsF(textQFont()).horizontalAdvance(preeditString)) + 2;
    return QRect(x, y - TextHeight(), w, TextHeight());
}

// Drawn over the text after the caret, underlined, with a caret of its own.
void CodeEditField::paintPreedit(QPainter &g)
{
    const QRect r = preeditRect();
    if (r.isEmpty())
        return;
    const QFontMetricsF metrics(textQFont());
    g.save();
    g.setFont(textQFont());
    g.fillRect(r, BackColor());
    g.setPen(TextColor());
    const double baseline = r.bottom() - metrics.descent();
    g.drawText(QPointF(r.left(), baseline), preeditString);
    g.drawLine(QPointF(r.left(), baseline + 1), QPointF(r.right() - 1, baseline + 1));
    const int cx = r.left() + int(metrics.horizontalAdvance(preeditString.left(preeditCursor)));
    g.fillRect(QRect(cx, r.top() + 1, ThickInsertionPoint() ? 2 : 1, r.height() - 1), CaretColor());
    g.restore();
}
