#pragma once

#include "editor/text/LineRuns.h"
#include "editor/text/TextLine.h"

#include <cstdint>
#include <deque>

// How far the runs of one long line reach, remembered at every kStride-th run
// boundary: the reading position in the packed runs and the width of the
// runs before it as TextLine::TextWidth adds it up and TextLine::Paint lays
// it out. Measuring up to a character, or painting from a scrolled-off left
// edge, then starts at the nearest boundary before it instead of the line
// start, and gets the same sums.
//
// Invariant: every checkpoint was read from the runs and the stale stretch
// held here, measured with the key held here (font, size, invisibles, tab
// width), over text that has not changed before its end since; checkpoints
// rise strictly in `end`. use() and textChangedAt() drop whatever no longer holds.
class LineWidthIndex
{
public:
    // Characters: a line longer than this is worth an index.
    static constexpr int32_t kLongLine = 2000;
    // Characters measured past the last boundary in one call: a width
    // further on is estimated from the text font's 'x' until slices of
    // measuring have reached it, and a paint that would lay out more than
    // this to reach the device leaves the line's text out.
    static constexpr int32_t kMeasuredAhead = 65536;
    // Run boundaries between checkpoints.
    static constexpr int32_t kStride = 64;

    struct Checkpoint {
        TextLine::RunReader reader; // reads the run after the boundary next
        int32_t end = 0; // line-relative character offset of the boundary
        int32_t runsRead = 0;
        double paintWidth = 0;
    };

    // What measured widths depend on besides the runs and the text.
    static uint64_t keyOf(int32_t fontId, int32_t fontSize, bool displayInvisible, int32_t tabWidth);

    // The index now describes the line at `lineOffset` with `runs` read
    // through `stale`, measured under `key`; checkpoints of anything else are dropped.
    void use(int32_t lineOffset, const LineRuns &runs, const StaleStretch &stale, uint64_t key);
    bool describes(int32_t lineOffset, const LineRuns &runs, const StaleStretch &stale, uint64_t key) const;

    // The last checkpoint, or null.
    const Checkpoint *last() const { return mPoints.empty() ? nullptr : &mPoints.back(); }
    // The last checkpoint whose end lies before `count`, or null.
    const Checkpoint *before(int32_t count) const;
    // The last checkpoint whose end is at most `endLimit` and that a paint
    // starting at x = `x0` lays out at or left of 0, or null.
    const Checkpoint *leftOfEdge(double x0, int32_t endLimit) const;
    // Keeps a boundary read past the last one kept.
    void add(const Checkpoint &checkpoint);

    // How far measuring has read the line (at least to the last boundary):
    // between boundaries, runs longer than a stretch are measured past them.
    int32_t measuredTo() const { return mMeasuredTo; }
    double measuredWidth() const { return mMeasuredWidth; }
    // Measuring read the line up to `end`, laying it out `paintWidth` wide.
    void noteMeasured(int32_t end, double paintWidth);

    // The text changed at document offset `documentOffset`, `removed`
    // characters replaced by `inserted`: boundaries after it measured text
    // that is gone. An edit that ends before the line end ahead of the line
    // moves the line and keeps them; one reaching the line end ahead drops them all.
    void textChangedAt(int32_t documentOffset, int32_t removed, int32_t inserted);
    void reset();

    int32_t lineOffset() const { return mLineOffset; }
    // Order of last use among a few indexes, for the caller to pick one to reuse.
    uint64_t lastUse = 0;

private:
    LineRuns mRuns; // holds the packed block the readers read
    StaleStretch mStale;
    int32_t mLineOffset = -1;
    uint64_t mKey = 0;
    // A long line's boundaries take megabytes: kept in blocks, so that
    // adding one never copies the others.
    std::deque<Checkpoint> mPoints;
    int32_t mMeasuredTo = 0;
    double mMeasuredWidth = 0;
    // Back to the last boundary kept, once boundaries were dropped.
    void measuredBackToLastBoundary();
};
