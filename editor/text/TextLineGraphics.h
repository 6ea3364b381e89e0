#pragma once

#include <cstdint>

class QPainter;

// The few facts line measuring and painting need of a QPainter.
class TextLineGraphics
{
public:
    // The text size as a whole number: points, or pixels for a pixel-sized font.
    static int32_t fontSize(const QPainter &g);
    static void setStyle(QPainter &g, bool bold, bool italic, bool underline);
};
