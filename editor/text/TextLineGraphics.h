#pragma once

#include <cstdint>

class QFont;
class QPainter;
class QPointF;
class QString;

// The few facts line measuring and painting need of a QPainter.
class TextLineGraphics
{
public:
    // The text size as a whole number: points, or pixels for a pixel-sized font.
    static int32_t fontSize(const QPainter &g);
    static void setStyle(QPainter &g, bool bold, bool italic, bool underline);
    // QFontMetricsF(font).horizontalAdvance(text) and .height(), remembered per
    // font and text: a document repeats the same few words and blanks on every
    // line, and shaping a run costs far more than a lookup.
    static double advance(const QFont &font, const QString &text);
    static double height(const QFont &font);
    // The advance of an 'x' in the font without bold, italic or underline:
    // what a character is taken as where a long line is not measured yet.
    static double plainAdvance(const QFont &font);
    // g.drawText(baseline, text) with the painter's font. On a raster device the
    // glyphs come from a layout remembered per font and text, so a word shapes
    // once rather than on every paint.
    static void drawText(QPainter &g, const QPointF &baseline, const QString &text);
};
