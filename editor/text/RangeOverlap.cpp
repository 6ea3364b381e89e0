/*
 * Sorts the way two ranges lie into one code, taking the first test that holds; equality comes
 * first because two equal non-empty ranges would also pass the test for 3.
 */
#include "editor/text/RangeOverlap.h"

int32_t RangeOverlap::code(const DataRange &a, const DataRange &b)
{
    if (a.offset() == b.offset() && a.length() == b.length())
        return 7;
    if (b.inRange(a.offset()) && a.EndOffset() == b.EndOffset())
        return 3;
    if (a.offset() == b.offset() && b.inRange(a.EndOffset()))
        return 6;
    if (a.inRange(b.offset()) && !a.inRange(b.EndOffset()))
        return 1;
    if (b.inRange(a.offset()) && !b.inRange(a.EndOffset()))
        return 4;
    if (b.inRange(a.offset()) && b.inRange(a.EndOffset()))
        return 2;
    if (a.inRange(b.offset()) && a.inRange(b.EndOffset()))
        return 5;
    return 0;
}
