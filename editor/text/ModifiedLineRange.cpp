/*
 * Walks a range of lines with a cursor that turns -1 once the walk is over and takes up a pending
 * restart only at the next CurrentIndex call.
 */
#include "editor/text/ModifiedLineRange.h"

#include "editor/text/RangeOverlap.h"

#include <algorithm>

int32_t ModifiedLineRange::OverlapsRange(const DataRange &other) const
{
    if (const int32_t c = RangeOverlap::code(*this, other))
        return c;
    if (offset() + length() + 1 == other.offset())
        return 8;
    if (other.offset() + other.length() + 1 == offset())
        return 9;
    return 0;
}

// Offset 10 and length 3 give 10, 11, 12, then -1; a restarted empty range still gives its offset
// once.
int32_t ModifiedLineRange::CurrentIndex()
{
    if (NeedsReset > 0) {
        mCurrentIndex = offset();
        NeedsReset = 0;
    }
    const int32_t v = mCurrentIndex;
    if (v < 0)
        return v;
    mCurrentIndex = v + 1;
    if (mCurrentIndex >= offset() + length())
        mCurrentIndex = -1;
    return v;
}

void ModifiedLineRange::skipTo(int32_t line)
{
    if (NeedsReset > 0 || mCurrentIndex < 0 || line <= mCurrentIndex)
        return;
    mCurrentIndex = line < offset() + length() ? line : -1;
}

void ModifiedLineRange::moveLines(int32_t after, int32_t delta)
{
    const auto moved
        = [after, delta](int32_t line) { return line <= after ? line : std::max(after + 1, line + delta); };
    const int32_t start = moved(offset());
    const int32_t end = std::max(start, moved(offset() + length()));
    // setLength can count a restart through LengthChanged; restoring the count lets the walk go
    // on.
    const int32_t pendingResets = NeedsReset;
    setOffset(start);
    setLength(end - start);
    NeedsReset = pendingResets;
    if (mCurrentIndex > after) {
        mCurrentIndex = moved(mCurrentIndex);
        if (mCurrentIndex >= end)
            mCurrentIndex = -1;
    }
}
