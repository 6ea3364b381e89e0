#pragma once

#include "editor/text/CharSelection.h"

#include <memory>
#include <vector>

// The editor's list of coloured character marks. After every AddSelection no
// two marks of one colour share a character, marks of other colours keep only
// their characters outside the new mark, and the new mark is last.
class CharSelectionManager
{
public:
    // Merges, trims and appends; returns the mark appended (the one passed in,
    // possibly grown), or null, changing nothing, for a mark of length 0.
    std::shared_ptr<CharSelection> AddSelection(std::shared_ptr<CharSelection> mark);
    // The marks touching the line, in list order; a new list the caller may extend.
    std::vector<std::shared_ptr<CharSelection>> SelectionsForLine(int32_t line) const;
    void Clear();

    int32_t SelectionCount() const { return mSelectioncount; }
    const std::vector<std::shared_ptr<CharSelection>> &selections() const { return Selections; }

protected:
    std::vector<std::shared_ptr<CharSelection>> Selections;

private:
    int32_t mSelectioncount = 0;
};
