#pragma once

#include "editor/text/ModifiedLineRange.h"

#include <memory>
#include <utility>
#include <vector>

// Line ranges waiting to be highlighted again. AddRange merges the new range
// with waiting ranges that overlap it or lie one line away (one pass, so the
// list may still hold neighbours the grown range passed); the merged range is
// appended last, and NextRange hands out the last range first.
class ModifiedLineRangeManager
{
public:
    // Returns the range appended (the one passed in, grown by merges), or null,
    // changing nothing, for a range of length 0.
    std::shared_ptr<ModifiedLineRange> AddRange(std::shared_ptr<ModifiedLineRange> range);
    // Removes and returns the last range. The list must not be empty.
    std::shared_ptr<ModifiedLineRange> NextRange();
    bool containsLine(int32_t line) const;
    void Clear() { Ranges.clear(); }
    // Hands the waiting ranges over and forgets them.
    std::vector<std::shared_ptr<ModifiedLineRange>> takeRanges() { return std::exchange(Ranges, {}); }

    int32_t RangeCount() const { return int32_t(Ranges.size()); }
    const std::vector<std::shared_ptr<ModifiedLineRange>> &ranges() const { return Ranges; }

private:
    std::vector<std::shared_ptr<ModifiedLineRange>> Ranges;
};
