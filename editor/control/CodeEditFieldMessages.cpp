/*
 * Routes notices from the line table, the open suggestion window and the highlighters to the
 * control's own handlers. The sender's address selects the branch, and that sender's class then
 * decodes the notice and its values. A change of lines fans out furthest: it can widen the range
 * of a running table edit, inform the highlighter, colour the caret line and record a modified
 * range. Messages from other senders, and notices without a case, have no effect.
 */
#include "editor/control/CodeEditField.h"

#include "editor/control/SuggestionWindow.h"
#include "editor/syntax/LineHighlighter.h"
#include "editor/text/LineManager.h"
#include "editor/text/Message.h"
#include "editor/text/ModifiedLineRange.h"
#include "editor/text/ModifiedLineRangeManager.h"

#include <algorithm>

// Companions never call the control; they send messages with themselves as
// sender. Senders are told apart by identity.
void CodeEditField::receiveMessage(Message &m)
{
    const void *sender = m.Sender();

    if (sender == lines()) {
        switch (LineManager::noticeOf(m)) {
        case LineManager::LineCountChanged:
            LineCountChanged(LineManager::lineCountOf(m));
            break;
        case LineManager::LinesChanged: {
            const auto [first, count] = LineManager::changedLinesOf(m);
            if (lineTableEdit.active) {
                lineTableEdit.first = std::min(lineTableEdit.first, first);
                lineTableEdit.end = std::max(lineTableEdit.end, first + count);
            }
            if (mHighlighter)
                mHighlighter->linesChanged(first, count);
            // The caret line gets its colours at once instead of waiting its turn.
            if (first == CaretLine() && highlighterRunning())
                highlightLineNow(first);
            // Text loaded without a syntax definition is not recorded as modified. With a
            // definition set, ranges are recorded even while loading.
            if (!SyntaxDefinition() && loadingDocument)
                break;
            modifiedLines()->AddRange(std::make_shared<ModifiedLineRange>(first, count));
            break;
        }
        case LineManager::LongestLineChanged:
            MaxLineLengthChanged(LineManager::longestLineOf(m));
            break;
        case LineManager::LineSymbolsRemoved:
            LineSymbolsRemoved(LineManager::removedSymbolsOf(m));
            break;
        default:
            break;
        }
        return;
    }

    // The pointer is tested first because there may be no window open.
    if (currentSuggestionWindow && sender == currentSuggestionWindow.get()) {
        switch (SuggestionWindow::noticeOf(m)) {
        case SuggestionWindow::Cancelled:
            AutocompleteCancelled(SuggestionWindow::focusBackOf(m));
            break;
        case SuggestionWindow::KeyTyped:
            // This enters below keyDown, so a key typed in the window raises no onKeyDown and does
            // not reset the blink countdown.
            HandleKeyDown(SuggestionWindow::typedKeyOf(m));
            break;
        case SuggestionWindow::OptionsWanted:
            // The answer travels back in the same message, so it must be filled in before this
            // function returns.
            SuggestionWindow::answerOptions(m, CurrentAutocompleteOptions());
            break;
        case SuggestionWindow::OptionChosen:
            AutocompleteOptionSelected(SuggestionWindow::chosenOptionOf(m));
            break;
        default:
            break;
        }
        return;
    }

    if (isHighlighterSender(sender)) {
        switch (LineHighlighter::noticeOf(m)) {
        case LineHighlighter::Finished:
            raise(onHighlightingComplete);
            break;
        case LineHighlighter::LineColoured: {
            const int line = LineHighlighter::colouredLineOf(m);
            LineHighlighted(line);
            // A long line coloured again is measured anew from where its
            // runs changed: a caret shown on it stays where it stands.
            if (line == CaretLine() && followHeldCaret())
                redrawSoon();
            break;
        }
        case LineHighlighter::ScreenLinesColoured:
            Redraw(false);
            break;
        default:
            break;
        }
    }
}
