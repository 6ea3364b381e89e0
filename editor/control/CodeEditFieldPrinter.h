#pragma once

#include <QColor>

class DataRange;
class GapBuffer;
class LineManager;
class QPainter;

// Draws a block of an editor's lines onto a painter, typically a printer page:
// in the painter's font, optionally wrapped at a width, optionally with grey
// line numbers and a light rule beside them. It shares the control's storage
// and line table; the host drives pages (and must keep the control alive).
class CodeEditFieldPrinter
{
public:
    CodeEditFieldPrinter(
        QPainter *g, GapBuffer *storage, LineManager *lines, const QColor &defaultColor, bool displayInvisible);

    // Draws lines into the box at (x, y) in the painter's pixels: the lines of
    // `range` (from its offset through offset + length, both included) or all
    // lines. A line that starts in the box is drawn whole. Returns the index
    // of the last line drawn, or -1 without a painter.
    int DrawBlock(int x, int y, int width, int height, const DataRange *range, bool wrap, bool printLineNumbers);

protected:
    GapBuffer *TextStorage;
    LineManager *lines;
    QPainter *g;
    QColor defaultColor;
    bool displayInvisible;
};
