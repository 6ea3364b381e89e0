#pragma once

#include "editor/control/RowGeometry.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QStaticText>

#include <functional>
#include <set>

class LineManager;
class QPainter;
class TextLine;

// Draws the cells of the gutter picture, a picture `width` (LineNumOffset)
// pixels wide at the control's left edge: line numbers, the caret line's
// shade, changed-line bars, bookmarks, line icons and fold markers. It reads
// the view state the control hands it once per pass, and holds no widget.
// With f = foldColumn (0 without folding):
//   numbers     x from 0 to width - 2 - f
//   fold column x from width - f to width - 2
//   separation line at x = width - 1
class GutterRenderer
{
public:
    using Picture = const QImage &(*)();
    // The view state every cell of one pass draws with.
    struct View {
        int width = 0; // LineNumOffset, the picture's width
        int foldColumn = 0; // FoldingOffset
        bool foldings = false;
        const LineManager *lines = nullptr; // which lines are folded
        bool dirtyLines = false;
        int caretLine = -1;
        QColor background, separation, numbers, dirty;
        QFont font; // the line numbers'
        const std::set<int> *bookmarks = nullptr;
        // The host's picture for a bookmarked line; a null image (or none) is the standard picture.
        const std::function<QImage(int line)> *bookmarkIcon = nullptr;
        // The gutter's pictures, read when a cell needs them.
        Picture bookmarkPicture = nullptr;
        Picture blockStart = nullptr;
        Picture blockFolded = nullptr;
        Picture blockEnd = nullptr;
    };

    // Takes the pass's view state and works out the cells' colours; the digits
    // are shaped again only when the line-number font changed. `cleared`: this
    // pass starts from a picture filled with empty cells.
    void beginPass(const View &passView, bool cleared);
    bool cleared() const { return style.cleared; }

    // Fills pixel rows [top, top + height) of the picture as an empty gutter.
    void clearArea(QPainter &g, int top, int height) const;
    // A whole cell: background, bookmark, the number or the line's icon, and the fold column.
    void paintCell(QPainter &g, int line, const TextLine &textLine, const RowGeometry &row) const;
    // The fold column of a cell: its background, the dirty mark and the fold
    // marker, what a cell whose line number stays needs after an edit moved
    // the markers past it.
    void paintFold(QPainter &g, int line, const TextLine &textLine, const RowGeometry &row) const;

private:
    View view;
    // Worked out from the view once per pass.
    struct Style {
        QColor caretBackground, foldBackground;
        QFont font[2]; // plain, bold (the caret line)
        double ascent[2] = {0, 0};
        double digitAdvance[2][10] = {};
        QStaticText digits[2][10];
        bool cleared = false;
    };
    Style style;
};
