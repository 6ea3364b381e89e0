#include "editor/text/LineColourCache.h"

#include <cstring>
#include <functional>
#include <string_view>

LineColourCache::LineColourCache(size_t maxEntries, size_t maxUnits) : mMaxEntries(maxEntries), mMaxUnits(maxUnits) {}

uint64_t LineColourCache::hashOf(QStringView text, const HighlightContext *start)
{
    const std::u16string_view units(reinterpret_cast<const char16_t *>(text.utf16()), size_t(text.size()));
    const uint64_t h = std::hash<std::u16string_view>()(units);
    return h ^ (uint64_t(reinterpret_cast<uintptr_t>(start)) * 0x9E3779B97F4A7C15ull);
}

bool LineColourCache::holds(const Entry &e, uint64_t hash, QStringView text, const HighlightContext *start) const
{
    return e.hash == hash && e.start == start && e.textLength == uint32_t(text.size()) &&
           std::memcmp(mTexts.data() + e.textAt, text.utf16(), size_t(text.size()) * sizeof(char16_t)) == 0;
}

const LineColourCache::Colouring *LineColourCache::find(QStringView text, const HighlightContext *start) const
{
    if (mEntries.empty() || text.size() > kLongestText)
        return nullptr;
    const uint64_t hash = hashOf(text, start);
    const size_t mask = mSlots.size() - 1;
    for (size_t i = size_t(hash) & mask;; i = (i + 1) & mask) {
        const uint32_t slot = mSlots[i];
        if (slot == 0)
            return nullptr;
        const Entry &e = mEntries[slot - 1];
        if (holds(e, hash, text, start))
            return &e.colouring;
    }
}

void LineColourCache::insert(QStringView text, const HighlightContext *start, const Colouring &colouring)
{
    if (text.size() > kLongestText || colouring.runs.hasPlaceholders())
        return;
    if (mEntries.size() >= mMaxEntries || mTexts.size() + size_t(text.size()) > mMaxUnits)
        forgetAll();
    // At most half the slots in use keeps the probes short.
    if ((mEntries.size() + 1) * 2 > mSlots.size())
        growSlots();
    const uint64_t hash = hashOf(text, start);
    const size_t mask = mSlots.size() - 1;
    size_t i = size_t(hash) & mask;
    for (; mSlots[i] != 0; i = (i + 1) & mask)
        if (holds(mEntries[mSlots[i] - 1], hash, text, start))
            return;
    const auto *units = reinterpret_cast<const char16_t *>(text.utf16());
    mEntries.push_back({hash, uint32_t(mTexts.size()), uint32_t(text.size()), start, colouring});
    mTexts.insert(mTexts.end(), units, units + text.size());
    mSlots[i] = uint32_t(mEntries.size());
}

void LineColourCache::growSlots()
{
    const size_t size = mSlots.empty() ? 256 : mSlots.size() * 2;
    mSlots.assign(size, 0);
    const size_t mask = size - 1;
    for (size_t e = 0; e < mEntries.size(); ++e) {
        size_t i = size_t(mEntries[e].hash) & mask;
        while (mSlots[i] != 0)
            i = (i + 1) & mask;
        mSlots[i] = uint32_t(e + 1);
    }
}

// Keeps the capacity: a cache that filled up once is likely to fill up again.
void LineColourCache::forgetAll()
{
    mEntries.clear();
    mTexts.clear();
    std::fill(mSlots.begin(), mSlots.end(), 0);
}

void LineColourCache::clear()
{
    std::vector<Entry>().swap(mEntries);
    std::vector<uint32_t>().swap(mSlots);
    std::vector<char16_t>().swap(mTexts);
    mDefinition = nullptr;
}

void LineColourCache::useDefinition(const void *definition)
{
    if (definition != mDefinition) {
        clear();
        mDefinition = definition;
    }
}
