/*
 * Keeps coloured marks disjoint by fitting the listed ones around each new mark. AddSelection()
 * walks the list, absorbing overlapping marks of the new mark's colour and cutting the others
 * back, then appends the new mark last. The separate count is set again whenever the list changes.
 */
#include "editor/text/CharSelectionManager.h"

#include <algorithm>

std::shared_ptr<CharSelection> CharSelectionManager::AddSelection(std::shared_ptr<CharSelection> n)
{
    if (!n || n->length() == 0)
        return nullptr;
    // The size is read again on every step: a split appends a mark that this walk must visit too.
    size_t i = 0;
    while (i < Selections.size()) {
        const std::shared_ptr<CharSelection> e = Selections[i];
        const int32_t code = e->OverlapsSelection(*n);
        if (code == 0) {
            ++i;
            continue;
        }
        // While the listed marks are disjoint, growing n adds only e's characters, so marks
        // already passed need no second look. Marks [0, 4) and [2, 8) become [0, 8).
        if (e->SelectionColor == n->SelectionColor) {
            n->StartLine = std::min(n->StartLine, e->StartLine);
            n->EndLine = std::max(n->EndLine, e->EndLine);
            const int32_t start = std::min(n->offset(), e->offset());
            const int32_t end = std::max(n->EndOffset(), e->EndOffset());
            n->setOffset(start);
            n->setLength(end - start);
            Selections.erase(Selections.begin() + ptrdiff_t(i));
            continue;
        }
        switch (code) {
        case 1:
        case 5: {
            // Built before e is shortened, as it needs e's old end. For e [0, 10) and n [3, 6), e
            // keeps [0, 3) and the tail [3, 10) is cut to [6, 10) when the walk reaches it.
            auto tail = std::make_shared<CharSelection>(
                n->offset(), e->EndOffset() - n->offset(), n->StartLine, e->EndLine, e->SelectionColor);
            tail->LosesFocus = e->LosesFocus;
            tail->Rounded = e->Rounded;
            Selections.push_back(tail);
            e->setLength(n->offset() - e->offset());
            e->EndLine = n->StartLine;
            ++i;
            break;
        }
        case 4:
            // Length first: EndOffset() depends on the offset, which the next line moves.
            e->setLength(e->EndOffset() - n->EndOffset());
            e->setOffset(n->EndOffset());
            e->StartLine = n->EndLine;
            ++i;
            break;
        default: // 2, 3, 6, 7: e lies within n
            Selections.erase(Selections.begin() + ptrdiff_t(i));
            break;
        }
    }
    Selections.push_back(n);
    mSelectioncount = int32_t(Selections.size());
    return n;
}

std::vector<std::shared_ptr<CharSelection>> CharSelectionManager::SelectionsForLine(int32_t line) const
{
    std::vector<std::shared_ptr<CharSelection>> out;
    for (const auto &s : Selections) {
        if (s->IsLineIndexInRange(line))
            out.push_back(s);
    }
    return out;
}

void CharSelectionManager::Clear()
{
    Selections.clear();
    mSelectioncount = 0;
}
