#include "editor/text/LineRuns.h"

#include "editor/text/RunStyle.h"
#include "editor/text/TextPlaceholder.h"

#include <cstring>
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

void putVarint(std::vector<uint8_t> &out, uint64_t v)
{
    while (v >= 0x80) {
        out.push_back(uint8_t(v | 0x80));
        v >>= 7;
    }
    out.push_back(uint8_t(v));
}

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

bool repeats(const LineRuns::Run &a, const LineRuns::Run &b)
{
    return b.length == 1 && b.offset == a.end() && b.type == a.type && b.style == a.style && b.placeholder < 0;
}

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
    if (mOwnsScratch) {
        mRuns->clear();
        scratchInUse = false;
    } else {
        delete mRuns;
    }
}

void LineRuns::Builder::addRun(int32_t offset, int32_t length, int32_t type, QRgb textColor, QRgb backgroundColor,
                               bool bold, bool italic, bool underline)
{
    mRuns->push_back({offset, length, type, RunStyle::intern(textColor, backgroundColor, bold, italic, underline), -1});
}

void LineRuns::Builder::addPlaceholder(std::shared_ptr<TextPlaceholder> p)
{
    const uint32_t style = RunStyle::intern(p->getTextColor(), p->getBackgroundColor(), p->bold, p->italic,
                                            p->underline);
    mRuns->push_back({p->offset(), p->length(), p->Type, style, 0});
    mPlaceholders.push_back(std::move(p));
}

void LineRuns::Builder::dropLast()
{
    if (!mRuns->empty())
        mRuns->pop_back();
}

void LineRuns::Builder::finishInto(LineRuns &runs)
{
    static std::vector<uint8_t> bytes;  // event-loop thread only; reused for its capacity
    bytes.assign(sizeof(uint32_t), 0);
    int32_t end = 0;
    const std::vector<Run> &all = *mRuns;
    for (size_t i = 0; i < all.size(); ++i) {
        const Run &r = all[i];
        uint32_t count = 0;
        if (r.length == 1 && r.placeholder < 0) {
            size_t j = i + 1;
            while (j < all.size() && repeats(all[j - 1], all[j]))
                ++j;
            if (j - i > 1)
                count = uint32_t(j - i);
        }
        uint32_t kind;
        if (r.placeholder >= 0)
            kind = kPlaceholderKind;
        else if (r.type >= 0 && r.type <= 4)
            kind = uint32_t(r.type);
        else
            kind = kEscapedKind;
        const bool gap = r.offset != end;
        putVarint(bytes, uint64_t(r.style) << kStyleShift | (gap ? kGap : 0) | (count ? kRepeat : 0) | kind);
        if (gap)
            putVarint(bytes, zigzag(int32_t(uint32_t(r.offset) - uint32_t(end))));
        if (kind == kEscapedKind)
            putVarint(bytes, zigzag(r.type));
        if (count) {
            putVarint(bytes, count);
            i += count - 1;
            end = int32_t(uint32_t(r.offset) + count);
        } else {
            putVarint(bytes, zigzag(r.length));
            end = int32_t(uint32_t(r.offset) + uint32_t(r.length));
        }
    }
    uint8_t *block = nullptr;
    if (!all.empty()) {
        const auto size = uint32_t(bytes.size() - sizeof(uint32_t));
        std::memcpy(bytes.data(), &size, sizeof size);
        block = new uint8_t[bytes.size()];
        std::memcpy(block, bytes.data(), bytes.size());
    }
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
        uint32_t size = 0;
        std::memcpy(&size, runs.mBlock, sizeof size);
        mAt = runs.mBlock + sizeof size;
        mEnd = mAt + size;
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
    uint8_t *block = nullptr;
    if (other.mBlock) {
        const size_t n = other.packedBytes();
        block = new uint8_t[n];
        std::memcpy(block, other.mBlock, n);
    }
    setBlock(block);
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
    delete[] mBlock;
}

void LineRuns::setBlock(uint8_t *block)
{
    delete[] mBlock;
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
    if (!mBlock)
        return 0;
    uint32_t size = 0;
    std::memcpy(&size, mBlock, sizeof size);
    return sizeof size + size;
}
