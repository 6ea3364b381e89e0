/*
 * Stacks lines down a box by a running baseline: painting a line reports the rows it took, and
 * that count places the next line and sizes the rule beside it. No position is kept between calls,
 * so a caller goes on from the returned index.
 */
#include "CodeEditFieldPrinter.h"

#include "editor/text/DataRange.h"
#include "editor/text/LineManager.h"
#include "editor/text/TextLine.h"

#include <QFontMetricsF>
#include <QPainter>

CodeEditFieldPrinter::CodeEditFieldPrinter(
    QPainter *g, GapBuffer *storage, LineManager *lines, const QColor &defaultColor, bool displayInvisible)
    : TextStorage(storage), lines(lines), g(g), defaultColor(defaultColor), displayInvisible(displayInvisible)
{
}

int CodeEditFieldPrinter::DrawBlock(
    int x, int y, int width, int height, const DataRange *range, bool wrap, bool printLineNumbers)
{
    if (!g)
        return -1;
    const int first = range ? range->offset() : 0;
    const int last = range ? range->offset() + range->length() : lines->Count() - 1;

    const QFontMetricsF metrics(g->font());
    const double textHeight = metrics.height();
    const double ascent = metrics.ascent();
    int gutter = 0;
    if (printLineNumbers)
        gutter = int(metrics.horizontalAdvance(QString::number(last) + QLatin1Char('.')) + 4);

    double baseline = y + ascent;
    const int pageHeight = g->device() ? g->device()->height() : height;
    for (int i = first; i <= last; ++i) {
        auto L = lines->getLine(i);
        if (!L)
            continue;
        const double textX = x + gutter;
        const int rows = L->PrinterPaint(
            *TextStorage, *g, textX, baseline, width - gutter, defaultColor.rgb() & 0xFFFFFF, displayInvisible, wrap);
        if (printLineNumbers) {
            const QString n = QString::number(i + 1);
            g->setPen(QColor(0x88, 0x88, 0x88));
            g->drawText(QPointF(int(textX - metrics.horizontalAdvance(n + QLatin1Char('.')) - 2), baseline), n);
            g->setPen(QColor(0xCC, 0xCC, 0xCC));
            g->drawLine(
                QPointF(textX - 2, baseline - ascent), QPointF(textX - 2, baseline + rows * textHeight - ascent));
        }
        baseline += rows * textHeight;
        // The baseline is already the next line's: with y 0, height 100, ascent 16 and one-row
        // lines of 20 on a taller page, 96 is drawn and 116 stops.
        if (baseline > y + height || baseline > pageHeight)
            return i;
    }
    return last;
}
