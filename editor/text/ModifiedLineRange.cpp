#include "editor/text/ModifiedLineRange.h"

#include "editor/text/RangeOverlap.h"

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
