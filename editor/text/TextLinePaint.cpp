#include "editor/text/GapBuffer.h"
#include "editor/text/LinePaintServices.h"
#include "editor/text/LineWidthIndex.h"
#include "editor/text/RunStyle.h"
#include "editor/text/TextLine.h"
#include "editor/text/TextLineGraphics.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QPalette>
#include <algorithm>
#include <cmath>

namespace {

QColor colorOf(QRgb rgb)
{
    return QColor::fromRgb(rgb | 0xFF000000u);
}

// Whether a segment of this kind and width laid out at x would show on the device at all.
bool showsOnDevice(
    const QPainter &g, int32_t type, double width, bool displayInvisible, double x, double y, double textHeight)
{
    const bool kindShown = type == TextSegment::Word || type == TextSegment::Placeholder || displayInvisible;
    const QPaintDevice *device = g.device();
    return kindShown && x + width >= 0 && x < device->width() && y >= 0 && y <= device->height() + textHeight;
}

void drawPlaceholderBox(QPainter &g, double x, double y, double boxWidth, QRgb fill, QRgb outline)
{
    const QFontMetricsF fm(g.font());
    const double h = fm.height();
    const QRectF box(std::trunc(x), std::trunc(y - fm.ascent()), std::trunc(boxWidth), h + 1);
    const QPen pen = g.pen();
    const QBrush brush = g.brush();
    g.setPen(colorOf(outline));
    g.setBrush(colorOf(fill));
    // Corner ellipses as wide and as high as the text.
    g.drawRoundedRect(box, h / 2, h / 2);
    g.setPen(pen);
    g.setBrush(brush);
}

} // namespace

bool TextLine::Paint(const GapBuffer &storage, QPainter &g, double x, double y, QRgb defaultColor,
    bool displayInvisible, int32_t selStart, int32_t selLength, bool withLeadingWhitespace, LineWidthIndex *index,
    const LineOverlay &overlay)
{
    const bool longLine = length() > LineWidthIndex::kLongLine && g.device();
    const double advance = longLine ? std::max(TextLineGraphics::plainAdvance(g.font()), 1.0) : 1.0;
    // How far a long line may be laid out to reach the device's left edge.
    const double layoutLimit = double(LineWidthIndex::kMeasuredAhead) * advance;
    const double x0 = x;
    // A long line not cut yet, or not measured as far as the device, is laid
    // out from a plain cut of no more than can reach the device, made for this
    // paint only: the whole of it is cut by the highlighter, a stretch per
    // slice, and measured by slices of the control.
    LineRuns prefix;
    bool cutForPaint = false;
    bool estimated = false;
    const auto cutForThisPaint = [&](int32_t start, int32_t reach) {
        PlainCut cut;
        cut.next = cut.kept = start;
        continuePlainCut(storage, cut, std::min(length(), reach), defaultColor);
        cut.runs.finishInto(prefix);
        cutForPaint = true;
    };
    // Scrolled further right than kMeasuredAhead characters' worth past what
    // was measured (`measured` characters, `measuredWidth` wide), the line
    // is laid out from where the estimate of TextWidth puts the device's left
    // edge, from the start of the word there, in the text colour, each
    // character as wide as the estimate takes it.
    const auto cutFromEstimate = [&](int32_t measured, double measuredWidth) {
        const int32_t atEdge = std::clamp(
            measured + int32_t(std::min((-x0 - measuredWidth) / advance, double(length()))), measured, length());
        int32_t start = atEdge;
        for (const int32_t stop = std::max(measured, atEdge - 256); start > stop; --start) {
            const char32_t ch = storage.codeAt(offset() + start - 1);
            if (ch == U' ' || ch == U'\t' || ch == U'\n' || ch == U'\r')
                break;
        }
        x = x0 + measuredWidth + double(start - measured) * advance;
        cutForThisPaint(start, start + int32_t(2 * double(g.device()->width()) / advance) + 4096);
        estimated = true;
    };
    if (mRuns.empty() && longLine) {
        if (-x > layoutLimit)
            cutFromEstimate(0, 0);
        else
            cutForThisPaint(
                0, std::max(4096, int32_t(2 * (std::max(0.0, -x) + double(g.device()->width())) / advance)));
    } else if (mRuns.empty() && length() > 0) {
        ParseLine(storage, defaultColor);
    }
    width = 0;
    bool seenWord = estimated;
    bool partial = cutForPaint;
    RunReader c(*this);
    // A long line is laid out only as far as the device reaches, from the
    // last boundary its index (when it has one) knows left of the device.
    // Its styles and placeholders must be the runs' own for the index's
    // widths to be the ones laid out here.
    const bool clipped = (index || length() > LineWidthIndex::kLongLine) && withLeadingWhitespace && !overlay.bold
                         && !overlay.italic && !overlay.underline && !overlay.whole
                         && !(cutForPaint ? prefix : mRuns).hasPlaceholders();
    if (clipped && index && !cutForPaint) {
        // Runs made again since (an edit, the highlighter) keep the
        // boundaries of what they begin with alike.
        index->use(offset(), mRuns, staleStretch(),
            LineWidthIndex::keyOf(
                TextSegment::fontId(g.font().family()), TextLineGraphics::fontSize(g), displayInvisible, tabWidth()));
        if (const LineWidthIndex::Checkpoint *p = index->leftOfEdge(x, length() - delimiterLength)) {
            c = p->reader;
            x += p->paintWidth;
            width = p->paintWidth;
            seenWord = true;
            partial = true;
        }
        if (longLine && -x > layoutLimit && -x0 > index->measuredWidth()
            && index->measuredTo() < length() - delimiterLength) {
            width = 0;
            seenWord = true;
            cutFromEstimate(index->measuredTo(), index->measuredWidth());
            partial = true;
        }
    }
    // The paint's own cut is read as it is; the line's runs through its stale stretch.
    LineRuns::Cursor prefixCursor(prefix);
    const auto next
        = [&](LineRuns::Run &run) { return cutForPaint ? prefixCursor.next(run) : c.next(*this, storage, run); };
    const LinePaintServices &services = LinePaintServices::instance();
    const QRgb glyphColor = services.DarkerColor(LinePaintServices::SystemHighlightColor(), 50);

    // The pen changes only when a segment needs another colour.
    QRgb penColor = 0;
    bool penSet = false;
    const auto usePen = [&](QRgb color) {
        if (!penSet || color != penColor) {
            g.setPen(colorOf(color));
            penColor = color;
            penSet = true;
        }
    };

    LineRuns::Run r;
    LastBlank blank;
    // Characters laid out left of the device, and where the device's left edge lies.
    int32_t offDevice = 0;
    int32_t atDevice = 0;
    while (next(r)) {
        if (clipped && x >= g.device()->width()) {
            partial = true;
            break;
        }
        const RunStyle &style = RunStyle::at(r.style);
        // Characters typed since the line was coloured show in the text colour until it is again.
        const QRgb textColor = highlighted && !c.plain() ? style.textColor : defaultColor;
        const bool invisibleKind = r.type == Space || r.type == Tab || r.type == EndOfLine;
        usePen(invisibleKind ? glyphColor : textColor);
        if (invisibleKind) {
            if (!withLeadingWhitespace && !seenWord)
                continue;
        } else {
            seenWord = true;
        }
        QString text = measuringText(storage, r, displayInvisible, true);

        TextLineGraphics::setStyle(
            g, style.bold || overlay.bold, style.italic || overlay.italic, style.underline || overlay.underline);
        // Laid out from an estimate, a run takes what the estimate gives its
        // characters, so that the caret and clicks meet them where they stand.
        const double runWidth = estimated ? double(r.length) * advance : runAdvance(g, r, text, blank);

        const double textHeight = TextLineGraphics::height(g.font());
        if (showsOnDevice(g, r.type, runWidth, displayInvisible, x, y, textHeight)) {
            if (r.type == Tab)
                text = QStringLiteral("\u279D");
            else if (r.type == Space)
                text = QStringLiteral("\u00B7");
            else if (r.placeholder >= 0) {
                const TextPlaceholder &p = *(cutForPaint ? prefix : mRuns).placeholder(r.placeholder);
                const int32_t start = offset() + p.offset();
                const bool selected = selStart <= start && start + p.length() <= selStart + selLength;
                const int k = selected ? 50 : 0;
                const QRgb bg = p.placeholderBackgroundColor;
                drawPlaceholderBox(g, x, y, runWidth, services.DarkerColor(bg, k),
                    services.DarkerColor(services.DarkerColor(bg, 30), k));
                usePen(selected ? services.InvertColor(textColor) : textColor);
            }
            TextLineGraphics::drawText(g, QPointF(std::trunc(x), std::trunc(y)), text);
        }
        if (x + runWidth < 0) {
            offDevice += r.length;
            atDevice = r.end();
        }
        x += runWidth;
        width += runWidth;
    }
    // What was laid out is not the whole line: its width is measured afresh when asked for.
    if (partial)
        setMeasuredWith(-1, -1);

    showInvisible = displayInvisible;
    // Laid out far from a boundary: measuring up to the device leaves one
    // near it for the next paint.
    const bool farFromBoundary = clipped && index && !estimated && !cutForPaint
                                 && offDevice > LineWidthIndex::kLongLine && index->measuredTo() < atDevice;
    return !estimated && !farFromBoundary;
}

int32_t TextLine::PrinterPaint(const GapBuffer &storage, QPainter &g, double x, double y, int32_t availableWidth,
    QRgb defaultColor, bool displayInvisible, bool wrap)
{
    const double leftMargin = std::trunc(x);
    int32_t rows = 1;
    if (mRuns.empty() && length() > 0)
        ParseLine(storage, defaultColor);
    // Copies: splitting a word over rows must leave the line's own segments whole.
    std::vector<std::shared_ptr<TextSegment>> work = segments();
    for (auto &w : work) {
        w = w->Clone();
        w->width = -1;
    }
    width = 0;

    const LinePaintServices &services = LinePaintServices::instance();
    const QRgb glyphColor = services.DarkerColor(LinePaintServices::SystemHighlightColor(), 50);

    for (size_t i = 0; i < work.size(); ++i) {
        TextSegment &w = *work[i];
        const QRgb textColor = highlighted ? w.getTextColor() : defaultColor;
        g.setPen(colorOf(w.Type == Word || w.Type == Placeholder ? textColor : glyphColor));
        const auto *placeholder = dynamic_cast<const TextPlaceholder *>(&w);
        QString text = measuringText(storage, w.Type, w.offset(), w.length(), placeholder, displayInvisible, true);
        TextLineGraphics::setStyle(g, w.bold, w.italic, w.underline);
        const QFontMetricsF fm(g.font());
        if (w.width < 0)
            w.width = fm.horizontalAdvance(text);

        if (leftMargin + availableWidth < x + w.width) {
            if (availableWidth < w.width) {
                // Cut after the last character that still fits in a whole row, keeping at least one.
                int32_t count = 1;
                while (
                    count <= w.length() && fm.horizontalAdvance(runText(storage, w.offset(), count)) < availableWidth)
                    ++count;
                const int32_t cut = std::max(count - 1, 1);
                if (cut < w.length()) {
                    std::shared_ptr<TextSegment> tail = w.SplitAtLength(cut);
                    if (wrap)
                        work.insert(work.begin() + ptrdiff_t(i) + 1, tail);
                    --i; // measure the head again
                    continue;
                }
            }
            if (!wrap)
                return rows;
            if (x > leftMargin) {
                y += fm.height();
                x = leftMargin;
                ++rows;
            }
        }

        if (w.getHasBackgroundColor() && w.Type != EndOfLine) {
            g.fillRect(QRectF(std::ceil(x), y - fm.ascent(), std::ceil(w.width), fm.height() + 1),
                colorOf(w.getBackgroundColor()));
        }
        if (showsOnDevice(g, w.Type, w.width, displayInvisible, x, y, fm.height())) {
            if (w.Type == Tab)
                text = QStringLiteral("\u279D");
            else if (w.Type == Space)
                text = QStringLiteral("\u00B7");
            else if (placeholder) {
                const QRgb bg = placeholder->placeholderBackgroundColor;
                drawPlaceholderBox(g, x, y, w.width, bg, services.DarkerColor(bg, 30));
            }
            g.drawText(QPointF(std::trunc(x), std::trunc(y)), text);
        }
        width += w.width;
        x += w.width;
    }
    showInvisible = displayInvisible;
    return rows;
}
