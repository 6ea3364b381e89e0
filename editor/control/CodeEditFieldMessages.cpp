#include "editor/control/CodeEditField.h"

#include "editor/syntax/LineHighlighter.h"
#include "editor/text/LineManager.h"
#include "editor/text/Message.h"
#include "editor/text/ModifiedLineRange.h"
#include "editor/text/ModifiedLineRangeManager.h"

#include <algorithm>

// Companions never call the control; they send messages with themselves as
// sender. Senders are told apart by identity.
void CodeEditField::receiveMessage(Message& m)
{
    const int kind = m.Info(1).toInt();
    const void* sender = m.Sender();

    if (sender == lines()) {
        switch (kind) {
        case 1:
            LineCountChanged(m.Info(2).toInt());
            break;
        case 2: {
            const int first = m.Info(2).toInt();
            const int count = m.Info(3).toInt();
            if (lineTableEdit.active) {
                lineTableEdit.first = std::min(lineTableEdit.first, first);
                lineTableEdit.end = std::max(lineTableEdit.end, first + count);
            }
            if (mHighlighter)
                mHighlighter->linesChanged(first, count);
            // The caret line gets its colours at once instead of waiting its turn.
            if (first == CaretLine() && highlighterRunning())
                highlightLineNow(first);
            if (!SyntaxDefinition() && loadingDocument)
                break;
            modifiedLines()->AddRange(std::make_shared<ModifiedLineRange>(first, count));
            break;
        }
        case 3:
            MaxLineLengthChanged(m.Info(2).toInt());
            break;
        case 4:
            LineSymbolsRemoved(m.Info(2).value<TextLineList>());
            break;
        default:
            break;
        }
        return;
    }

    if (currentSuggestionWindow && sender == currentSuggestionWindow.get()) {
        switch (kind) {
        case 1:
            AutocompleteCancelled(m.Info(2).toBool());
            break;
        case 3:
            HandleKeyDown(m.Info(2).toString());
            break;
        case 2:
            m.addInfo(3, QVariant::fromValue(CurrentAutocompleteOptions()));
            break;
        case 4:
            AutocompleteOptionSelected(m.Info(2).toString());
            break;
        default:
            break;
        }
        return;
    }

    if (isHighlighterSender(sender)) {
        switch (kind) {
        case 0:
            raise(onHighlightingComplete);
            break;
        case 1:
            LineHighlighted(m.Info(2).toInt());
            break;
        case 2:
            Redraw(false);
            break;
        default:
            break;
        }
    }
}
