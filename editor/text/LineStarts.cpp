#include "editor/text/LineStarts.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr char32_t CR = U'\r';
constexpr char32_t LF = U'\n';

// The fewest cells a widened gap gets beyond what is asked for.
constexpr int32_t kMinGapRoom = 64;

// Moves n cells of v from `from` to `to` (the ranges may overlap).
template <typename T> void moveCells(std::vector<T> &v, size_t from, size_t to, size_t n)
{
    std::memmove(v.data() + to, v.data() + from, n * sizeof(T));
}

// Index of the first CR or LF in [from, n) of p, or n. Lines average a few
// dozen characters, so most blocks of sixteen cells hold neither: they are
// tested at once (SSE2 where the target has it).
// One-byte cells: the plain loop.
size_t findLineEnd(const uint8_t *p, size_t from, size_t n)
{
    size_t i = from;
    while (i < n && p[i] != LF && p[i] != CR)
        ++i;
    return i;
}

size_t findLineEnd(const char32_t *p, size_t from, size_t n)
{
    size_t i = from;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi32(int(LF));
    const __m128i cr = _mm_set1_epi32(int(CR));
    const auto ends = [&](const char32_t *at) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at));
        return _mm_or_si128(_mm_cmpeq_epi32(v, lf), _mm_cmpeq_epi32(v, cr));
    };
    while (i + 16 <= n) {
        const __m128i hit
            = _mm_or_si128(_mm_or_si128(ends(p + i), ends(p + i + 4)), _mm_or_si128(ends(p + i + 8), ends(p + i + 12)));
        if (_mm_movemask_epi8(hit) != 0)
            break;
        i += 16;
    }
#endif
    while (i < n && p[i] != LF && p[i] != CR)
        ++i;
    return i;
}

template <typename Run> std::vector<LineStarts::Split> splitRuns(Run a, Run b)
{
    std::vector<LineStarts::Split> out;
    const size_t total = a.size() + b.size();
    out.reserve(total / 32 + 1);
    auto at = [&](size_t i) { return i < a.size() ? a[i] : b[i - a.size()]; };
    size_t lineStart = 0;
    size_t i = 0;
    while (i < total) {
        if (i < a.size()) {
            i = findLineEnd(a.data(), i, a.size());
            if (i == a.size())
                continue;
        } else {
            i = a.size() + findLineEnd(b.data(), i - a.size(), b.size());
            if (i == total)
                break;
        }
        int32_t delimiter = 1;
        if (at(i) == CR && i + 1 < total && at(i + 1) == LF) {
            delimiter = 2;
            ++i;
        }
        out.push_back({int32_t(i + 1 - lineStart), delimiter});
        lineStart = ++i;
    }
    out.push_back({int32_t(total - lineStart), 0});
    return out;
}

// Index of the last of `count` stored starts that is <= target, or -1; branch-free halving.
int32_t lastStartAtOrBefore(const int32_t *first, int32_t count, int32_t target)
{
    if (count <= 0 || target < first[0])
        return -1;
    const int32_t *base = first;
    int32_t n = count;
    while (n > 1) {
        const int32_t half = n / 2;
        base = (base[half] <= target) ? base + half : base;
        n -= half;
    }
    return int32_t(base - first);
}

} // namespace

std::vector<LineStarts::Split> LineStarts::split(std::span<const uint8_t> a, std::span<const uint8_t> b)
{
    return splitRuns(a, b);
}

std::vector<LineStarts::Split> LineStarts::split(std::span<const char32_t> a, std::span<const char32_t> b)
{
    return splitRuns(a, b);
}

std::vector<LineStarts::Split> LineStarts::splitAtEnds(const std::vector<uint32_t> &lineEnds, size_t total)
{
    std::vector<Split> out;
    out.reserve(lineEnds.size() + 1);
    size_t lineStart = 0;
    for (size_t k = 0; k < lineEnds.size(); ++k) {
        size_t i = lineEnds[k] >> 1;
        int32_t delimiter = 1;
        // An LF right after a CR is listed as (i + 1) << 1.
        if ((lineEnds[k] & 1) != 0 && k + 1 < lineEnds.size() && lineEnds[k + 1] == uint32_t(i + 1) << 1) {
            delimiter = 2;
            ++i;
            ++k;
        }
        out.push_back({int32_t(i + 1 - lineStart), delimiter});
        lineStart = i + 1;
    }
    out.push_back({int32_t(total - lineStart), 0});
    return out;
}

void LineStarts::clear()
{
    starts.clear();
    geometry.clear();
    column.clear();
    gapAt = 0;
    gapLength = 0;
    samplesValid = false;
    stepLine = 0;
    stepDelta = 0;
}

void LineStarts::reserve(size_t lines)
{
    starts.reserve(lines);
    geometry.reserve(lines);
    column.reserve(lines);
}

// ---- the pending shift ----

void LineStarts::shiftFrom(int32_t line, int32_t delta)
{
    if (delta == 0 || line >= count())
        return;
    if (stepDelta == 0) {
        stepLine = line;
        stepDelta = delta;
        return;
    }
    // Moving the shift point rewrites the stored starts in between; staying put does not.
    if (line > stepLine)
        addToStored(stepLine, line, stepDelta);
    else if (line < stepLine)
        addToStored(line, std::min(stepLine, count()), -stepDelta);
    stepLine = line;
    stepDelta += delta;
    if (stepDelta == 0)
        stepLine = count();
}

void LineStarts::addToStored(int32_t from, int32_t to, int32_t delta)
{
    forRuns(from, to, [&](size_t first, size_t last) {
        for (size_t i = first; i < last; ++i)
            starts[i] += delta;
        patchSamples(first, last);
    });
}

// ---- the gap ----

int32_t LineStarts::gapRoom() const
{
    constexpr int32_t step = 1 << kSampleShift;
    const int32_t room = std::max(kMinGapRoom, count() >> 3);
    return (room + step - 1) & ~(step - 1);
}

void LineStarts::moveGap(int32_t at)
{
    if (gapLength == 0 || at == gapAt) {
        gapAt = at;
        return;
    }
    const size_t g = size_t(gapLength);
    if (at < gapAt) {
        // Lines [at, gapAt) move behind the gap.
        const size_t n = size_t(gapAt - at);
        moveCells(starts, size_t(at), size_t(at) + g, n);
        moveCells(geometry, size_t(at), size_t(at) + g, n);
        moveCells(column, size_t(at), size_t(at) + g, n);
        patchSamples(size_t(at) + g, size_t(gapAt) + g);
    } else {
        // Lines [gapAt, at) move before it.
        const size_t n = size_t(at - gapAt);
        moveCells(starts, size_t(gapAt) + g, size_t(gapAt), n);
        moveCells(geometry, size_t(gapAt) + g, size_t(gapAt), n);
        moveCells(column, size_t(gapAt) + g, size_t(gapAt), n);
        patchSamples(size_t(gapAt), size_t(at));
    }
    gapAt = at;
}

void LineStarts::openGap(int32_t at, int32_t lines)
{
    moveGap(at);
    if (gapLength >= lines)
        return;
    // Widening moves every cell after the gap once; the room added makes that
    // rare. The cells added are a multiple of the sample step, so the samples
    // after the gap keep their values and only move.
    constexpr int32_t step = 1 << kSampleShift;
    const int32_t added = (lines - gapLength + gapRoom() + step - 1) & ~(step - 1);
    const size_t end = size_t(gapAt + gapLength);
    starts.insert(starts.begin() + std::ptrdiff_t(end), size_t(added), 0);
    geometry.insert(geometry.begin() + std::ptrdiff_t(end), size_t(added), 0u);
    column.insert(column.begin() + std::ptrdiff_t(end), size_t(added), 0u);
    gapLength += added;
    if (samplesValid) {
        const size_t firstAfter = (end + step - 1) >> kSampleShift;
        samples.insert(
            samples.begin() + std::ptrdiff_t(std::min(firstAfter, samples.size())), size_t(added >> kSampleShift), 0);
        patchSamples(end, end + size_t(added));
    }
}

bool LineStarts::moveGapToward(int32_t line, int32_t maxLines)
{
    line = std::clamp(line, 0, count());
    // At the table's end a gap moves no cell to open.
    if (gapLength == 0)
        openGap(count(), 1);
    if (line == gapAt)
        return true;
    const int32_t step = std::max(maxLines, 1);
    moveGap(line < gapAt ? std::max(line, gapAt - step) : std::min(line, gapAt + step));
    return line == gapAt;
}

void LineStarts::narrowGap()
{
    constexpr int32_t step = 1 << kSampleShift;
    const int32_t room = gapRoom();
    if (gapLength <= 4 * room)
        return;
    // Cells given back: a multiple of the sample step, as when the gap widens.
    const int32_t cut = (gapLength - room) & ~(step - 1);
    const size_t end = size_t(gapAt + gapLength);
    const size_t from = end - size_t(cut);
    starts.erase(starts.begin() + std::ptrdiff_t(from), starts.begin() + std::ptrdiff_t(end));
    geometry.erase(geometry.begin() + std::ptrdiff_t(from), geometry.begin() + std::ptrdiff_t(end));
    column.erase(column.begin() + std::ptrdiff_t(from), column.begin() + std::ptrdiff_t(end));
    gapLength -= cut;
    if (samplesValid) {
        // The samples of the cells cut lay in the gap.
        const size_t first = std::min((from + step - 1) >> kSampleShift, samples.size());
        const size_t last = std::min(first + size_t(cut >> kSampleShift), samples.size());
        samples.erase(samples.begin() + std::ptrdiff_t(first), samples.begin() + std::ptrdiff_t(last));
        patchSamples(from, from);
    }
}

// ---- lines added and removed ----

void LineStarts::append(int32_t start, int32_t length, int32_t delimiterLength)
{
    // A new last line takes the cell after the last one, past the gap.
    starts.push_back(stepDelta != 0 && count() >= stepLine ? start - stepDelta : start);
    geometry.push_back(pack(length, delimiterLength));
    column.push_back(0);
    patchSamples(starts.size() - 1, starts.size());
    if (stepDelta == 0)
        stepLine = count();
}

void LineStarts::append(const Split *splits, int32_t n, int32_t start)
{
    for (int32_t i = 0; i < n; ++i) {
        append(start, splits[i].length, splits[i].delimiter);
        start += splits[i].length;
    }
}

int32_t LineStarts::overwrite(int32_t first, const Split *splits, int32_t n, int32_t start)
{
    for (int32_t i = 0; i < n; ++i) {
        const int32_t at = first + i;
        const size_t cell = physical(at);
        starts[cell] = stepDelta != 0 && at >= stepLine ? start - stepDelta : start;
        geometry[cell] = pack(splits[i].length, splits[i].delimiter);
        start += splits[i].length;
    }
    forRuns(first, first + n, [this](size_t from, size_t to) { patchSamples(from, to); });
    return start;
}

int32_t LineStarts::insert(int32_t at, const Split *splits, int32_t n, int32_t start)
{
    // The added lines fill the gap, moved to them and widened once when too
    // narrow: a paste of many lines moves the cells after them at most once, a
    // Return only those between it and the last edit that added or removed lines.
    openGap(at, n);
    // Lines after the shift point are stored without it.
    const int32_t stored = stepDelta != 0 && at > stepLine ? stepDelta : 0;
    for (int32_t i = 0; i < n; ++i) {
        const size_t cell = size_t(at + i);
        starts[cell] = start - stored;
        geometry[cell] = pack(splits[i].length, splits[i].delimiter);
        column[cell] = 0;
        start += splits[i].length;
    }
    patchSamples(size_t(at), size_t(at + n));
    gapAt += n;
    gapLength -= n;
    if (stored == 0)
        stepLine += n;
    return start;
}

void LineStarts::erase(int32_t from, int32_t to)
{
    if (to == count() && gapAt <= from) {
        // The table's last lines are cut off where they lie.
        const size_t end = physical(from);
        starts.resize(end);
        geometry.resize(end);
        column.resize(end);
        patchSamples(end, end);
    } else if (gapAt >= to) {
        moveGap(to);
        gapAt = from;
        gapLength += to - from;
    } else {
        moveGap(from);
        gapLength += to - from;
    }
    narrowGap();
    if (to <= stepLine)
        stepLine -= to - from;
    else if (from < stepLine)
        stepLine = from;
}

// ---- lookups ----

int32_t LineStarts::find(int32_t offset) const
{
    if (count() == 0)
        return -1;
    // Starts below stepLine are stored as they are; from stepLine on they lack stepDelta.
    const int32_t split = stepDelta == 0 ? count() : std::min(stepLine, count());
    if (split < count() && offset >= startOf(split))
        return searchStored(split, count(), offset - stepDelta);
    return searchStored(0, split, offset);
}

int32_t LineStarts::searchStored(int32_t from, int32_t to, int32_t target) const
{
    if (from >= to)
        return from - 1;
    if (!samplesValid) {
        samples.resize((starts.size() + (1u << kSampleShift) - 1) >> kSampleShift);
        for (size_t k = 0; k < samples.size(); ++k)
            samples[k] = starts[k << kSampleShift];
        samplesValid = true;
    }
    // The stored starts of [from, to) rise with the line: the part after the gap
    // holds the target when its first start does not lie beyond it.
    const auto g = size_t(gapLength);
    if (to <= gapAt || gapLength == 0)
        return searchCells(size_t(from), size_t(to), target);
    if (from >= gapAt)
        return searchCells(size_t(from) + g, size_t(to) + g, target) - gapLength;
    if (starts[size_t(gapAt) + g] <= target)
        return searchCells(size_t(gapAt) + g, size_t(to) + g, target) - gapLength;
    return searchCells(size_t(from), size_t(gapAt), target);
}

int32_t LineStarts::searchCells(size_t first, size_t last, int32_t target) const
{
    constexpr size_t step = size_t(1) << kSampleShift;
    // Samples whose cell lies in [first, last).
    const size_t s0 = (first + step - 1) >> kSampleShift;
    const size_t s1 = (last + step - 1) >> kSampleShift;
    size_t lo = first;
    size_t hi = last;
    if (s0 < s1) {
        const int32_t j = lastStartAtOrBefore(samples.data() + s0, int32_t(s1 - s0), target);
        if (j < 0) {
            hi = std::min(last, s0 << kSampleShift);
        } else {
            lo = (s0 + size_t(j)) << kSampleShift;
            hi = std::min(last, lo + step);
        }
    }
    const int32_t r = lastStartAtOrBefore(starts.data() + lo, int32_t(hi - lo), target);
    return int32_t(lo) + (r < 0 ? -1 : r);
}

void LineStarts::patchSamples(size_t first, size_t last) const
{
    if (!samplesValid)
        return;
    constexpr size_t step = size_t(1) << kSampleShift;
    samples.resize((starts.size() + step - 1) >> kSampleShift);
    for (size_t k = (first + step - 1) >> kSampleShift; (k << kSampleShift) < last; ++k)
        samples[k] = starts[k << kSampleShift];
}

int32_t LineStarts::greatestLength() const
{
    // Lengths are kept per line, so the starts (and their pending shift) play
    // no part: one branch-free pass.
    uint32_t longest = 0;
    forRuns(0, count(), [&](size_t first, size_t last) {
        for (size_t i = first; i < last; ++i)
            longest = std::max(longest, geometry[i] & kLengthMask);
    });
    return int32_t(longest);
}

// ---- the invariant ----

std::string LineStarts::check(int32_t textLength) const
{
    const auto at
        = [](const char *what, int32_t line) { return std::string(what) + " at line " + std::to_string(line); };
    if (geometry.size() != starts.size() || column.size() != starts.size())
        return "the per-line arrays differ in size";
    if (gapAt < 0 || gapLength < 0 || size_t(gapAt) + size_t(gapLength) > starts.size())
        return "the gap lies outside the arrays";
    if (stepDelta != 0 && (stepLine < 0 || stepLine > count()))
        return "the shift point " + std::to_string(stepLine) + " lies outside the table";
    if (samplesValid) {
        if (samples.size() != (starts.size() + (1u << kSampleShift) - 1) >> kSampleShift)
            return "the samples do not cover the arrays";
        for (size_t k = 0; k < samples.size(); ++k) {
            if (samples[k] != starts[k << kSampleShift])
                return "sample " + std::to_string(k) + " differs from the start it samples";
        }
    }
    const int32_t n = count();
    if (n == 0)
        return textLength == 0 ? std::string() : "no lines for a text of " + std::to_string(textLength);
    if (startOf(0) != 0)
        return at("a start other than 0", 0);
    for (int32_t i = 0; i < n; ++i) {
        const int32_t delimiter = delimiterAt(i);
        if (i + 1 < n && (delimiter < 1 || delimiter > 2 || delimiter > lengthAt(i)))
            return at("no end-of-line sequence", i);
        if (i + 1 == n && delimiter != 0)
            return at("an end-of-line sequence on the last line", i);
        if (i + 1 < n && startOf(i + 1) != startOf(i) + lengthAt(i))
            return at("a start that is not where the line before ends", i + 1);
    }
    const int32_t end = startOf(n - 1) + lengthAt(n - 1);
    if (end != textLength)
        return "the lines end at " + std::to_string(end) + ", the text at " + std::to_string(textLength);
    return {};
}
