#pragma once

#include "editor/text/DataRange.h"

// A run of line indices (offset = first line, length = count) with a cursor
// that walks them once and can be told to start over. A change of length
// restarts the cursor; a change of offset does not.
class ModifiedLineRange : public DataRange
{
public:
    ModifiedLineRange() : ModifiedLineRange(0, 0) { }
    ModifiedLineRange(int32_t firstLine, int32_t count) : DataRange(firstLine, count), mCurrentIndex(firstLine) { }

    // Overlap code against `other` (see RangeOverlap), plus 8 when other begins with
    // exactly one line between them after this range and 9 when this one does after other.
    int32_t OverlapsRange(const DataRange &other) const;

    // Whether CurrentIndex still has a line to give.
    bool NextIndex() const { return mCurrentIndex >= 0 || NeedsReset > 0; }
    // The next line of the walk, or -1 once it is over. Any number of pending
    // restarts makes this give `offset` again, once.
    int32_t CurrentIndex();
    void ResetIndex() { ++NeedsReset; }
    // The walk goes on at `line` when that lies ahead of it in the range, and
    // is over when `line` lies past the range: lines between are not given.
    void skipTo(int32_t line);
    // Follows an edit that moved the lines after `after` by `delta` (lines it
    // removed go to after + 1); a walk under way goes on where it was.
    void moveLines(int32_t after, int32_t delta);

protected:
    void LengthChanged() override { ++NeedsReset; }

private:
    int32_t mCurrentIndex = 0;
    int32_t NeedsReset = 0;
};
