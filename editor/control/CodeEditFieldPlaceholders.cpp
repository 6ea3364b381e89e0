// Placeholder navigation: the next placeholder after the caret, wrapping once.
#include "editor/control/CodeEditField.h"

#include "editor/text/LineManager.h"
#include "editor/text/TextLine.h"
#include "editor/text/TextPlaceholder.h"

void CodeEditField::SelectNextPlaceholder()
{
    LineManager *lm = lines();
    const auto select = [this](const TextLine &line, const TextPlaceholder &p) {
        changeSelection(line.offset() + p.offset() + p.length() / 2, 0, false);
        Redraw(false);
    };
    // Each later line is searched from its own start, so a placeholder at the first
    // character of a line is found wherever that line lies. Lines with
    // placeholders keep their records: the others need not be made.
    for (int i = CaretLine(); i < lm->Count(); ++i) {
        auto line = lm->existingLine(i);
        if (!line || !lm->lineIsVisible(i))
            continue;
        const int from = i == CaretLine() ? CaretPos() : line->offset() - 1;
        if (auto p = line->NextPlaceholderFromOffset(from)) {
            select(*line, *p);
            return;
        }
    }
    for (int i = 0; i <= CaretLine() && i < lm->Count(); ++i) {
        auto line = lm->existingLine(i);
        if (!line || !lm->lineIsVisible(i))
            continue;
        if (auto p = line->NextPlaceholderFromOffset(line->offset() - 1)) {
            select(*line, *p);
            return;
        }
    }
}
