#pragma once

#include "editor/text/DataRange.h"

// The overlap codes shared by character marks and line ranges. With A and B
// ranges, and "X holds i" meaning X.inRange(i), the first test that holds wins:
// 7 equal; 3 B holds A.offset and the ends match; 6 same offset and B holds A's end;
// 1 A holds B.offset but not B's end; 4 B holds A.offset but not A's end;
// 2 B holds both A.offset and A's end; 5 A holds both B.offset and B's end; else 0.
class RangeOverlap
{
public:
    static int32_t code(const DataRange &a, const DataRange &b);
};
