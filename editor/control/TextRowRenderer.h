#pragma once

#include "editor/control/RowGeometry.h"

#include <QColor>
#include <QRgb>
#include <QString>

#include <functional>
#include <memory>

class CharSelection;
class CharSelectionManager;
class GapBuffer;
class LineManager;
class LineWidthIndex;
class QPainter;
class RowPainter;
class TextLine;

// Draws the text part of one row: the line's background, the ranges laid over
// it (syntax backgrounds and highlighted ranges, then the selection, then the
// bracket range of this pass), the host's drawings below and above the line,
// the glyphs, the closing line after a folded block and the completion's
// trailing suggestion. It reads the text model and the view state the control
// hands it once per pass, and holds no widget.
//
// A row covers pixels [gutter, target width) x [rowTop, rowTop + rowHeight);
// left of `gutter` is the gutter's. The row slot's ink extent in the row
// painter says how far the row is cleared first, and is updated after it.
class TextRowRenderer
{
public:
    // Where a pass paints its rows: the back buffer, or its target directly
    // (then cleared whole by the pass, and the ink extents are left as they are).
    struct Target {
        bool direct = false;
        int width = 0;
        int height = 0;
    };

    // The view state every row of one pass draws with.
    struct View {
        const GapBuffer *storage = nullptr;
        LineManager *lines = nullptr;
        CharSelectionManager *highlightedRanges = nullptr;
        RowPainter *rows = nullptr;
        // The selection as a range (spanning no line while empty), and in
        // document offsets for the glyphs' own selected colours.
        std::shared_ptr<CharSelection> selection;
        int selStart = 0;
        int selLength = 0;
        // The bracket range flashed by this pass; null for none.
        std::shared_ptr<CharSelection> bracketFlash;
        int caretLine = 0;
        QColor background;
        QRgb textColour = 0;
        int gutter = 0; // LineNumOffset
        bool border = false;
        bool invisibles = false;
        bool focused = false;
        // The completion shown after the caret, at suggestionX; null for none.
        const QString *trailingSuggestion = nullptr;
        int suggestionX = 0;
        // The host's hooks; an empty one is not called.
        const std::function<bool(int line, QColor &colour)> *lineBackground = nullptr;
        const std::function<void(int line, QPainter &g, int x, int y, int width, int height)> *belowLine = nullptr;
        const std::function<void(int line, QPainter &g, int x, int y, int width, int height)> *aboveLine = nullptr;
        // Measuring, with the caches the control keeps for long lines: the x of
        // a document offset on a line from the line's left edge, and the width
        // index kept for a line (null for none).
        std::function<double(TextLine *line, int offset)> xOfOffset;
        std::function<LineWidthIndex *(const TextLine *line)> widthIndex;
        // A long line was laid out from an estimate, not measured as far as
        // the row shows it: to be measured up to x pixels from its left edge.
        std::function<void(int line, double x)> measureLater;
    };

    void beginPass(const View &passView) { view = passView; }
    const View &passView() const { return view; }

    void paint(QPainter &g, const Target &target, int line, TextLine *textLine, const RowGeometry &row);

private:
    // The ranges covering the line; returns whether any did.
    bool paintRanges(QPainter &g, const Target &target, int line, TextLine *textLine, const RowGeometry &row);
    int xAt(TextLine *textLine, int offset, const RowGeometry &row) const;

    View view;
};
