#include "editor/text/LineRuns.h"

#include "editor/text/ByteHash.h"
#include "editor/text/RunStyle.h"
#include "editor/text/TextPlaceholder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

// Packed form, one entry per stored run:
//   head   varint: style << 5 | gap << 4 | repeat << 3 | kind
//   [gap]  zigzag varint: offset minus the previous run's end (absent when 0)
//   count  varint (repeat: that many one-character runs) or zigzag varint length
// kind 0-4 is the run's type, 5 a placeholder's run (type 4, next list entry),
// 7 a type outside 0-4 that follows as a zigzag varint.

namespace {

constexpr uint32_t kPlaceholderKind = 5;
constexpr uint32_t kEscapedKind = 7;
constexpr uint32_t kRepeat = 1u << 3;
constexpr uint32_t kGap = 1u << 4;
constexpr int kStyleShift = 5;

uint32_t zigzag(int32_t v)
{
    return (uint32_t(v) << 1) ^ uint32_t(v >> 31);
}

int32_t unzigzag(uint32_t v)
{
    return int32_t(v >> 1) ^ -int32_t(v & 1);
}

// Writes `v` at `out`; returns the end of what was written.
inline uint8_t *putVarint(uint8_t *out, uint64_t v)
{
    while (v >= 0x80) {
        *out++ = uint8_t(v | 0x80);
        v >>= 7;
    }
    *out++ = uint8_t(v);
    return out;
}

// The most one run takes packed: a head of up to 37 bits, then up to three 32-bit varints.
constexpr size_t kMaxRunBytes = 6 + 3 * 5;

uint64_t getVarint(const uint8_t *&at)
{
    uint64_t v = 0;
    int shift = 0;
    while (*at & 0x80) {
        v |= uint64_t(*at++ & 0x7F) << shift;
        shift += 7;
    }
    return v | uint64_t(*at++) << shift;
}

// A packed block: this header, then `size` bytes of runs. Blocks are shared:
// equal runs on many lines (a disassembly repeats a few dozen line shapes)
// are kept once, counted by `refs`, and found again through one table.
struct BlockHeader {
    uint32_t refs;
    uint32_t size;
    uint32_t hash;
    // Whether a run has a background colour, found on first asking:
    // kBackgroundsUnknown, kNoBackgrounds or kSomeBackgrounds.
    uint32_t backgrounds;
};
constexpr uint32_t kBackgroundsUnknown = 0;
constexpr uint32_t kNoBackgrounds = 1;
constexpr uint32_t kSomeBackgrounds = 2;
// With the above: a block of one line's own, allocated with malloc, never in the table.
constexpr uint32_t kUnshared = 0x100;

[[maybe_unused]] const BlockHeader &header(const uint8_t *block)
{
    return *reinterpret_cast<const BlockHeader *>(block);
}

BlockHeader &header(uint8_t *block)
{
    return *reinterpret_cast<BlockHeader *>(block);
}

// A line's block is some fifty bytes, hashed once per colouring.
uint32_t hashOf(const uint8_t *bytes, size_t n)
{
    return uint32_t(hashBytes(bytes, n, 0x9E3779B97F4A7C15ull ^ n));
}

// Every live block, by content: open addressing with linear probing, at most
// half full. Event-loop thread only.
class BlockTable
{
public:
    // The block holding these bytes, shared or new, with one more reference.
    uint8_t *acquire(const uint8_t *bytes, uint32_t size)
    {
        const uint32_t hash = hashOf(bytes, size);
        if ((mCount + 1) * 2 > mSlots.size())
            grow();
        size_t i = hash & mask();
        for (; mSlots[i]; i = (i + 1) & mask()) {
            const BlockHeader &h = header(mSlots[i]);
            if (h.hash == hash && h.size == size && std::memcmp(mSlots[i] + sizeof h, bytes, size) == 0) {
                ++header(mSlots[i]).refs;
                return mSlots[i];
            }
        }
        auto *block = new uint8_t[sizeof(BlockHeader) + size];
        header(block) = {1, size, hash, kBackgroundsUnknown};
        std::memcpy(block + sizeof(BlockHeader), bytes, size);
        mSlots[i] = block;
        ++mCount;
        return block;
    }

    // Drops one reference; the last one frees the block.
    void release(uint8_t *block)
    {
        if (--header(block).refs != 0)
            return;
        if (header(block).backgrounds & kUnshared) {
            std::free(block);
            return;
        }
        size_t i = header(block).hash & mask();
        while (mSlots[i] != block)
            i = (i + 1) & mask();
        // Backward shift: close the hole so that every later entry of the
        // probe run stays reachable from its home slot.
        size_t j = i;
        while (true) {
            j = (j + 1) & mask();
            if (!mSlots[j])
                break;
            const size_t home = header(mSlots[j]).hash & mask();
            const bool staysPut = i <= j ? (i < home && home <= j) : (i < home || home <= j);
            if (!staysPut) {
                mSlots[i] = mSlots[j];
                i = j;
            }
        }
        mSlots[i] = nullptr;
        --mCount;
        delete[] block;
    }

private:
    size_t mask() const { return mSlots.size() - 1; }

    void grow()
    {
        std::vector<uint8_t *> old(std::max<size_t>(64, mSlots.size() * 2), nullptr);
        old.swap(mSlots);
        for (uint8_t *block : old) {
            if (!block)
                continue;
            size_t i = header(block).hash & mask();
            while (mSlots[i])
                i = (i + 1) & mask();
            mSlots[i] = block;
        }
    }

    std::vector<uint8_t *> mSlots;
    size_t mCount = 0;
};

BlockTable &blocks()
{
    static auto *table = new BlockTable; // outlives every line
    return *table;
}

// Scratch space kept between lines for its capacity, up to what a few
// thousand typical lines need: a huge line's is given back when it is done.
constexpr size_t kKeptScratchRuns = size_t(1) << 16;

// The outermost builder's run list, kept between lines for its capacity.
std::vector<LineRuns::Run> &scratch()
{
    static auto *runs = new std::vector<LineRuns::Run>;
    return *runs;
}
bool scratchInUse = false;

} // namespace

LineRuns::Builder::Builder() : mOwnsScratch(!scratchInUse)
{
    mRuns = mOwnsScratch ? &scratch() : new std::vector<Run>;
    mRuns->clear();
    if (mOwnsScratch)
        scratchInUse = true;
}

LineRuns::Builder::~Builder()
{
    std::free(mPacked);
    if (mOwnsScratch) {
        mRuns->clear();
        if (mRuns->capacity() > kKeptScratchRuns)
            std::vector<Run>().swap(*mRuns);
        scratchInUse = false;
    } else {
        delete mRuns;
    }
}

void LineRuns::Builder::addPlaceholder(std::shared_ptr<TextPlaceholder> p)
{
    const uint32_t style
        = RunStyle::intern(p->getTextColor(), p->getBackgroundColor(), p->bold, p->italic, p->underline);
    mRuns->push_back({p->offset(), p->length(), p->Type, style, 0});
    mPlaceholders.push_back(std::move(p));
}

void LineRuns::Builder::dropLast()
{
    if (mRuns->empty())
        return;
    Run &last = mRuns->back();
    if (last.placeholder == kOneCharacterRuns && last.length > 1)
        --last.length;
    else
        mRuns->pop_back();
}

// Packs runs [first, first + n) after those packed with `state` before; the
// last of them is not one of a stretch that goes on after it.
uint8_t *LineRuns::Builder::pack(const Run *all, size_t n, uint8_t *out, PackState &state)
{
    const auto ones = &Builder::onesOf;
    for (size_t i = 0; i < n; ++i) {
        const Run &r = all[i];
        // Whether a run has a background colour is known here for nothing (the
        // style before is compared first), and spares a long line a reading of its runs.
        if (r.style != state.lastStyle) {
            state.lastStyle = r.style;
            state.backgrounds = state.backgrounds || RunStyle::at(r.style).hasBackgroundColor();
        }
        // A stretch of one-character runs of one kind and style, each where
        // the one before ends, is stored as a count.
        uint32_t count = ones(r);
        size_t last = i;
        if (count > 0) {
            for (size_t j = i + 1; j < n; ++j) {
                const uint32_t more = ones(all[j]);
                if (more == 0 || all[j].offset != int32_t(uint32_t(r.offset) + count) || all[j].type != r.type
                    || all[j].style != r.style)
                    break;
                count += more;
                last = j;
            }
            if (count == 1)
                count = 0; // a single run keeps its length
        }
        uint32_t kind;
        if (r.placeholder >= 0)
            kind = kPlaceholderKind;
        else if (r.type >= 0 && r.type <= 4)
            kind = uint32_t(r.type);
        else
            kind = kEscapedKind;
        const bool gap = r.offset != state.end;
        out = putVarint(out, uint64_t(r.style) << kStyleShift | (gap ? kGap : 0) | (count ? kRepeat : 0) | kind);
        if (gap)
            out = putVarint(out, zigzag(int32_t(uint32_t(r.offset) - uint32_t(state.end))));
        if (kind == kEscapedKind)
            out = putVarint(out, zigzag(r.type));
        if (count) {
            out = putVarint(out, count);
            i = last;
            state.end = int32_t(uint32_t(r.offset) + count);
        } else {
            out = putVarint(out, zigzag(r.length));
            state.end = int32_t(uint32_t(r.offset) + uint32_t(r.length));
        }
    }
    return out;
}

void LineRuns::Builder::reserveForPacking(size_t runs)
{
    const size_t room = mPackedSize + runs * kMaxRunBytes;
    if (room <= mPackedCapacity)
        return;
    // From the first on, a capacity of 32 MiB or more: the allocator maps
    // such a block pages of its own, which grow and shrink by remapping, never
    // by copying what is packed, and pages not written to take no memory.
    mPackedCapacity = std::max({room, mPackedCapacity * 2, size_t(32) << 20});
    auto *grown = static_cast<uint8_t *>(std::realloc(mPacked, sizeof(BlockHeader) + mPackedCapacity));
    if (!grown)
        throw std::bad_alloc();
    mPacked = grown;
}

uint32_t LineRuns::Builder::onesOf(const Run &r)
{
    if (r.placeholder == kOneCharacterRuns)
        return uint32_t(r.length);
    return r.length == 1 && r.placeholder < 0 ? 1 : 0;
}

bool LineRuns::Builder::joinable(const Run &a, const Run &b)
{
    const uint32_t ones = onesOf(a);
    return ones > 0 && onesOf(b) > 0 && b.offset == int32_t(uint32_t(a.offset) + ones) && a.type == b.type
           && a.style == b.style;
}

void LineRuns::Builder::packSoFar()
{
    std::vector<Run> &all = *mRuns;
    if (all.size() < kPackedAhead)
        return;
    // The last run stays (a colouring may take it back), and so do the
    // one-character runs before it that a count joins it with.
    const size_t last = all.size() - 1;
    size_t n = last;
    while (n > 0 && joinable(all[n - 1], all[n]))
        --n;
    if (n > 0) {
        reserveForPacking(n);
        uint8_t *const bytes = mPacked + sizeof(BlockHeader);
        mPackedSize = size_t(pack(all.data(), n, bytes + mPackedSize, mPackState) - bytes);
    }
    // Those held back before the last become the one entry of their count
    // that packing them makes, so that the list never keeps growing and is
    // not read back through again at every call.
    if (last - n >= 2) {
        uint32_t count = 0;
        for (size_t i = n; i < last; ++i)
            count += onesOf(all[i]);
        all[n] = {all[n].offset, int32_t(count), all[n].type, all[n].style, kOneCharacterRuns};
        all.erase(all.begin() + ptrdiff_t(n) + 1, all.begin() + ptrdiff_t(last));
    }
    all.erase(all.begin(), all.begin() + ptrdiff_t(n));
}

void LineRuns::Builder::finishInto(LineRuns &runs)
{
    const std::vector<Run> &all = *mRuns;
    uint8_t *block = nullptr;
    if (mPacked) {
        // Packed as the runs came: the rest joins them, and the bytes become
        // the block as they are, a block of this line's own.
        reserveForPacking(all.size());
        uint8_t *const bytes = mPacked + sizeof(BlockHeader);
        mPackedSize = size_t(pack(all.data(), all.size(), bytes + mPackedSize, mPackState) - bytes);
        block = std::exchange(mPacked, nullptr);
        if (auto *fitted = static_cast<uint8_t *>(std::realloc(block, sizeof(BlockHeader) + mPackedSize)))
            block = fitted;
        header(block) = {1, uint32_t(mPackedSize), 0, kUnshared};
        mPackedSize = 0;
        mPackedCapacity = 0;
    } else if (!all.empty()) {
        static std::vector<uint8_t> bytes; // event-loop thread only; reused for its capacity
        if (bytes.size() < all.size() * kMaxRunBytes)
            bytes.resize(all.size() * kMaxRunBytes);
        const auto size = uint32_t(pack(all.data(), all.size(), bytes.data(), mPackState) - bytes.data());
        block = blocks().acquire(bytes.data(), size);
        if (bytes.size() > kKeptScratchRuns * kMaxRunBytes)
            std::vector<uint8_t>().swap(bytes);
    }
    if (block) {
        uint32_t &known = header(block).backgrounds;
        known = (known & kUnshared) | (mPackState.backgrounds ? kSomeBackgrounds : kNoBackgrounds);
    }
    mPackState = PackState();
    mRuns->clear();
    runs.setBlock(block);
    if (!mPlaceholders.empty()) {
        if (!runs.mPlaceholders)
            runs.mPlaceholders = std::make_unique<std::vector<std::shared_ptr<TextPlaceholder>>>();
        for (auto &p : mPlaceholders)
            runs.mPlaceholders->push_back(std::move(p));
        mPlaceholders.clear();
    }
}

LineRuns::Cursor::Cursor(const LineRuns &runs)
{
    if (runs.mBlock) {
        mAt = runs.mBlock + sizeof(BlockHeader);
        mEnd = mAt + header(runs.mBlock).size;
    }
}

bool LineRuns::Cursor::next(Run &run)
{
    if (mRepeat > 0) {
        --mRepeat;
        ++mRun.offset;
        run = mRun;
        return true;
    }
    if (mAt >= mEnd)
        return false;
    const uint64_t head = getVarint(mAt);
    const uint32_t kind = uint32_t(head & 7);
    mRun.offset = int32_t(uint32_t(mRun.offset) + uint32_t(mRun.length));
    if (head & kGap)
        mRun.offset = int32_t(uint32_t(mRun.offset) + uint32_t(unzigzag(uint32_t(getVarint(mAt)))));
    mRun.style = uint32_t(head >> kStyleShift);
    mRun.placeholder = -1;
    if (kind == kPlaceholderKind) {
        mRun.type = 4;
        mRun.placeholder = mNextPlaceholder++;
    } else if (kind == kEscapedKind) {
        mRun.type = unzigzag(uint32_t(getVarint(mAt)));
    } else {
        mRun.type = int32_t(kind);
    }
    if (head & kRepeat) {
        mRun.length = 1;
        mRepeat = int32_t(getVarint(mAt)) - 1;
    } else {
        mRun.length = unzigzag(uint32_t(getVarint(mAt)));
    }
    run = mRun;
    return true;
}

LineRuns::LineRuns(const LineRuns &other)
{
    *this = other;
}

LineRuns &LineRuns::operator=(const LineRuns &other)
{
    if (this == &other)
        return *this;
    if (other.mBlock)
        ++header(other.mBlock).refs;
    setBlock(other.mBlock);
    mPlaceholders = other.mPlaceholders
                        ? std::make_unique<std::vector<std::shared_ptr<TextPlaceholder>>>(*other.mPlaceholders)
                        : nullptr;
    return *this;
}

LineRuns::LineRuns(LineRuns &&other) noexcept
    : mBlock(std::exchange(other.mBlock, nullptr)), mPlaceholders(std::move(other.mPlaceholders))
{
}

LineRuns &LineRuns::operator=(LineRuns &&other) noexcept
{
    if (this != &other) {
        setBlock(std::exchange(other.mBlock, nullptr));
        mPlaceholders = std::move(other.mPlaceholders);
    }
    return *this;
}

LineRuns::~LineRuns()
{
    setBlock(nullptr);
}

void LineRuns::setBlock(uint8_t *block)
{
    if (mBlock)
        blocks().release(mBlock);
    mBlock = block;
}

void LineRuns::clear()
{
    setBlock(nullptr);
    mPlaceholders.reset();
}

const std::vector<std::shared_ptr<TextPlaceholder>> &LineRuns::placeholders() const
{
    static const std::vector<std::shared_ptr<TextPlaceholder>> none;
    return mPlaceholders ? *mPlaceholders : none;
}

size_t LineRuns::packedBytes() const
{
    return mBlock ? sizeof(BlockHeader) + header(mBlock).size : 0;
}

bool LineRuns::sharesPackedBlockWith(const LineRuns &other) const
{
    return mBlock && mBlock == other.mBlock;
}

size_t LineRuns::commonPackedPrefix(const LineRuns &other) const
{
    if (!mBlock || !other.mBlock)
        return 0;
    const uint8_t *a = mBlock + sizeof(BlockHeader);
    const uint8_t *b = other.mBlock + sizeof(BlockHeader);
    const size_t n = std::min(header(mBlock).size, header(other.mBlock).size);
    // Whole words first: a long line's runs take megabytes.
    size_t i = 0;
    for (; i + sizeof(uint64_t) <= n; i += sizeof(uint64_t)) {
        uint64_t x, y;
        std::memcpy(&x, a + i, sizeof x);
        std::memcpy(&y, b + i, sizeof y);
        if (x != y)
            break;
    }
    while (i < n && a[i] == b[i])
        ++i;
    return i;
}

size_t LineRuns::Cursor::bytesRead(const LineRuns &runs) const
{
    return runs.mBlock && mAt ? size_t(mAt - (runs.mBlock + sizeof(BlockHeader))) : 0;
}

LineRuns::Cursor LineRuns::Cursor::movedTo(const LineRuns &from, const LineRuns &to) const
{
    Cursor moved(to);
    const size_t read = bytesRead(from);
    if (moved.mAt)
        moved.mAt += read;
    moved.mRun = mRun;
    moved.mRepeat = mRepeat;
    moved.mNextPlaceholder = mNextPlaceholder;
    return moved;
}

bool LineRuns::hasBackgroundColours() const
{
    if (!mBlock)
        return false;
    uint32_t &known = header(mBlock).backgrounds;
    if (known == kBackgroundsUnknown) {
        known = kNoBackgrounds;
        Run r;
        for (Cursor c(*this); c.next(r);)
            if (RunStyle::at(r.style).hasBackgroundColor()) {
                known = kSomeBackgrounds;
                break;
            }
    }
    return (known & ~kUnshared) == kSomeBackgrounds;
}
