// The control's side of the rows kept across paint passes (RowPainter keeps
// them): what its gutter cells show, which rows follow line indexes, and the
// marks that follow their lines when an edit adds or removes lines.
#include "CodeEditField.h"

#include "editor/text/CharSelection.h"
#include "editor/text/CharSelectionManager.h"
#include "editor/text/LineManager.h"

#include <algorithm>

RowPainter::GutterView CodeEditField::gutterView()
{
    RowPainter::GutterView view;
    view.caretLine = CaretLine();
    view.dirtyLines = DisplayDirtyLines();
    view.foldings = EnableLineFoldings();
    view.lines = lines();
    view.bookmarks = &BookmarkTable();
    return view;
}

bool CodeEditField::rowsFollowLineIndexes()
{
    return onPaintBelowLine || onPaintAboveLine || onUseBackgroundColorForLine
           || !HighlightedRanges()->selections().empty();
}

void CodeEditField::renumberDrawnRows(int first, int oldEnd, int delta)
{
    rowPainter.renumber(
        first, oldEnd, delta, delta != 0 && rowsFollowLineIndexes(), EnableLineFoldings() ? lines() : nullptr);
    // Marks taken before the edit follow their lines; a mark inside the
    // replaced range lands on its first line, which is painted anyway.
    const auto follow = [&](int line) { return line < first ? line : line < oldEnd ? first : line + delta; };
    QSet<int> &invalid = invalidLines();
    if (!invalid.isEmpty()) {
        QSet<int> renumbered;
        renumbered.reserve(invalid.size());
        for (int line : std::as_const(invalid))
            renumbered.insert(follow(line));
        invalid = std::move(renumbered);
    }
    if (lastDrawnCaretLine >= 0)
        lastDrawnCaretLine = follow(lastDrawnCaretLine);
    if (previouslyDrawnSelection && previouslyDrawnSelection->StartLine >= 0) {
        CharSelection &s = *previouslyDrawnSelection;
        const int end = s.EndLine;
        s.StartLine = follow(s.StartLine);
        s.EndLine = end < first ? end : end < oldEnd ? std::max(first, oldEnd + delta - 1) : end + delta;
    }
}
