#include "editor/text/GapBuffer.h"
#include "editor/text/LineWidthIndex.h"
#include "editor/text/RunStyle.h"
#include "editor/text/TextLine.h"
#include "editor/text/TextLineGraphics.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

QString TextLine::measuringText(const GapBuffer &storage, int32_t type, int32_t runOffset, int32_t runLength,
    const TextPlaceholder *placeholder, bool displayInvisible, bool forPaint) const
{
    switch (type) {
    case Space:
        return QStringLiteral(" ");
    case Tab:
        return TABCHAR();
    case EndOfLine:
        if (!displayInvisible)
            return QString();
        return forPaint ? QStringLiteral("\u00B6") : QStringLiteral(" ");
    default:
        if (placeholder) {
            return QStringLiteral("  ")
                   + runText(storage, placeholder->textRange.offset(), placeholder->textRange.length())
                   + QStringLiteral("  ");
        }
        return runText(storage, runOffset, runLength);
    }
}

QString TextLine::runText(const GapBuffer &storage, int32_t runOffset, int32_t runLength) const
{
    const int32_t lineLength = std::min(length(), storage.Length() - offset());
    const int32_t start = std::clamp(runOffset, 0, std::max(lineLength, 0));
    const int32_t count = std::min(runLength, lineLength - start);
    return count > 0 ? storage.getText(offset() + start, count) : QString();
}

QString TextLine::measuringText(
    const GapBuffer &storage, const LineRuns::Run &run, bool displayInvisible, bool forPaint) const
{
    const TextPlaceholder *p = run.placeholder >= 0 ? mRuns.placeholder(run.placeholder).get() : nullptr;
    return measuringText(storage, run.type, run.offset, run.length, p, displayInvisible, forPaint);
}

double TextLine::runAdvance(const QPainter &g, const LineRuns::Run &run, const QString &text, LastBlank &last)
{
    const bool blank = run.type == Space || run.type == Tab || run.type == EndOfLine;
    if (blank && run.type == last.type && run.style == last.style)
        return last.width;
    const double width = TextLineGraphics::advance(g.font(), text);
    if (blank)
        last = {run.type, run.style, width};
    return width;
}

double TextLine::TextWidth(
    const GapBuffer &storage, QPainter &g, bool displayInvisible, int32_t count, LineWidthIndex *index)
{
    if (count == 0)
        return 0;
    const int32_t fontId = TextSegment::fontId(g.font().family());
    const int32_t fontSize = TextLineGraphics::fontSize(g);
    // A long line is measured from the index's last boundary, and no further
    // than kMeasuredAhead past it in one call: beyond, the width is estimated.
    const bool bounded = index && count > 0 && length() > LineWidthIndex::kLongLine;
    if (count < 0) {
        count = length();
        if (!measuredWith(fontId, fontSize))
            width = 0;
        if (TotalWidth() > 0)
            return TotalWidth();
        // Only a whole line's measure vouches for the next paint's width: a
        // paint of a long line may lay out only what reaches the device.
        setMeasuredWith(fontId, fontSize);
    }

    // A long line not cut yet (the highlighter cuts it a stretch per slice)
    // is measured from a cut of its start made for this call.
    LineRuns prefix;
    const bool cutForMeasure = bounded && mRuns.empty();
    if (cutForMeasure) {
        if (count > LineWidthIndex::kMeasuredAhead)
            return double(count) * TextLineGraphics::plainAdvance(g.font());
        PlainCut cut;
        continuePlainCut(storage, cut, std::min(length(), count + 4096), 0);
        cut.runs.finishInto(prefix);
    } else if (mRuns.empty()) {
        ParseLine(storage, 0);
    }
    const LineRuns &runs = cutForMeasure ? prefix : mRuns;
    if (runs.empty())
        return QFontMetricsF(g.font()).horizontalAdvance(storage.getText(offset(), cutForMeasure ? count : length()));

    // Summed as the paint lays the runs out: in single precision a line
    // millions of pixels wide drifts off what is painted.
    double paintSum = 0;
    int32_t runsRead = 0;
    LineRuns::Cursor prefixCursor(prefix);
    RunReader c(*this);
    const auto next
        = [&](LineRuns::Run &run) { return cutForMeasure ? prefixCursor.next(run) : c.next(*this, storage, run); };
    // A placeholder's width depends on more than its run: no index then.
    if (index && !cutForMeasure && !mRuns.hasPlaceholders()) {
        index->use(
            offset(), mRuns, staleStretch(), LineWidthIndex::keyOf(fontId, fontSize, displayInvisible, tabWidth()));
        const LineWidthIndex::Checkpoint *p = index->before(count);
        const int32_t from = p ? p->end : 0;
        // Past what was measured, from the furthest place measured.
        if (bounded && count - from > LineWidthIndex::kMeasuredAhead && count > index->measuredTo())
            return index->measuredWidth()
                   + double(count - index->measuredTo()) * TextLineGraphics::plainAdvance(g.font());
        if (p) {
            c = p->reader;
            paintSum = p->paintWidth;
            runsRead = p->runsRead;
        }
    } else {
        index = nullptr;
    }
    LineRuns::Run r;
    LastBlank blank;
    int32_t reached = 0;
    while (next(r)) {
        const bool partial = r.type == Word && r.end() > count;
        const QString text = partial ? runText(storage, r.offset, count - r.offset)
                                     : measuringText(storage, r, displayInvisible, false);
        const RunStyle &s = RunStyle::at(r.style);
        TextLineGraphics::setStyle(g, s.bold, s.italic, s.underline);
        const double advance = runAdvance(g, r, text, blank);
        paintSum += advance;
        reached = r.end();
        // A boundary after a run measured whole; the line end is laid out
        // differently when painted, so none after it.
        if (index && ++runsRead % LineWidthIndex::kStride == 0 && !partial && r.type != EndOfLine)
            index->add({c, r.end(), runsRead, paintSum});
        if (r.end() >= count)
            break;
    }
    if (index)
        index->noteMeasured(std::min(count, reached), paintSum);
    // A cut of the start ends before a word longer than its slack does.
    if (cutForMeasure && reached < count)
        paintSum += double(count - reached) * TextLineGraphics::plainAdvance(g.font());
    return paintSum;
}

int32_t TextLine::measuredReach(QPainter &g, bool displayInvisible, LineWidthIndex *index) const
{
    if (!index || mRuns.empty() || mRuns.hasPlaceholders())
        return 0;
    index->use(offset(), mRuns, staleStretch(),
        LineWidthIndex::keyOf(
            TextSegment::fontId(g.font().family()), TextLineGraphics::fontSize(g), displayInvisible, tabWidth()));
    return index->measuredTo();
}

std::shared_ptr<TextSegment> TextLine::LocalSegmentForXPos(
    const GapBuffer &storage, QPainter &g, bool displayInvisible, int32_t x) const
{
    if (mRuns.empty())
        return nullptr;
    const QFont font = g.font();
    double sum = 0;
    LineRuns::Run r;
    double runWidth = 0;
    LastBlank blank;
    for (RunReader c(*this); c.next(*this, storage, r);) {
        // As Paint lays the run out.
        const RunStyle &s = RunStyle::at(r.style);
        TextLineGraphics::setStyle(g, s.bold, s.italic, s.underline);
        runWidth = runAdvance(g, r, measuringText(storage, r, displayInvisible, true), blank);
        if (double(x) >= sum && double(x) <= sum + runWidth)
            break;
        sum += runWidth;
    }
    g.setFont(font);

    std::shared_ptr<TextSegment> segment;
    if (r.placeholder >= 0) {
        segment = mRuns.placeholder(r.placeholder);
    } else {
        const RunStyle &s = RunStyle::at(r.style);
        segment = std::make_shared<TextSegment>(
            r.offset, r.length, r.type, s.textColor, s.backgroundColor, s.bold, s.italic, s.underline);
    }
    segment->width = runWidth;
    return segment;
}
