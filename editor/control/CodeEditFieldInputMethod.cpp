// Input methods: dead keys, Compose and the input methods of other scripts hand
// the editor composed text. A committed string is typed as one undo step of its
// own; the string still being composed (the preedit) is only shown at the caret,
// never put into the document, until it is committed.
#include "editor/control/CodeEditField.h"

#include "editor/control/Ticks.h"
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
} // namespace

void CodeEditField::inputMethodEvent(QInputMethodEvent *event)
{
    setIgnoreRepaint(true);
    const QString commit = pairSurrogates(event->commitString());
    if (!commit.isEmpty() || event->replacementLength() > 0) {
        if (event->replacementLength() > 0 && SelLength() == 0) {
            // The input method takes back characters beside the caret, within its line.
            const TextLine *line = lines()->getLine(CaretLine());
            const int lineStart = line ? line->offset() : 0;
            const int lineEnd = line ? line->offset() + line->length() - line->delimiterLength : 0;
            const int from = std::clamp(CaretPos() + event->replacementStart(), lineStart, lineEnd);
            const int to = std::clamp(from + event->replacementLength(), from, lineEnd);
            changeSelection(from, to - from, false);
        }
        CurrentEventID = Ticks::now();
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
    setIgnoreRepaint(false);
    Redraw(false);
    event->accept();
}

QVariant CodeEditField::inputMethodQuery(Qt::InputMethodQuery query) const
{
    auto *self = const_cast<CodeEditField *>(this);
    // The caret's line around the caret, at most kSurroundingReach characters
    // each way: an input method never gets the whole document.
    const auto piece = [self] {
        const TextLine *line = self->lines()->getLine(self->CaretLine());
        const int lineStart = line ? line->offset() : 0;
        const int lineEnd = line ? line->offset() + line->length() - line->delimiterLength : 0;
        const int from = std::max(lineStart, self->CaretPos() - kSurroundingReach);
        const int to = std::min(lineEnd, std::max(self->CaretPos(), from) + kSurroundingReach);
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
    case Qt::ImAnchorRectangle:
        return self->imCursorRect();
    case Qt::ImAbsolutePosition:
        return CaretPos();
    case Qt::ImSurroundingText: {
        const auto [from, to] = piece();
        return self->TextRange(from, to - from);
    }
    case Qt::ImCursorPosition:
        return CaretPos() - piece().first;
    case Qt::ImAnchorPosition: {
        const auto [from, to] = piece();
        const int anchor = CaretPos() == SelStart() ? SelStart() + SelLength() : SelStart();
        return std::clamp(anchor, from, to) - from;
    }
    case Qt::ImCurrentSelection:
        return SelLength() <= kSurroundingReach ? self->TextRange(SelStart(), SelLength()) : QString();
    case Qt::ImTextBeforeCursor: {
        const int from = piece().first;
        return self->TextRange(from, CaretPos() - from);
    }
    case Qt::ImTextAfterCursor: {
        const int to = piece().second;
        return self->TextRange(CaretPos(), to - CaretPos());
    }
    default:
        return QWidget::inputMethodQuery(query);
    }
}

QRect CodeEditField::imCursorRect()
{
    int x = 0;
    int y = 0;
    XYAtCharPos(CaretLine(), CaretPos(), x, y);
    if (!preeditString.isEmpty())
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
