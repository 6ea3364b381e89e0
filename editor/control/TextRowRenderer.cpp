// Text rows as a paint pass draws them. Row geometry: y is the bottom
// reference of the row, the baseline lies (fontHeight - ascent) above it.
#include "editor/control/TextRowRenderer.h"

#include "editor/control/EditFieldGlobals.h"
#include "editor/control/RowPainter.h"
#include "editor/text/CharSelection.h"
#include "editor/text/CharSelectionManager.h"
#include "editor/text/LineManager.h"
#include "editor/text/TextLine.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

void TextRowRenderer::paint(QPainter &g, const Target &target, int e, TextLine *line, const RowGeometry &row)
{
    const int bufferWidth = target.width;
    const int gutter = view.gutter;

    QColor colour = view.background;
    if (!view.lineBackground || !*view.lineBackground || !(*view.lineBackground)(e, colour))
        colour = view.background;
    const bool baseFill = colour == view.background;
    const size_t slot = size_t(row.rowTop / row.rowHeight);
    // The row above may have drawn a few pixels down into this one. A target
    // painted directly was cleared whole by this pass.
    const int inkRight = view.rows->clearUpTo(slot, baseFill, target.direct, gutter, bufferWidth);
    if (inkRight > gutter)
        g.fillRect(QRect(gutter, row.rowTop, inkRight - gutter, row.rowHeight), colour);
    const bool belowLine = view.belowLine && *view.belowLine;
    const bool aboveLine = view.aboveLine && *view.aboveLine;
    // A folded line shows the trail picture and its block's closing line after its text.
    const int foldEnd = view.lines->lineFoldEnd(e);
    // Whether anything but the line's own text may end up right of its width.
    bool wide = !baseFill || view.border || view.invisibles || belowLine || aboveLine || foldEnd >= 0;
    if (paintRanges(g, target, e, line, row))
        wide = true;

    const int hookWidth = bufferWidth - gutter - 1;
    if (belowLine)
        (*view.belowLine)(e, g, gutter, row.rowTop, hookWidth, row.rowHeight);

    const double baseline = row.y - (row.fontHeight - row.ascent);
    LineOverlay whole;
    whole.whole = foldEnd >= 0;
    const bool laidOut = line->Paint(*view.storage, g, row.x0, baseline, view.textColour, view.invisibles,
        view.selStart, view.selLength, true, view.widthIndex ? view.widthIndex(line) : nullptr, whole);
    if (!laidOut && view.measureLater)
        view.measureLater(e, double(bufferWidth) - row.x0);
    if (aboveLine)
        (*view.aboveLine)(e, g, gutter, row.rowTop, hookWidth, row.rowHeight);

    // A folded block shows the trail picture 3 pixels after its line's text,
    // then its closing line in italics, without its leading blanks. The fold
    // keeps where its block ends: the block is not walked.
    if (foldEnd >= 0) {
        const QImage &trail = EditFieldGlobals::BlockFoldedTrailImage();
        if (!trail.isNull()) {
            const QFontMetricsF fm(g.font());
            g.drawImage(QPointF(std::trunc(row.x0 + line->width + 3),
                            std::trunc(baseline - fm.ascent() + (fm.height() - trail.height()) / 2 + 1)),
                trail);
        }
        if (TextLine *endLine = view.lines->getLine(foldEnd)) {
            const double x = row.x0 + line->TotalWidth() + trail.width() + 6;
            LineOverlay italics;
            italics.italic = true;
            endLine->Paint(*view.storage, g, x, baseline, view.textColour, false, view.selStart, view.selLength, false,
                nullptr, italics);
        }
    }

    if (view.selLength == 0 && view.caretLine == e && view.trailingSuggestion && !view.trailingSuggestion->isEmpty()) {
        g.setPen(QColor(0xAA, 0xAA, 0xAA));
        g.drawText(QPointF(view.suggestionX, baseline), *view.trailingSuggestion);
        wide = true;
    }

    // Glyphs may reach past the laid-out width (italic overhang): a row height
    // of slack. The extents are the buffer's: a direct pass leaves them be.
    if (target.direct)
        return;
    view.rows->setInk(slot,
        wide ? bufferWidth
             : std::clamp(int(std::ceil(row.x0 + line->TotalWidth())) + row.rowHeight, gutter, bufferWidth),
        bufferWidth);
}

bool TextRowRenderer::paintRanges(QPainter &g, const Target &target, int e, TextLine *line, const RowGeometry &row)
{
    const int bufferWidth = target.width;
    const int gutter = view.gutter;
    std::vector<std::shared_ptr<CharSelection>> ranges = view.highlightedRanges->SelectionsForLine(e);
    line->AppendHighlightedWords(ranges, e);
    ranges.push_back(view.selection);
    if (view.bracketFlash)
        ranges.push_back(view.bracketFlash);

    bool any = false;
    g.setPen(Qt::NoPen);
    for (const auto &r : ranges) {
        if (!r->IsLineIndexInRange(e))
            continue;
        any = true;
        const QColor fill = view.focused || !r->LosesFocus ? QColor(r->SelectionColor)
                                                           : EditFieldGlobals::UnfocusedMarkColor(view.background);
        g.setBrush(fill);
        const int s = r->StartLine;
        const int t = r->EndLine;
        if (s < e && e < t) {
            g.fillRect(QRect(gutter, row.rowTop, bufferWidth, row.rowHeight), fill);
        } else if (e == s && s != t) {
            const int x1 = xAt(line, r->offset(), row);
            if (r->Rounded)
                g.drawRoundedRect(QRectF(x1, row.rowTop, bufferWidth - x1 + 10, row.rowHeight), 4, 4);
            else
                g.fillRect(QRect(x1, row.rowTop, bufferWidth - x1, row.rowHeight), fill);
        } else if (e == t && s != t) {
            const int x2 = xAt(line, r->offset() + r->length(), row);
            if (r->Rounded)
                g.drawRoundedRect(QRectF(gutter - 10, row.rowTop, x2 - gutter + 10, row.rowHeight), 4, 4);
            else
                g.fillRect(QRect(gutter, row.rowTop, x2 - gutter, row.rowHeight), fill);
        } else {
            const int x1 = xAt(line, r->offset(), row);
            const int x2 = xAt(line, r->offset() + r->length(), row);
            if (r->Rounded)
                g.drawRoundedRect(QRectF(x1, row.rowTop, x2 - x1, row.rowHeight), 4, 4);
            else
                g.fillRect(QRect(x1, row.rowTop, x2 - x1, row.rowHeight), fill);
        }
    }
    g.setBrush(Qt::NoBrush);
    return any;
}

int TextRowRenderer::xAt(TextLine *line, int offset, const RowGeometry &row) const
{
    return int(row.x0 + view.xOfOffset(line, offset));
}
