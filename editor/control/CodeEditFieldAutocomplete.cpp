// The editor's side of word completion: the grey trailing suggestion at a line
// end, the suggestion popup, and insertion of the chosen option. The vocabulary
// comes from the window through AutocompleteOptionsForPrefix.
#include "editor/control/CodeEditField.h"

#include "editor/control/CharClasses.h"
#include "editor/control/EditFieldGlobals.h"
#include "editor/control/SuggestionWindow.h"
#include "editor/syntax/AutocompleteOptions.h"
#include "editor/text/GapBuffer.h"
#include "editor/text/LineManager.h"
#include "editor/text/MessageCenter.h"
#include "editor/text/TextLine.h"
#include "editor/text/TextSegment.h"

#include <algorithm>

namespace {
// Doubles as a marker: a trailing suggestion equal to this alone has no text to insert, and
// AutocompleteManual then opens the popup instead.
const QString kEllipsis = QString(QChar(0x2026));
} // namespace

std::shared_ptr<AutocompleteOptions> CodeEditField::CurrentAutocompleteOptions()
{
    return mCurrentAutocompleteOptions;
}

// Drops the old options first, so each early return leaves none behind. On success the options
// hold at least one entry, plus the typed text that the insertion later measures against.
bool CodeEditField::fetchAutocompleteOptions()
{
    mCurrentAutocompleteOptions.reset();
    const auto word = CurrentWord();
    // With the caret at the word's start, nothing of the word has been typed before it, so there
    // is nothing to complete.
    if (word->length() == 0 || CaretPos() == word->offset())
        return false;
    const QString prefix = TextStorage()->getText(word->offset(), word->length()).trimmed();
    if (prefix.isEmpty() || prefix == QStringLiteral("."))
        return false;
    mCurrentAutocompleteOptions = raise(onAutocompleteOptionsForPrefix, prefix);
    if (!mCurrentAutocompleteOptions)
        return false;
    if (mCurrentAutocompleteOptions->Options.isEmpty()) {
        mCurrentAutocompleteOptions.reset();
        return false;
    }
    mCurrentAutocompleteOptions->Prefix = prefix;
    // Only the part after the last dot is completed: "app.win.ti" gives "ti", a word without a dot
    // gives itself, and "app." gives an empty component.
    mCurrentAutocompleteOptions->CurrentPathComponent = prefix.section(QChar('.'), -1);
    return true;
}

void CodeEditField::AutocompleteEOL()
{
    fetchAutocompleteOptions();
    const auto options = CurrentAutocompleteOptions();
    if (!options)
        return;
    const QString typed = options->CurrentPathComponent;
    const qsizetype n = options->Options.size();
    if (n >= 2) {
        const QString lcp = options->LongestCommonPrefix;
        OptionForTrailingSuggestion = lcp;
        const qsizetype rest = lcp.size() - typed.size();
        // Taking the tail by length relies on the common prefix starting with the typed component,
        // in whatever case. Typed "get" with common prefix "getItem" shows "Item…"; with common
        // prefix "get" only the ellipsis is left.
        trailingSuggestion = (rest > 0 ? lcp.right(rest) : QString()) + kEllipsis;
    } else if (n == 1) {
        const QString option = options->Options.first();
        if (option.compare(Text(), Qt::CaseInsensitive) == 0)
            return;
        OptionForTrailingSuggestion = option;
        trailingSuggestion = option.mid(EditFieldGlobals::LongestCommonPrefixIndex(option, typed));
    } else {
        return;
    }
    int x = 0, y = 0;
    XYAtCharPos(CaretLine(), CaretPos(), x, y);
    AutocompleteSuggestionInsertionX = x;
}

void CodeEditField::AutocompleteManual()
{
    if (CurrentWord()->length() == 0)
        return;
    // A suggestion already on show is accepted at once, without a new fetch.
    if (!trailingSuggestion.isEmpty() && trailingSuggestion != kEllipsis) {
        AutocompleteOptionSelected(OptionForTrailingSuggestion);
        return;
    }
    fetchAutocompleteOptions();
    const auto options = CurrentAutocompleteOptions();
    if (!options || options->Options.isEmpty())
        return;
    int x = 0, y = 0;
    XYAtCharPos(CaretLine(), CaretPos(), x, y);
    // The caret position is relative to the field, so the field's own origin is added before the
    // popup is placed.
    int fx = 0, fy = 0;
    getFieldXY(fx, fy);
    x += fx;
    y += fy;
    if (onShouldDisplaySuggestionWindowAtPos) {
        // The handler works on copies, so a refusal leaves the computed position as it was.
        int cx = x, cy = y;
        if (onShouldDisplaySuggestionWindowAtPos(cx, cy)) {
            x = cx;
            y = cy;
        }
    }
    openSuggestionWindow(x, y);
}

// An empty option inserts nothing but still closes the popup and takes the focus back.
void CodeEditField::AutocompleteOptionSelected(const QString &option)
{
    if (!option.isEmpty()) {
        const auto options = CurrentAutocompleteOptions();
        const QString typed = options ? options->CurrentPathComponent : QString();
        if (SelLength() > 0) {
            setSelText(option);
        } else if (AutocompleteAppliesStandardCase) {
            // The typed component ends at the caret; near the text's start it cannot
            // reach before offset 0.
            const int typedLength = std::min(CharClasses::charCount(typed), CaretPos());
            // Overwrites the typed text so that the option's own case wins: typed "msgb" with the
            // caret at 10 and option "MsgBox" replaces the 4 characters from offset 6.
            Replace(CaretPos() - typedLength, typedLength, option, -1);
        } else {
            // Keeps what was typed and adds only the rest: "Msg" with option "MsgBox" inserts
            // "Box".
            setSelText(option.mid(EditFieldGlobals::LongestCommonPrefixIndex(option, typed)));
        }
    }
    releaseSuggestionWindow();
    if (AutoIndentNewLines) {
        // The inserted word may have turned the line into a block end, which then needs its
        // indentation adjusted.
        if (auto line = lines()->getLine(CaretLine()); line && line->isBlockEnd) {
            if (IndentBlockEndLine(CaretLine(), true) > 0)
                InvalidateLine(CaretLine());
        }
    }
    setFocus(Qt::OtherFocusReason);
    Redraw(false);
}

void CodeEditField::AutocompleteCancelled(bool focusBack)
{
    if (focusBack)
        setFocus(Qt::OtherFocusReason);
    releaseSuggestionWindow();
}

void CodeEditField::releaseSuggestionWindow()
{
    // Unregistering needs the window's pointer, so it comes before the reset.
    if (currentSuggestionWindow)
        MessageCenter::unregisterForMessage(this, currentSuggestionWindow.get());
    currentSuggestionWindow.reset();
}

void CodeEditField::openSuggestionWindow(int x, int y)
{
    // The popup sends its last message from inside its own handler; it must
    // outlive that call, so it goes away on the next turn of the event loop.
    currentSuggestionWindow
        = std::shared_ptr<SuggestionWindow>(new SuggestionWindow, [](SuggestionWindow *w) { w->deleteLater(); });
    // Registered before it is shown, so that no message from the visible popup is missed.
    MessageCenter::registerForMessage(this, currentSuggestionWindow.get());
    currentSuggestionWindow->show(x, y);
}
