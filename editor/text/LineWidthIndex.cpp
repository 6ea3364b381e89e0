#include "editor/text/LineWidthIndex.h"

#include <algorithm>

uint64_t LineWidthIndex::keyOf(int32_t fontId, int32_t fontSize, bool displayInvisible, int32_t tabWidth)
{
    return uint64_t(uint16_t(fontId)) | uint64_t(uint16_t(fontSize)) << 16 | uint64_t(uint16_t(tabWidth)) << 32
           | uint64_t(displayInvisible) << 48;
}

bool LineWidthIndex::describes(int32_t lineOffset, const LineRuns &runs, const StaleStretch &stale, uint64_t key) const
{
    return mLineOffset == lineOffset && mKey == key && mRuns.sharesPackedBlockWith(runs) && mStale == stale;
}

void LineWidthIndex::use(int32_t lineOffset, const LineRuns &runs, const StaleStretch &stale, uint64_t key)
{
    if (describes(lineOffset, runs, stale, key))
        return;
    if (mLineOffset == lineOffset && mKey == key && !mPoints.empty()) {
        // Both ways of reading the line give the same runs up to where their
        // stale stretches differ: the stretch is cut plainly, and a word cut
        // at its end may go on in the other.
        int32_t alike = INT32_MAX;
        if (mStale.from != stale.from)
            alike = std::min(mStale.from, stale.from);
        else if (!(mStale == stale))
            alike = std::min(mStale.to, stale.to);
        if (!mRuns.sharesPackedBlockWith(runs)) {
            // The line coloured again: what its new runs begin with as the old
            // ones did measures as before (an edit at its end, or one in the
            // middle), read where neither has a stretch.
            alike = std::min({alike, mStale.from, stale.from});
            const size_t same = mRuns.commonPackedPrefix(runs);
            auto kept = std::find_if(mPoints.begin(), mPoints.end(), [&](const Checkpoint &p) {
                return p.end >= alike || !p.reader.beforeStretch() || p.reader.bytesRead(mRuns) > same;
            });
            mPoints.erase(kept, mPoints.end());
            for (Checkpoint &p : mPoints)
                p.reader.moveTo(mRuns, runs);
        }
        // Typing changes the stretch on every key: a search, not a walk over the boundaries.
        mPoints.erase(
            std::partition_point(mPoints.begin(), mPoints.end(), [&](const Checkpoint &p) { return p.end < alike; }),
            mPoints.end());
    } else {
        mPoints.clear();
    }
    measuredBackToLastBoundary();
    mRuns = runs;
    mRuns.clearPlaceholders();
    mStale = stale;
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
    if (mPoints.empty() || checkpoint.end > mPoints.back().end) {
        mPoints.push_back(checkpoint);
        noteMeasured(checkpoint.end, checkpoint.paintWidth);
    }
}

void LineWidthIndex::noteMeasured(int32_t end, double paintWidth)
{
    if (end > mMeasuredTo) {
        mMeasuredTo = end;
        mMeasuredWidth = paintWidth;
    }
}

void LineWidthIndex::measuredBackToLastBoundary()
{
    mMeasuredTo = mPoints.empty() ? 0 : mPoints.back().end;
    mMeasuredWidth = mPoints.empty() ? 0 : mPoints.back().paintWidth;
}

void LineWidthIndex::textChangedAt(int32_t documentOffset, int32_t removed, int32_t inserted)
{
    if (mLineOffset < 0)
        return;
    // The line's own text and the line end before it stay: the boundaries
    // are line-relative, and the runs the line keeps are checked in use().
    if (int64_t(documentOffset) + removed < mLineOffset) {
        mLineOffset += inserted - removed;
        return;
    }
    if (documentOffset < mLineOffset) {
        reset();
        return;
    }
    const int32_t local = documentOffset - mLineOffset;
    auto it = std::upper_bound(
        mPoints.begin(), mPoints.end(), local, [](int32_t c, const Checkpoint &p) { return c < p.end; });
    mPoints.erase(it, mPoints.end());
    if (local < mMeasuredTo)
        measuredBackToLastBoundary();
}

void LineWidthIndex::reset()
{
    mPoints.clear();
    measuredBackToLastBoundary();
    mRuns.clear();
    mStale = StaleStretch();
    mLineOffset = -1;
    mKey = 0;
}
