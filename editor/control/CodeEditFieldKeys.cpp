// Key handling: dispatch of one key, undo grouping by time, auto-closed brackets
// and the triggers of automatic indentation. One handled key paints once.
#include "editor/control/CodeEditField.h"

#include "editor/control/CaretBlinker.h"
#include "editor/control/KeyTable.h"
#include "editor/control/Ticks.h"
#include "editor/text/LineManager.h"
#include "editor/text/TextLine.h"

#include <QKeyEvent>

#include <algorithm>

namespace {
// Keystrokes within this many ticks of a group's first key join that group.
constexpr int kUndoGroupTicks = 180;

const QString kOpeners = QStringLiteral("([{");
const QString kClosers = QStringLiteral(")]}");
} // namespace

void CodeEditField::keyPressEvent(QKeyEvent *event)
{
    const KeyTable::Key translated = KeyTable::translate(*event);
    if (translated.swallowed) {
        event->accept();
        return;
    }
    // A character above U+FFFF may come as two key events, one per surrogate:
    // the high one waits for its partner, and a half without one is dropped,
    // so no offset ever falls inside a pair.
    if (translated.text.isEmpty()) {
        QWidget::keyPressEvent(event);
        return;
    }
    const QString key = pairSurrogates(translated.text);
    if (key.isEmpty()) {
        event->accept();
        return;
    }
    eventModifiers = translated.modifiers;
    const bool handled = keyDown(key);
    eventModifiers.reset();
    event->setAccepted(handled);
    if (!handled)
        QWidget::keyPressEvent(event);
}

QString CodeEditField::pairSurrogates(const QString &typed)
{
    QString text = typed;
    if (pendingHighSurrogate) {
        if (!text.isEmpty() && text.front().isLowSurrogate())
            text.prepend(*pendingHighSurrogate);
        pendingHighSurrogate.reset();
    }
    if (!text.isEmpty() && text.back().isHighSurrogate()) {
        pendingHighSurrogate = text.back();
        text.chop(1);
    }
    QString paired;
    paired.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            paired += c;
            paired += text.at(++i);
        } else if (!c.isSurrogate()) {
            paired += c;
        }
    }
    return paired;
}

// The editor takes Tab and Shift+Tab as keys instead of moving the focus.
bool CodeEditField::focusNextPrevChild(bool)
{
    return false;
}

bool CodeEditField::keyDown(const QString &key)
{
    if (raise(onKeyDown, key)) {
        Redraw(false);
        return true;
    }
    if (caretBlinker)
        caretBlinker->resetCountdown();
    return HandleKeyDown(key);
}

bool CodeEditField::startsNewUndoGroup(bool wantTyping) const
{
    return typing != wantTyping || CurrentEventID == 0 || CurrentEventID + kUndoGroupTicks < Ticks::now();
}

int CodeEditField::newUndoGroupStamp()
{
    lastUndoGroupStamp = std::max(Ticks::now(), lastUndoGroupStamp + 1);
    return lastUndoGroupStamp;
}

bool CodeEditField::HandleKeyDown(const QString &key)
{
    return handleKey(key, true);
}

// Qt offers no query of whether a physical key is down, so this variant reads
// the key text like HandleKeyDown and differs only in leaving the hover overlay alone.
bool CodeEditField::HandleKeyDownOriginal(const QString &key)
{
    return handleKey(key, false);
}

bool CodeEditField::handleKey(const QString &key, bool refreshOverlay)
{
    setIgnoreRepaint(true);
    const int code = KeyTable::code(key);
    const KeyTable::Modifiers m = currentModifiers();

    if (code == KeyTable::Backspace || code == KeyTable::ForwardDelete) {
        if (startsNewUndoGroup(false))
            CurrentEventID = newUndoGroupStamp();
        typing = false;
        DeleteChars(code == KeyTable::ForwardDelete);
        updateDesiredColumn(-1);
    } else if (code == KeyTable::Left || code == KeyTable::Right || code == KeyTable::Up || code == KeyTable::Down) {
        CurrentEventID = 0;
        if (code == KeyTable::Left)
            moveCaretLeft();
        else if (code == KeyTable::Right)
            moveCaretRight();
        else if (code == KeyTable::Up)
            moveCaretUp();
        else
            moveCaretDown();
    } else if (code == KeyTable::PageUp || code == KeyTable::PageDown) {
        // They move the caret, so they close the group as the arrows do.
        CurrentEventID = 0;
        moveCaretByPage(code == KeyTable::PageDown);
    } else if (code == KeyTable::Home) {
        ScrollHome();
    } else if (code == KeyTable::End) {
        ScrollEnd();
    } else if (EnableAutocomplete && onShouldTriggerAutocomplete
               && raise(onShouldTriggerAutocomplete, key, fetchAutocompleteOptions())) {
        AutocompleteManual();
    } else {
        if (m.control || m.command || code == KeyTable::FunctionKey || code == KeyTable::Escape) {
            setIgnoreRepaint(false);
            return false;
        }
        if (startsNewUndoGroup(true))
            CurrentEventID = newUndoGroupStamp();
        typing = true;
        typeKey(key, code);
        updateDesiredColumn(-1);
    }

    if (refreshOverlay && MouseOverBlock)
        CreateMouseOverBlockHighlight(CaretLine());
    setIgnoreRepaint(false);
    Redraw(false);
    return true;
}

void CodeEditField::typeKey(const QString &typed, int code)
{
    // A typed Return or Enter becomes the document's line end.
    const QString key = code == KeyTable::Return || code == KeyTable::Enter ? lines()->lineEnding : typed;
    if (SelLength() > 0) {
        Replace(SelStart(), SelLength(), key, -1);
    } else {
        QString text = key;
        const qsizetype opener = AutoCloseBrackets && key.size() == 1 ? kOpeners.indexOf(key) : -1;
        if (opener >= 0)
            text += kClosers.at(opener);
        Insert(SelStart(), text);
        if (opener >= 0 && !ReadOnly())
            setCaretPos(CaretPos() - 1);
    }
    // A refused insertion leaves nothing to indent.
    if (ReadOnly() || !AutoIndentNewLines)
        return;
    LineManager *lm = lines();
    if (code == KeyTable::Return || code == KeyTable::Enter) {
        const int line = lm->getLineNumberForOffset(CaretPos(), 0);
        // The line left behind may have just been closed (a `}` typed, not
        // coloured yet): it goes back to its opener's indentation first, and
        // the new line copies that.
        if (line > 0 && IndentBlockEndLine(line - 1, true) > 0)
            InvalidateLine(line - 1);
        if (IndentNewLine(line, lm->getLine(line), true) > 0)
            InvalidateLine(line);
    } else if (auto caretLine = lm->getLine(CaretLine()); caretLine && caretLine->isBlockEnd) {
        if (IndentBlockEndLine(CaretLine(), true) > 0)
            InvalidateLine(CaretLine());
    }
}
