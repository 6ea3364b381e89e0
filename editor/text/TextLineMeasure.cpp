#include "editor/text/GapBuffer.h"
#include "editor/text/TextLine.h"
#include "editor/text/TextLineGraphics.h"

#include <QFontMetricsF>
#include <QPainter>

QString TextLine::measuringText(const GapBuffer &storage, const TextSegment &segment, bool displayInvisible,
                                bool forPaint) const
{
    switch (segment.Type) {
    case Space:
        return QStringLiteral(" ");
    case Tab:
        return TABCHAR();
    case EndOfLine:
        if (!displayInvisible)
            return QString();
        return forPaint ? QStringLiteral("\u00B6") : QStringLiteral(" ");
    case Placeholder: {
        const auto &p = static_cast<const TextPlaceholder &>(segment);
        return QStringLiteral("  ") + storage.getText(offset() + p.textRange.offset(), p.textRange.length()) +
               QStringLiteral("  ");
    }
    default:
        return storage.getText(offset() + segment.offset(), segment.length());
    }
}

float TextLine::TextWidth(const GapBuffer &storage, QPainter &g, bool displayInvisible, int32_t count)
{
    if (count == 0)
        return 0;
    const int32_t fontId = TextSegment::fontId(g.font().family());
    const int32_t fontSize = TextLineGraphics::fontSize(g);
    if (count < 0) {
        count = length();
        if (!measuredWith(fontId, fontSize))
            width = 0;
        if (TotalWidth() > 0)
            return float(TotalWidth());
    }
    setMeasuredWith(fontId, fontSize);

    if (words.empty())
        ParseLine(storage, 0);
    if (words.empty())
        return float(QFontMetricsF(g.font()).horizontalAdvance(storage.getText(offset(), length())));

    float sum = 0;
    for (const auto &w : words) {
        int32_t used = w->length();
        QString text;
        if (w->Type == Word && w->EndOffset() > count) {
            used = count - w->offset();
            text = storage.getText(offset() + w->offset(), used);
        } else {
            text = measuringText(storage, *w, displayInvisible, false);
        }
        if (!w->measuredWith(fontId, fontSize))
            w->width = -1;
        if (w->width < 0 || used < w->length()) {
            TextLineGraphics::setStyle(g, w->bold, w->italic, w->underline);
            sum += float(TextLineGraphics::advance(g.font(), text));
        } else {
            sum += float(w->width);
        }
        w->setMeasuredWith(fontId, fontSize);
        if (w->EndOffset() >= count)
            break;
    }
    return sum;
}

std::shared_ptr<TextSegment> TextLine::LocalSegmentForXPos(int32_t x) const
{
    float sum = 0;
    std::shared_ptr<TextSegment> last;
    for (const auto &w : words) {
        last = w;
        if (float(x) >= sum && float(x) <= sum + float(w->width))
            return w;
        sum += float(w->width);
    }
    return last;
}
