#include "editor/text/LineColourCache.h"

#include "editor/text/ByteHash.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sys/mman.h>

LineColourCache::LineColourCache(size_t maxEntries, size_t maxUnits) : mMaxEntries(maxEntries), mMaxUnits(maxUnits) { }

// A line is some forty units, hashed once per colouring.
uint64_t LineColourCache::hashOf(QStringView text, const HighlightContext *start)
{
    const size_t n = size_t(text.size()) * sizeof(char16_t);
    return hashBytes(text.utf16(), n,
        (0x9E3779B97F4A7C15ull ^ n) + uint64_t(reinterpret_cast<uintptr_t>(start)) * 0xC2B2AE3D27D4EB4Full);
}

bool LineColourCache::holds(const Entry &e, uint64_t hash, QStringView text, const HighlightContext *start) const
{
    return e.hash == hash && e.start == start && e.textLength == uint32_t(text.size())
           && std::memcmp(mTexts.data() + e.textAt, text.utf16(), size_t(text.size()) * sizeof(char16_t)) == 0;
}

void LineColourCache::countLookup(bool found)
{
    ++mWindowLookups;
    mWindowFinds += found ? 1 : 0;
    // Fewer than one find in 32 lookups: the lines do not repeat here.
    const uint32_t window = mSparse ? kSparseWindow : kFullWindow;
    if (mWindowLookups < window)
        return;
    mSparse = mWindowFinds * 32 < mWindowLookups;
    mWindowLookups = 0;
    mWindowFinds = 0;
}

const LineColourCache::Colouring *LineColourCache::find(QStringView text, const HighlightContext *start)
{
    mLastText = text.utf16();
    mLastLength = text.size();
    mLastStart = start;
    mLastSkipped = false;
    if (text.size() > kLongestText)
        return nullptr;
    if (mSparse) {
        if (mSkipCountdown > 0) {
            --mSkipCountdown;
            mLastSkipped = true;
            return nullptr;
        }
        mSkipCountdown = kSparseStep - 1;
    }
    mLastHash = hashOf(text, start);
    const Colouring *found = nullptr;
    if (mUsed != 0) {
        const size_t mask = mSlotMask;
        for (size_t i = size_t(mLastHash) & mask; live(mSlots[i]); i = (i + 1) & mask) {
            const Entry &e = mEntries[mSlots[i].entry - 1];
            if (holds(e, mLastHash, text, start)) {
                found = &e.colouring;
                break;
            }
        }
    }
    countLookup(found != nullptr);
    return found;
}

void LineColourCache::insert(QStringView text, const HighlightContext *start, const Colouring &colouring)
{
    if (text.size() > kLongestText || size_t(text.size()) > mMaxUnits || colouring.runs.hasPlaceholders())
        return;
    const bool lastLookup = text.utf16() == mLastText && text.size() == mLastLength && start == mLastStart;
    if (lastLookup && mLastSkipped)
        return;
    const uint64_t hash = lastLookup ? mLastHash : hashOf(text, start);
    if (!mSlots)
        reserve();
    if (mUsed >= mMaxEntries || mTextsUsed + size_t(text.size()) > mMaxUnits)
        forgetAll();
    const size_t mask = mSlotMask;
    size_t i = size_t(hash) & mask;
    for (; live(mSlots[i]); i = (i + 1) & mask)
        if (holds(mEntries[mSlots[i].entry - 1], hash, text, start))
            return;
    const auto *units = reinterpret_cast<const char16_t *>(text.utf16());
    Entry entry {hash, uint32_t(mTextsUsed), uint32_t(text.size()), start, colouring};
    // After forgetting, the old generation's entry in this place goes now.
    if (mUsed < mEntries.size())
        mEntries[mUsed] = std::move(entry);
    else
        mEntries.push_back(std::move(entry));
    if (mTextsUsed + size_t(text.size()) > mTexts.size())
        mTexts.resize(mTextsUsed + size_t(text.size()));
    std::memcpy(mTexts.data() + mTextsUsed, units, size_t(text.size()) * sizeof(char16_t));
    mTextsUsed += size_t(text.size());
    ++mUsed;
    mPeakUsed = std::max(mPeakUsed, mUsed);
    mSlots[i] = {uint32_t(mUsed), mGeneration};
}

void LineColourCache::FreeSlots::operator()(Slot *table) const
{
    std::free(table);
}

// Reserved, never touched until used: no insertion moves what is held.
void LineColourCache::reserve()
{
    const size_t count = std::bit_ceil(std::max<size_t>(mMaxEntries, 1) * 2);
    // All-zero bytes are empty slots.
    auto *table = static_cast<Slot *>(std::calloc(count, sizeof(Slot)));
    if (!table)
        throw std::bad_alloc();
    mSlots.reset(table);
    mSlotMask = count - 1;
    mEntries.reserve(mMaxEntries);
    mTexts.reserve(mMaxUnits);
}

// A new generation: every slot of the old one reads as empty, and its entries
// and texts are overwritten in place. The capacity stays: a cache that filled
// up once is likely to fill up again.
void LineColourCache::forgetAll()
{
    mUsed = 0;
    mTextsUsed = 0;
    if (++mGeneration == 0) {
        std::fill(mSlots.get(), mSlots.get() + mSlotMask + 1, Slot());
        mGeneration = 1;
    }
}

namespace {

// Hands the whole pages of the `bytes` at `data` back to the system, at most
// `share` bytes past `done` per call; they read as zeros if touched again.
// True while pages remain. Only for memory whose contents are no longer needed.
bool givePagesBack(void *data, size_t bytes, size_t &done, size_t share)
{
    constexpr uintptr_t kPage = 4096;
    const uintptr_t first = (uintptr_t(data) + kPage - 1) & ~(kPage - 1);
    const uintptr_t end = (uintptr_t(data) + bytes) & ~(kPage - 1);
    if (!data || end <= first + done)
        return false;
    const uintptr_t from = first + done;
    const uintptr_t to = std::min(end, from + share);
    madvise(reinterpret_cast<void *>(from), to - from, MADV_DONTNEED);
    done += to - from;
    return true;
}

} // namespace

bool LineColourCache::releaseSome(size_t count)
{
    forgetAll();
    // Entries held again: the pages given back before may be in use again.
    if (!mEntries.empty())
        std::fill(std::begin(mGivenBack), std::end(mGivenBack), size_t(0));
    for (; count > 0 && !mEntries.empty(); --count)
        mEntries.pop_back();
    if (!mEntries.empty())
        return true;
    // A cache that filled up holds megabytes of touched pages: they go back
    // to the system a bounded share per step. Nothing they hold is live any
    // more; pages read as zeros again are empty slots and unused capacity.
    // The blocks stay reserved for the next run (freeing them costs more
    // than all the pages did).
    // A short run (a keystroke's) touched few pages: they stay for the next.
    if (mPeakUsed < kFewEntries) {
        forgetLookups();
        return false;
    }
    constexpr size_t kShare = size_t(1) << 20;
    if (givePagesBack(mTexts.data(), mTexts.capacity() * sizeof(char16_t), mGivenBack[0], kShare)
        || givePagesBack(mEntries.data(), mEntries.capacity() * sizeof(Entry), mGivenBack[1], kShare)
        || givePagesBack(mSlots.get(), (mSlotMask + 1) * sizeof(Slot), mGivenBack[2], kShare))
        return true;
    mPeakUsed = 0;
    forgetLookups();
    return false;
}

void LineColourCache::forget()
{
    forgetAll();
    forgetLookups();
}

void LineColourCache::clear()
{
    std::vector<Entry>().swap(mEntries);
    mSlots.reset();
    mSlotMask = 0;
    std::vector<char16_t>().swap(mTexts);
    mUsed = 0;
    mPeakUsed = 0;
    mTextsUsed = 0;
    mGeneration = 1;
    mDefinition = nullptr;
    forgetLookups();
    std::fill(std::begin(mGivenBack), std::end(mGivenBack), size_t(0));
}

void LineColourCache::forgetLookups()
{
    mLastText = nullptr;
    mLastLength = -1;
    mSparse = false;
    mWindowLookups = 0;
    mWindowFinds = 0;
    mSkipCountdown = 0;
}

void LineColourCache::useDefinition(const void *definition)
{
    if (definition != mDefinition) {
        clear();
        mDefinition = definition;
    }
}
