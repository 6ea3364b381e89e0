/*
 * Stacks line ranges so that a new one absorbs the waiting ranges it meets and goes on top, where
 * NextRange takes it first.
 */
#include "editor/text/ModifiedLineRangeManager.h"

#include <algorithm>

std::shared_ptr<ModifiedLineRange> ModifiedLineRangeManager::AddRange(std::shared_ptr<ModifiedLineRange> range)
{
    if (!range || range->length() == 0)
        return nullptr;
    size_t i = 0;
    while (i < Ranges.size()) {
        const std::shared_ptr<ModifiedLineRange> &e = Ranges[i];
        if (e->OverlapsRange(*range) == 0) {
            ++i;
            continue;
        }
        // Both ends are read before the setters below change range.
        const int32_t start = std::min(e->offset(), range->offset());
        const int32_t end = std::max(e->EndOffset(), range->EndOffset());
        range->setOffset(start);
        range->setLength(end - start);
        // The erase moves the next range into slot i, so i stays; e must not be used after it.
        Ranges.erase(Ranges.begin() + ptrdiff_t(i));
    }
    Ranges.push_back(range);
    return range;
}

std::shared_ptr<ModifiedLineRange> ModifiedLineRangeManager::NextRange()
{
    std::shared_ptr<ModifiedLineRange> last = std::move(Ranges.back());
    Ranges.pop_back();
    return last;
}

bool ModifiedLineRangeManager::containsLine(int32_t line) const
{
    return std::any_of(Ranges.begin(), Ranges.end(), [line](const auto &r) { return r->inRange(line); });
}
