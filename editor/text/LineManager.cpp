#include "editor/text/LineManager.h"

#include "editor/text/GapBuffer.h"
#include "editor/text/MessageCenter.h"
#include "editor/text/TextCodec.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <stdexcept>

namespace {

constexpr char32_t CR = U'\r';
constexpr char32_t LF = U'\n';

// The fewest cells a widened gap of the line table gets beyond what is asked for.
constexpr int32_t kMinGapRoom = 64;

// Moves n cells of v from `from` to `to` (the ranges may overlap).
template <typename T> void moveCells(std::vector<T> &v, size_t from, size_t to, size_t n)
{
    std::memmove(v.data() + to, v.data() + from, n * sizeof(T));
}

struct LineSplit {
    int32_t length;
    int32_t delimiter;
};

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
        const __m128i hit = _mm_or_si128(_mm_or_si128(ends(p + i), ends(p + i + 4)),
                                         _mm_or_si128(ends(p + i + 8), ends(p + i + 12)));
        if (_mm_movemask_epi8(hit) != 0)
            break;
        i += 16;
    }
#endif
    while (i < n && p[i] != LF && p[i] != CR)
        ++i;
    return i;
}

// Splits [a b] (one text in two runs) into lines: each ends after CR LF, a lone
// CR or a lone LF; the part after the last end follows with delimiter 0, so n
// line ends give n + 1 entries.
template <typename Run> std::vector<LineSplit> FindLineLengths(Run a, Run b)
{
    std::vector<LineSplit> out;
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

// As FindLineLengths for a text of `total` characters whose CR and LF are
// listed in `lineEnds` as (index << 1) | (is CR), in text order.
std::vector<LineSplit> LineLengthsFromEnds(const std::vector<uint32_t> &lineEnds, size_t total)
{
    std::vector<LineSplit> out;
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

} // namespace

LineManager::LineManager(GapBuffer *storage, int32_t tabWidth) : lineEnding(QStringLiteral("\n")), TextStorage(storage)
{
    setTabWidth(tabWidth);
}

int32_t LineManager::TextLength() const
{
    return TextStorage->Length();
}

// ---- line starts with one pending shift ----

void LineManager::shiftFrom(int32_t line, int32_t delta)
{
    if (delta == 0 || line >= Count())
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
        addToStored(line, std::min(stepLine, Count()), -stepDelta);
    stepLine = line;
    stepDelta += delta;
    if (stepDelta == 0)
        stepLine = Count();
}

void LineManager::addToStored(int32_t from, int32_t to, int32_t delta)
{
    forRuns(from, to, [&](size_t first, size_t last) {
        for (size_t i = first; i < last; ++i)
            starts[i] += delta;
        patchSamples(first, last);
    });
}

// ---- the gap ----

int32_t LineManager::gapRoom() const
{
    constexpr int32_t step = 1 << kSampleShift;
    const int32_t room = std::max(kMinGapRoom, Count() >> 8);
    return (room + step - 1) & ~(step - 1);
}

void LineManager::moveGap(int32_t at)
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
        moveCells(cells, size_t(at), size_t(at) + g, n);
        patchSamples(size_t(at) + g, size_t(gapAt) + g);
    } else {
        // Lines [gapAt, at) move before it.
        const size_t n = size_t(at - gapAt);
        moveCells(starts, size_t(gapAt) + g, size_t(gapAt), n);
        moveCells(geometry, size_t(gapAt) + g, size_t(gapAt), n);
        moveCells(cells, size_t(gapAt) + g, size_t(gapAt), n);
        patchSamples(size_t(gapAt), size_t(at));
    }
    gapAt = at;
}

void LineManager::openGap(int32_t at, int32_t lines)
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
    cells.insert(cells.begin() + std::ptrdiff_t(end), size_t(added), kBlank);
    gapLength += added;
    if (samplesValid) {
        const size_t firstAfter = (end + step - 1) >> kSampleShift;
        samples.insert(samples.begin() + std::ptrdiff_t(std::min(firstAfter, samples.size())),
                       size_t(added >> kSampleShift), 0);
        patchSamples(end, end + size_t(added));
    }
}

void LineManager::narrowGap()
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
    cells.erase(cells.begin() + std::ptrdiff_t(from), cells.begin() + std::ptrdiff_t(end));
    gapLength -= cut;
    if (samplesValid) {
        // The samples of the cells cut lay in the gap.
        const size_t first = std::min((from + step - 1) >> kSampleShift, samples.size());
        const size_t last = std::min(first + size_t(cut >> kSampleShift), samples.size());
        samples.erase(samples.begin() + std::ptrdiff_t(first), samples.begin() + std::ptrdiff_t(last));
        patchSamples(from, from);
    }
}

void LineManager::eraseStarts(int32_t from, int32_t to)
{
    if (to == Count() && gapAt <= from) {
        // The table's last lines are cut off where they lie.
        const size_t end = physical(from);
        starts.resize(end);
        geometry.resize(end);
        cells.resize(end);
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

// ---- notices ----

void LineManager::sendNotice(int kind, const QVariant &key2, const QVariant &key3)
{
    if (!MessageCenter::hasReceivers(this))
        return;
    Message m(this, this);
    m.addInfo(1, kind);
    if (key2.isValid())
        m.addInfo(2, key2);
    if (key3.isValid())
        m.addInfo(3, key3);
    MessageCenter::sendMessage(m);
}

void LineManager::NotifyLineCountChanged()
{
    sendNotice(LineCountChanged, Count());
}

void LineManager::NotifyLineChangedRange(int32_t first, int32_t count)
{
    sendNotice(LinesChanged, first, count);
}

void LineManager::NotifyMaxLineLengthChanged(int32_t index)
{
    sendNotice(LongestLineChanged, index);
}

void LineManager::RemoveLineSymbols(int32_t first, int32_t last)
{
    TextLineList dropped;
    for (int32_t i = std::max(first, 0); i <= last && i < Count(); ++i) {
        const TextLine *line = existingRecord(i);
        if (line && line->LineSymbols() && !line->LineSymbols()->isEmpty())
            dropped.append({line, line->LineSymbols()});
    }
    if (dropped.isEmpty())
        return;
    auto m = std::make_shared<Message>(this, this);
    m->addInfo(1, int(LineSymbolsRemoved));
    m->addInfo(2, QVariant::fromValue(dropped));
    if (last - first <= 2)
        MessageCenter::sendMessage(*m);
    else
        MessageCenter::queueMessage(m);
}

// ---- table ----

void LineManager::clear()
{
    RemoveLineSymbols(0, Count() - 1);
    starts.clear();
    geometry.clear();
    cells.clear();
    gapAt = 0;
    gapLength = 0;
    contexts.assign(1, nullptr);
    cellsDefinition = nullptr;
    chunks.clear();
    freeSlots.clear();
    slotsUsed = 0;
    startsChanged();
    stepLine = 0;
    stepDelta = 0;
    longestLineIndex = -1;
    longestLineLength = 0;
    needsLongestRescan = false;
    runnerUpIndex = -1;
    lineEnding = QStringLiteral("\n");
    currentInvisibleLines = -1;
}

void LineManager::setText(int32_t length)
{
    clear();
    // The line ends found while the buffer loaded serve a table of its whole text.
    std::vector<uint32_t> lineEnds;
    const bool found = length == TextLength() && TextStorage->takeLoadedLineEnds(lineEnds);
    createLines(0, 0, length, 0, 0, found ? &lineEnds : nullptr);
    NotifyLineCountChanged();
    NotifyMaxLineLengthChanged(longestLineIndex);
}

// ---- records ----

TextLine &LineManager::record(int32_t index) const
{
    uint32_t &cell = cells[physical(index)];
    if (cell & kRecordBit)
        return recordAt(cell & ~kRecordBit);
    const uint32_t kept = cell;
    uint32_t slot;
    if (!freeSlots.empty()) {
        slot = freeSlots.back();
        freeSlots.pop_back();
    } else {
        slot = slotsUsed++;
        if ((slot >> kChunkShift) >= chunks.size())
            chunks.push_back(std::make_unique<TextLine[]>(size_t(1) << kChunkShift));
    }
    cell = slot | kRecordBit;
    // Released records were reset, fresh ones are new: only the tab width differs.
    TextLine &line = recordAt(slot);
    line.setTabWidth(mTabwidth);
    // What colouring left in the cell moves into the record; the runs come
    // back when the line is handed out.
    line.Context = contexts[kept & kContextMask];
    line.isBlockStart = (kept >> kMarkShift) & 1;
    line.isBlockEnd = (kept >> kMarkShift) & 2;
    if (kept & kColoured) {
        line.highlighted = true;
        line.runsDropped = true;
    }
    line.symbolsDropped = (kept & kSymbols) != 0;
    return line;
}

void LineManager::releaseRecord(uint32_t cell)
{
    if (!(cell & kRecordBit))
        return;
    const uint32_t slot = cell & ~kRecordBit;
    recordAt(slot).reset(0, 0, 0, 0);
    freeSlots.push_back(slot);
}

TextLine *LineManager::getLine(int32_t index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    TextLine &line = record(index);
    placeLine(index, line);
    if (line.runsDropped) {
        if (!mRunsMaker || !mRunsMaker->remakeRuns(line, endContext(index - 1), cellsDefinition)) {
            line.highlighted = false;
            line.runsDropped = false;
            line.symbolsDropped = false;
        }
    }
    return &line;
}

TextLine *LineManager::existingLine(int32_t index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    TextLine *line = existingRecord(index);
    if (line)
        placeLine(index, *line);
    return line;
}

void LineManager::placeLine(int32_t index, TextLine &line) const
{
    line.mOffset = startOf(index);
    line.mLength = lengthAt(index);
    line.delimiterLength = uint8_t(delimiterAt(index));
}

void LineManager::detachedLine(int32_t index, TextLine &line) const
{
    line.reset(startOf(index), lengthAt(index), delimiterAt(index), mTabwidth);
}

HighlightContext *LineManager::endContext(int32_t index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    const uint32_t cell = cells[physical(index)];
    if (cell & kRecordBit)
        return recordAt(cell & ~kRecordBit).Context;
    return contexts[cell & kContextMask];
}

bool LineManager::lineIsColoured(int32_t index) const
{
    if (index < 0 || index >= Count())
        return false;
    const uint32_t cell = cells[physical(index)];
    if (cell & kRecordBit)
        return recordAt(cell & ~kRecordBit).isHighlighted();
    return (cell & kColoured) != 0;
}

int32_t LineManager::contextIndex(HighlightContext *context) const
{
    // A definition has a handful of contexts: a scan from the last one added is short.
    for (size_t i = contexts.size(); i-- > 0;) {
        if (contexts[i] == context)
            return int32_t(i);
    }
    if (contexts.size() > kContextMask)
        return -1;
    contexts.push_back(context);
    return int32_t(contexts.size() - 1);
}

bool LineManager::lineHasSymbols(int32_t index) const
{
    if (index < 0 || index >= Count())
        return false;
    const uint32_t cell = cells[physical(index)];
    if (!(cell & kRecordBit))
        return (cell & kSymbols) != 0;
    const TextLine &line = recordAt(cell & ~kRecordBit);
    return line.symbolsDropped || (line.LineSymbols() && !line.LineSymbols()->isEmpty());
}

void LineManager::forgetColouring()
{
    RemoveLineSymbols(0, Count() - 1);
    for (int32_t i = 0; i < Count(); ++i) {
        if (TextLine *line = existingRecord(i)) {
            line->setLineSymbols(nullptr);
            line->symbolsDropped = false;
        }
    }
    forgetCells(nullptr);
}

void LineManager::forgetCells(const void *definition)
{
    forRuns(0, Count(), [this](size_t first, size_t last) {
        for (size_t i = first; i < last; ++i) {
            if (!(cells[i] & kRecordBit))
                cells[i] = kBlank;
        }
    });
    contexts.assign(1, nullptr);
    cellsDefinition = definition;
}

void LineManager::setEndContext(int32_t index, HighlightContext *context)
{
    uint32_t &cell = cells[physical(index)];
    const int32_t k = (cell & kRecordBit) ? -1 : contextIndex(context);
    if (k < 0) {
        record(index).Context = context;
        return;
    }
    cell = (cell & ~kContextMask) | uint32_t(k);
}

void LineManager::keepColouring(int32_t index, TextLine &&coloured, const void *definition)
{
    if (index < 0 || index >= Count())
        return;
    // Contexts of another definition may be gone: what cells hold of them is dropped.
    if (definition != cellsDefinition)
        forgetCells(definition);
    uint32_t &cell = cells[physical(index)];
    // Symbols are found again from the text when asked for, as the runs are made again.
    const bool small = !(cell & kRecordBit) && !coloured.icon()
        && !coloured.HasPlaceholders() && coloured.visible && !coloured.folded;
    const int32_t k = small ? contextIndex(coloured.Context) : -1;
    if (k >= 0) {
        const bool symbols = coloured.LineSymbols() && !coloured.LineSymbols()->isEmpty();
        cell = uint32_t(k) | (coloured.highlighted ? kColoured : 0) | (symbols ? kSymbols : 0)
            | uint32_t(coloured.isBlockStart) << kMarkShift | uint32_t(coloured.isBlockEnd) << (kMarkShift + 1);
        return;
    }
    TextLine &line = record(index);
    line = std::move(coloured);
    line.setTabWidth(mTabwidth);
}

TextLine *LineManager::getLongestLine() const
{
    return getLine(longestLineIndex);
}

void LineManager::setTabWidth(int32_t value)
{
    mTabwidth = value;
    for (int32_t i = 0; i < Count(); ++i) {
        if (TextLine *line = existingRecord(i))
            line->setTabWidth(value);
    }
}

void LineManager::clearDirtyLines()
{
    for (int32_t i = 0; i < Count(); ++i) {
        if (TextLine *line = existingRecord(i))
            line->isDirty = false;
    }
}

void LineManager::clearLineIcons()
{
    for (int32_t i = 0; i < Count(); ++i) {
        if (TextLine *line = existingRecord(i))
            line->setIcon(nullptr);
    }
}

void LineManager::noteInsertedLine(int32_t index)
{
    const int32_t len = lengthAt(index);
    if (len > longestLineLength)
        takeLongest(index, len);
    else
        noteRunnerUp(index, len);
}

void LineManager::takeLongest(int32_t index, int32_t length)
{
    if (needsLongestRescan) {
        // The longest before is lost (its index may name another line now):
        // the search that follows the edit decides.
        runnerUpIndex = -1;
        longestLineIndex = index;
    } else if (index != longestLineIndex) {
        // The longest before is at least as long as every other line.
        if (longestLineIndex >= 0) {
            runnerUpIndex = longestLineIndex;
            runnerUpLength = longestLineLength;
        }
        longestLineIndex = index;
    }
    longestLineLength = length;
    NotifyMaxLineLengthChanged(index);
}

void LineManager::noteRunnerUp(int32_t index, int32_t length)
{
    if (runnerUpIndex < 0 || (index == longestLineIndex && !needsLongestRescan))
        return;
    if (index == runnerUpIndex) {
        // A shorter runner-up may have been passed by lines nobody compared it with.
        if (length < runnerUpLength)
            runnerUpIndex = -1;
        else
            runnerUpLength = length;
    } else if (length > runnerUpLength) {
        runnerUpIndex = index;
        runnerUpLength = length;
    }
}

void LineManager::findLongestAgain()
{
    if (runnerUpIndex < 0) {
        rescanLenghts();
        return;
    }
    longestLineIndex = runnerUpIndex;
    longestLineLength = runnerUpLength;
    runnerUpIndex = -1;
    needsLongestRescan = false;
    NotifyMaxLineLengthChanged(longestLineIndex);
}

void LineManager::appendLine(int32_t start, int32_t length, int32_t delimiterLength)
{
    // A new last line takes the cell after the last one, past the gap.
    starts.push_back(stepDelta != 0 && Count() >= stepLine ? start - stepDelta : start);
    geometry.push_back(packGeometry(length, delimiterLength));
    cells.push_back(kBlank);
    patchSamples(starts.size() - 1, starts.size());
    if (stepDelta == 0)
        stepLine = Count();
}

void LineManager::eraseLines(int32_t from, int32_t to)
{
    for (int32_t i = from; i < to; ++i)
        releaseRecord(cells[physical(i)]);
    eraseStarts(from, to);
}

void LineManager::RemoveLineSlice(int32_t from, int32_t to)
{
    const int32_t last = Count() - 1;
    if (from < 0)
        from += last + 1;
    if (to < 1)
        to += last + 1;
    if (from >= to)
        return;
    RemoveLineSymbols(from, to - 1);
    if (longestLineIndex >= from && longestLineIndex < to)
        needsLongestRescan = true;
    else if (longestLineIndex >= to)
        longestLineIndex -= to - from;
    if (runnerUpIndex >= from && runnerUpIndex < to)
        runnerUpIndex = -1;
    else if (runnerUpIndex >= to)
        runnerUpIndex -= to - from;
    eraseLines(from, to);
}

int32_t LineManager::createLines(int32_t startLine, int32_t startOffset, int32_t length, int32_t replacing,
                                 int32_t announced, const std::vector<uint32_t> *lineEnds)
{
    replacing = std::clamp(replacing, 0, std::max(Count() - startLine, 0));
    if (replacing > 0 && startLine + replacing >= Count()) {
        // The table's last line is rebuilt by appending.
        RemoveLineSlice(startLine, startLine + replacing);
        replacing = 0;
    }
    const std::vector<LineSplit> splits = TextStorage->visitChunks(startOffset, length, [&](auto a, auto b) {
        return lineEnds ? LineLengthsFromEnds(*lineEnds, a.size() + b.size()) : FindLineLengths(a, b);
    });
    // The final part becomes a line only at the end of the table; a range rebuilt
    // in the middle ends at a line end, so its final part is empty.
    const bool atEnd = startLine >= Count();
    const size_t made = splits.size() - (atEnd ? 0 : 1);

    const int32_t k = int32_t(made);
    if (atEnd) {
        // A whole text sizes the tables once, and announces its longest line
        // once it is complete (setText): each announced line gets measured.
        const bool wholeText = Count() == 0;
        if (wholeText) {
            // Room for the lines typing adds: the first Return into a big
            // table must not move all three tables to new blocks. Capacity
            // not yet used costs address space, not memory.
            const size_t room = made + made / 16 + 64;
            starts.reserve(room);
            geometry.reserve(room);
            cells.reserve(room);
        }
        int32_t at = startOffset;
        for (size_t i = 0; i < made; ++i) {
            appendLine(at, splits[i].length, splits[i].delimiter);
            at += splits[i].length;
            if (!wholeText) {
                noteInsertedLine(Count() - 1);
            } else if (splits[i].length > longestLineLength) {
                longestLineIndex = Count() - 1;
                longestLineLength = splits[i].length;
            }
        }
    } else if (k > 0 || replacing > 0) {
        // Lines that are replaced take the new ones in place, so that an edit
        // inside a big table moves its tail at most once (a Return: by one line;
        // an edit within one line: not at all).
        const int32_t kept = std::min(k, replacing);
        if (replacing > 0) {
            RemoveLineSymbols(startLine, startLine + replacing - 1 - announced);
            if (longestLineIndex >= startLine && longestLineIndex < startLine + replacing)
                needsLongestRescan = true;
            if (runnerUpIndex >= startLine && runnerUpIndex < startLine + replacing)
                runnerUpIndex = -1;
        }
        int32_t start = startOffset;
        for (int32_t i = 0; i < kept; ++i) {
            const int32_t at = startLine + i;
            const size_t cell = physical(at);
            starts[cell] = stepDelta != 0 && at >= stepLine ? start - stepDelta : start;
            geometry[cell] = packGeometry(splits[size_t(i)].length, splits[size_t(i)].delimiter);
            releaseRecord(cells[cell]);
            cells[cell] = kBlank;
            start += splits[size_t(i)].length;
        }
        forRuns(startLine, startLine + kept, [this](size_t first, size_t last) { patchSamples(first, last); });
        const int32_t tail = startLine + kept;
        if (replacing > kept) {
            const int32_t to = startLine + replacing;
            if (longestLineIndex >= to)
                longestLineIndex -= to - tail;
            if (runnerUpIndex >= to)
                runnerUpIndex -= to - tail;
            eraseLines(tail, to);
        } else if (k > kept) {
            // The added lines fill the gap, moved to them and widened once
            // when too narrow: a paste of many lines moves the cells after
            // them at most once, a Return only those between it and the last
            // edit that added or removed lines.
            const int32_t added = k - kept;
            openGap(tail, added);
            // Lines after the shift point are stored without it.
            const int32_t stored = stepDelta != 0 && tail > stepLine ? stepDelta : 0;
            for (int32_t i = 0; i < added; ++i) {
                const LineSplit &split = splits[size_t(kept + i)];
                const size_t cell = size_t(tail + i);
                starts[cell] = start - stored;
                geometry[cell] = packGeometry(split.length, split.delimiter);
                cells[cell] = kBlank;
                start += split.length;
            }
            patchSamples(size_t(tail), size_t(tail + added));
            gapAt += added;
            gapLength -= added;
            if (stored == 0)
                stepLine += added;
            if (longestLineIndex >= tail)
                longestLineIndex += added;
            if (runnerUpIndex >= tail)
                runnerUpIndex += added;
        }
        for (int32_t i = 0; i < k; ++i)
            noteInsertedLine(startLine + i);
    }
    NotifyLineChangedRange(startLine, k);
    return k;
}

// ---- lookups ----

int32_t LineManager::getLineNumberForOffset(int32_t offset, int32_t extra) const
{
    if (offset == 0)
        return 0;
    if (offset == TextLength() + extra) {
        if (Count() == 0)
            return 0;
        return delimiterAt(Count() - 1) > 0 ? Count() : Count() - 1;
    }
    return findLineNumberForOffset(offset);
}

namespace {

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

int32_t LineManager::searchStored(int32_t from, int32_t to, int32_t target) const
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

int32_t LineManager::searchCells(size_t first, size_t last, int32_t target) const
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

void LineManager::patchSamples(size_t first, size_t last) const
{
    if (!samplesValid)
        return;
    constexpr size_t step = size_t(1) << kSampleShift;
    samples.resize((starts.size() + step - 1) >> kSampleShift);
    for (size_t k = (first + step - 1) >> kSampleShift; (k << kSampleShift) < last; ++k)
        samples[k] = starts[k << kSampleShift];
}

int32_t LineManager::findLineNumberForOffset(int32_t offset) const
{
    if (Count() == 0)
        return -1;
    // Starts below stepLine are stored as they are; from stepLine on they lack stepDelta.
    const int32_t split = stepDelta == 0 ? Count() : std::min(stepLine, Count());
    if (split < Count() && offset >= startOf(split))
        return searchStored(split, Count(), offset - stepDelta);
    return searchStored(0, split, offset);
}

int32_t LineManager::getNumberOfAffectedLines(int32_t line, int32_t offset, int32_t length) const
{
    if (length == 0 || delimiterAt(line) == 0)
        return 1;
    const int32_t end = offset + length;
    const int32_t lineEnd = startOf(line) + lengthAt(line);
    if (end < lineEnd)
        return 1;
    if (end == lineEnd)
        return 2;
    // On the old layout; the buffer's new length plays no part here.
    return std::min(findLineNumberForOffset(end), Count() - 1) - line + 1;
}

void LineManager::fixOffsets(int32_t firstLine, int32_t offset)
{
    if (firstLine < 0 || firstLine >= Count())
        return;
    shiftFrom(firstLine, offset - startOf(firstLine));
}

// ---- longest line ----

void LineManager::rescanLenghts()
{
    // Lengths are kept per line, so the line starts (and their pending shift)
    // play no part: the longest length in one branch-free pass, then the first
    // line that has it.
    uint32_t longest = 0;
    forRuns(0, Count(), [&](size_t first, size_t last) {
        for (size_t i = first; i < last; ++i)
            longest = std::max(longest, geometry[i] & kLengthMask);
    });
    longestLineIndex = -1;
    longestLineLength = -1;
    const int32_t n = Count();
    for (int32_t i = 0; i < n; ++i) {
        if (lengthAt(i) == int32_t(longest)) {
            longestLineIndex = i;
            longestLineLength = int32_t(longest);
            break;
        }
    }
    needsLongestRescan = false;
    runnerUpIndex = -1;
    if (longestLineIndex >= 0)
        NotifyMaxLineLengthChanged(longestLineIndex);
}

// ---- edits ----

void LineManager::setLineGeometry(int32_t index, int32_t length, int32_t delimiterLength)
{
    // A line whose length an edit changed is marked dirty, record or not yet.
    if (length != lengthAt(index))
        record(index).isDirty = true;
    noteRunnerUp(index, length);
    geometry[physical(index)] = packGeometry(length, delimiterLength);
}

void LineManager::replace(int32_t offset, int32_t length, const QString &text)
{
    if (Count() == 0)
        throw std::out_of_range("LineManager: an edit was reported before the first setText");
    const int32_t n = TextCodec::cellCount(text);
    // The buffer cuts a removal at the end of the text; so does the table.
    const int32_t oldTextLength = startOf(Count() - 1) + lengthAt(Count() - 1);
    length = std::clamp(length, 0, std::max(oldTextLength - offset, 0));
    const int32_t g = std::min(getLineNumberForOffset(offset, length), Count() - 1);
    const int32_t oldCount = Count();
    const int32_t firstStart = startOf(g);
    // Where the edit starts relative to the line's old end-of-line sequence.
    const int32_t local = offset - firstStart;
    const bool betweenCrAndLf = delimiterAt(g) == 2 && local == lengthAt(g) - 1;
    const bool onCrLf = delimiterAt(g) == 2 && local >= lengthAt(g) - 2 && local < lengthAt(g);

    // The context the line after the edit was coloured starting in: the old end
    // context of the last line the edit touches. The last rebuilt line keeps it,
    // so that colouring that line again tells whether the lines after it change.
    HighlightContext *keptContext = endContext(g);
    // Lines after g that the removal joined into g. They stay in the table until
    // it is known whether the rebuilt lines can take their places (a Return's
    // auto-indent replaces a line and its end: two lines by two, no tail moved).
    int32_t joined = 0;
    if (length > 0) {
        const int32_t u = getNumberOfAffectedLines(g, offset, length);
        const int32_t last = g + u - 1;
        keptContext = endContext(last);
        setLineGeometry(g, startOf(last) + lengthAt(last) - firstStart, delimiterAt(last));
        joined = u - 1;
        if (u >= 2 && invisibleLines() > 0)
            currentInvisibleLines = -1;
    }
    const auto removeJoined = [&] {
        RemoveLineSlice(g + 1, g + 1 + joined);
        joined = 0;
    };

    const int32_t textLength = TextLength();
    auto code = [this, textLength](int32_t at) { return at >= 0 && at < textLength ? TextStorage->codeAt(at) : U'\0'; };
    // A CR now directly before an LF must become one CR LF line end: such edits are rebuilt.
    const bool joinsCrLf = code(offset - 1) == CR && code(offset + n) == LF;

    bool typed = false;
    bool deleted = false;
    if (length == 0 && n == 1 && text != lineEnding) {
        const char32_t c = code(offset);
        typed = c != CR && c != LF && !betweenCrAndLf && !joinsCrLf;
    } else if (length == 1 && n == 0) {
        deleted = !onCrLf && !joinsCrLf;
    }

    bool rebuilt = false;
    if (typed) {
        RemoveLineSymbols(g, g);
        const int32_t grown = lengthAt(g) + 1;
        setLineGeometry(g, grown, delimiterAt(g));
        fixOffsets(g + 1, firstStart + grown);
        NotifyLineChangedRange(g, 1);
        if (grown > longestLineLength)
            takeLongest(g, grown);
    } else if (deleted) {
        const bool joinsLines = joined > 0;
        removeJoined();
        // Joining the line after a folded one (Backspace at its start) takes its fold away.
        if (joinsLines)
            showLinesHiddenWithoutFold(g + 1);
        RemoveLineSymbols(g, g);
        const int32_t shrunk = lengthAt(g) - 1;
        setLineGeometry(g, shrunk, delimiterAt(g));
        fixOffsets(g + 1, firstStart + shrunk);
        NotifyLineChangedRange(g, 1);
        if (g == longestLineIndex) {
            if (shrunk >= longestLineLength || (runnerUpIndex >= 0 && shrunk >= runnerUpLength))
                longestLineLength = shrunk; // still at least as long as every other line
            else
                needsLongestRescan = true;
        } else if (shrunk > longestLineLength && !needsLongestRescan) {
            takeLongest(g, shrunk);
        }
    } else {
        rebuilt = true;
        const TextLine *first = existingRecord(g);
        if (first && first->folded && offset == firstStart + lengthAt(g) - delimiterAt(g)) {
            removeJoined();
            toggleLineFolding(g);
        }
        int32_t from = g;
        int32_t fromOffset = firstStart;
        int32_t newLength = lengthAt(g) - length + n;
        // A lone CR ending the previous line joins an LF that now starts this one.
        if (g > 0 && delimiterAt(g - 1) == 1 && code(firstStart - 1) == CR && code(firstStart) == LF) {
            from = g - 1;
            fromOffset = startOf(from);
            newLength += lengthAt(from);
        }
        // The joined lines' symbols are announced as when they left the table first.
        if (joined > 0 && g + 1 + joined >= Count())
            removeJoined();
        else if (joined > 0)
            RemoveLineSymbols(g + 1, g + joined);
        const int32_t made = createLines(from, fromOffset, newLength, g + 1 + joined - from, joined);
        fixOffsets(from + made, fromOffset + newLength);
        showLinesHiddenWithoutFold(from + made);
        if (keptContext && made > 0) {
            setEndContext(from + made - 1, keptContext);
            NotifyLineChangedRange(from + made - 1, 1);
        }
    }

    if (needsLongestRescan)
        findLongestAgain();
    // Rebuilt lines come back visible and unfolded, so the hidden count and the
    // row caches only stay valid when nothing was hidden before.
    if ((rebuilt || Count() != oldCount) && currentInvisibleLines != 0)
        currentInvisibleLines = -1;
    if (Count() != oldCount || unhidLines) {
        unhidLines = false;
        NotifyLineCountChanged();
    }
}

// Rebuilt lines come back visible and unfolded, and a joined line takes its
// fold with it. When that was a folded block's first line (or the rebuilt
// lines lay inside a folded block), the hidden lines after them no longer
// follow a folded line whose marker shows: they are shown again, apart from
// the blocks inside them that are folded themselves.
void LineManager::showLinesHiddenWithoutFold(int32_t line)
{
    if (line <= 0 || line >= Count() || isVisible(line))
        return;
    // A hidden line right after a hidden one belongs to the fold above that.
    const TextLine *head = existingRecord(line - 1);
    if (head && (head->folded || !head->visible))
        return;
    for (int32_t i = line; i < Count() && !isVisible(i);) {
        TextLine &l = record(i);
        l.visible = true;
        unhidLines = true;
        const int32_t end = l.folded ? nextBlockEndLine(i, true) : -1;
        if (end > i) {
            i = end + 1;
            continue;
        }
        l.folded = false;
        ++i;
    }
    currentInvisibleLines = -1;
}
