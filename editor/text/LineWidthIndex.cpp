#include "editor/text/LineWidthIndex.h"

#include <algorithm>

uint64_t LineWidthIndex::keyOf(int32_t fontId, int32_t fontSize, bool displayInvisible, int32_t tabWidth)
{
    return uint64_t(uint16_t(fontId)) | uint64_t(uint16_t(fontSize)) << 16 | uint64_t(uint16_t(tabWidth)) << 32
           | uint64_t(displayInvisible) << 48;
}

bool LineWidthIndex::describes(int32_t lineOffset, const LineRuns &runs, uint64_t key) const
{
    return mLineOffset == lineOffset && mKey == key && mRuns.sharesPackedBlockWith(runs);
}

void LineWidthIndex::use(int32_t lineOffset, const LineRuns &runs, uint64_t key)
{
    if (describes(lineOffset, runs, key))
        return;
    if (mLineOffset == lineOffset && mKey == key && !mPoints.empty()) {
        // The line coloured again: what its new runs begin with as the old
        // ones did measures as before (an edit at its end, or one in the middle).
        const size_t same = mRuns.commonPackedPrefix(runs);
        auto kept = std::find_if(
            mPoints.begin(), mPoints.end(), [&](const Checkpoint &p) { return p.cursor.bytesRead(mRuns) > same; });
        mPoints.erase(kept, mPoints.end());
        for (Checkpoint &p : mPoints)
            p.cursor = p.cursor.movedTo(mRuns, runs);
    } else {
        mPoints.clear();
    }
    mRuns = runs;
    mRuns.clearPlaceholders();
    mLineOffset = lineOffset;
    mKey = key;
}

const LineWidthIndex::Checkpoint *LineWidthIndex::before(int32_t count) const
{
    auto it = std::lower_bound(
        mPoints.begin(), mPoints.end(), count, [](const Checkpoint &p, int32_t c) { return p.end < c; });
    return it == mPoints.begin() ? nullptr : &*(it - 1);
}

const LineWidthIndex::Checkpoint *LineWidthIndex::leftOfEdge(double x0, int32_t endLimit) const
{
    auto it = std::upper_bound(mPoints.begin(), mPoints.end(), 0.0,
        [x0](double edge, const Checkpoint &p) { return edge < x0 + p.paintWidth; });
    while (it != mPoints.begin()) {
        --it;
        if (it->end <= endLimit)
            return &*it;
    }
    return nullptr;
}

void LineWidthIndex::add(const Checkpoint &checkpoint)
{
    if (mPoints.empty() || checkpoint.end > mPoints.back().end)
        mPoints.push_back(checkpoint);
}

void LineWidthIndex::textChangedAt(int32_t documentOffset)
{
    if (mLineOffset < 0)
        return;
    if (documentOffset < mLineOffset) {
        reset();
        return;
    }
    const int32_t local = documentOffset - mLineOffset;
    auto it = std::upper_bound(
        mPoints.begin(), mPoints.end(), local, [](int32_t c, const Checkpoint &p) { return c < p.end; });
    mPoints.erase(it, mPoints.end());
}

void LineWidthIndex::reset()
{
    mPoints.clear();
    mRuns.clear();
    mLineOffset = -1;
    mKey = 0;
}
