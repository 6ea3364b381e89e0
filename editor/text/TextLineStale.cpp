// A line that keeps its runs over a few typed or deleted characters (a long
// line waits for the highlighter's slices) reads them through its stale
// stretch, so that what is drawn and measured is always its current text.
#include "editor/text/GapBuffer.h"
#include "editor/text/RunStyle.h"
#include "editor/text/TextLine.h"

#include <algorithm>

void StaleStretch::noteEdit(int32_t at, int32_t delta)
{
    if (none()) {
        from = at;
        to = at;
        shift = 0;
    }
    from = std::min(from, at);
    // A typed character joins the stretch; a deleted one leaves it, and the
    // runs after it begin one character further on in the text they were made for.
    to = delta > 0 ? std::max(to, at) + 1 : std::max(to, at + 1) - 1;
    shift += delta;
}

void TextLine::noteKeptRunsEdit(int32_t at, int32_t delta)
{
    if (mRuns.empty())
        return;
    StaleStretch &stale = extrasForWrite().stale;
    stale.noteEdit(at, delta);
    // A placeholder's run reads its own text range, which the edit may have
    // moved: such a line reads plainly from its start.
    if (mRuns.hasPlaceholders()) {
        stale.from = 0;
        stale.to = mLength;
    }
}

const StaleStretch &TextLine::staleStretch() const
{
    static const StaleStretch none;
    return extras ? extras->stale : none;
}

void TextLine::dropStaleStretch()
{
    if (!extras)
        return;
    extras->stale = StaleStretch();
    dropEmptyExtras();
}

TextLine::RunReader::RunReader(const TextLine &line) : mCursor(line.mRuns) { }

bool TextLine::RunReader::next(const TextLine &line, const GapBuffer &storage, LineRuns::Run &run)
{
    if (mRest.length == 0) {
        if (!nextWhole(line, storage, mRest))
            return false;
        mRestPlain = mPlain;
    }
    run = mRest;
    mPlain = mRestPlain;
    if (run.type == Word && run.placeholder < 0 && run.length > kPiece) {
        run.length = kPiece;
        mRest.offset += kPiece;
        mRest.length -= kPiece;
    } else {
        mRest.length = 0;
    }
    return true;
}

bool TextLine::RunReader::nextWhole(const TextLine &line, const GapBuffer &storage, LineRuns::Run &run)
{
    const StaleStretch &stale = line.staleStretch();
    mPlain = false;
    if (mPhase == Before) {
        if (!mCursor.next(mHeld)) {
            mPhase = Stretch;
            mNext = std::min(mReached, stale.from);
        } else if (mHeld.offset < stale.from) {
            run = mHeld;
            // A run reaching into the stretch is read up to it here, and its
            // rest, if any reaches past the stretch, after it.
            if (run.end() > stale.from) {
                run.length = stale.from - run.offset;
                mHolding = true;
                mPhase = Stretch;
                mNext = stale.from;
            }
            mReached = run.end();
            return true;
        } else {
            mHolding = true;
            mPhase = Stretch;
            mNext = stale.from;
        }
    }
    if (mPhase == Stretch) {
        if (mNext < std::min(stale.to, line.length()))
            return cutPlainly(line, storage, std::min(stale.to, line.length()), run);
        mPhase = After;
    }
    if (mPhase == After) {
        // The runs that begin where the stretch ends in the text they were made for, moved.
        const int32_t resume = stale.none() ? 0 : stale.to - stale.shift;
        for (;;) {
            if (mHolding)
                mHolding = false;
            else if (!mCursor.next(mHeld))
                break;
            if (mHeld.end() <= resume)
                continue;
            run = mHeld;
            if (run.offset < resume) {
                run.length = run.end() - resume;
                run.offset = resume;
            }
            if (!stale.none())
                run.offset += stale.shift;
            mReached = run.end();
            return true;
        }
        mPhase = Rest;
        mNext = mReached;
    }
    // Text past the last run: typed after it, or joined from the next line.
    return mNext < line.length() && cutPlainly(line, storage, line.length(), run);
}

bool TextLine::RunReader::cutPlainly(const TextLine &line, const GapBuffer &storage, int32_t end, LineRuns::Run &run)
{
    // As a plain parse cuts: one blank, tab or line end, or a word up to the next of them.
    static const uint32_t plainStyle = RunStyle::intern(0, 0, false, false, false);
    const int32_t base = line.offset();
    const auto separator = [](char32_t k) { return k == U' ' || k == U'\t' || k == U'\n' || k == U'\r'; };
    run = {mNext, 1, Word, plainStyle, -1};
    const char32_t c = storage.codeAt(base + mNext);
    if (c == U' ')
        run.type = Space;
    else if (c == U'\t')
        run.type = Tab;
    else if (c == U'\n')
        run.type = EndOfLine;
    else if (c == U'\r') {
        run.type = EndOfLine;
        if (mNext + 1 < end && storage.codeAt(base + mNext + 1) == U'\n')
            run.length = 2;
    } else {
        while (mNext + run.length < end && !separator(storage.codeAt(base + mNext + run.length)))
            ++run.length;
    }
    mNext += run.length;
    mReached = mNext;
    mPlain = true;
    return true;
}
