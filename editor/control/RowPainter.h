#pragma once

#include <QImage>
#include <QRegion>
#include <QRgb>

#include <algorithm>
#include <set>
#include <vector>

class LineManager;
class TextLine;

// The rows of the control's back buffer between paint passes: which line each
// row slot holds, how its gutter cell was drawn and how far right its ink
// reaches, so that a pass moves rows whose pixels are still right (after a
// scroll, or below lines an edit added or removed) and paints only the rest.
// TextRowRenderer and GutterRenderer draw the rows; this class decides which
// rows a pass draws, moves the pixels of the others and works out how the
// window can follow.
//
// Slot k covers pixel rows [k * rowHeight, (k + 1) * rowHeight) of the back
// buffer and of the gutter picture. Between passes:
//  - drawnLine(k) is the line whose pixels slot k holds, -1 when it holds
//    nothing reusable; the lines that are set increase with the slot. The
//    gutter keys' lines do the same for the gutter cells.
//  - a slot's ink extent is the x from which on it holds the base fill only;
//    the extents hold for one base colour, row height and gutter width, and a
//    slot without one is taken to be inked across the whole width.
//  - bufferBehind(): the last pass put its rows straight onto its target, so
//    the buffer holds an older picture than the one shown.
class RowPainter
{
public:
    // What a row's gutter cell shows; a cell is painted again only when its key changed.
    struct GutterKey {
        int line = -1;
        const void *icon = nullptr;
        bool caretLine = false, dirty = false, bookmark = false;
        int marker = 0; // 0 none, 1 block start, 2 folded, 3 block end
        bool operator==(const GutterKey &) const = default;
    };
    // How a cell's key is read: the view state the gutter shows.
    struct GutterView {
        int caretLine = -1;
        bool dirtyLines = false;
        bool foldings = false;
        const LineManager *lines = nullptr; // which lines are folded
        const std::set<int> *bookmarks = nullptr;
    };
    static GutterKey gutterKeyFor(int line, const TextLine &textLine, const GutterView &view);

    struct ShownRow {
        int line;
        TextLine *text;
    };
    // The last pass's rows that kept their pixels but moved, when all moved by
    // the same number of rows `by`: where they are now, and the rest of what
    // changed (rows painted again, gutter cells, the area below the rows).
    struct RowMove {
        int by = 0;
        QRegion moved;
        QRegion besides;
        // Right of this x the moved rows held and hold the base fill only.
        int inkRight = 0;
        // The gutter stays put (its cells are right where they are, or fewer
        // of them are wrong than if it moved): the rows move from this x on.
        bool gutterStays = false;
        int textLeft = 0;
    };

    // --- Geometry and the rows of a pass -----------------------------------
    // Rows drawn at another x or height hold nothing that can be reused: true
    // when (x0, rowHeight) differs from the last pass's, which it becomes.
    bool takeGeometry(double x0, int rowHeight);
    bool sameGeometry(double x0, int rowHeight) const { return x0 == drawnX0 && rowHeight == drawnRowHeight; }
    // The lines from `first` to `last` that take a row (folded ones do not),
    // top to bottom, until the buffer's height is filled; the cut-off last row
    // counts. Returns how many lines were walked.
    int takeRows(LineManager &table, int first, int last, int bufferHeight, int rowHeight);
    const std::vector<ShownRow> &shownRows() const { return rows; }
    int firstLine() const { return drawnFirstLine; }

    // --- Reuse ---------------------------------------------------------------
    // Per shown row: whether it is painted again and, for the others, moves the
    // pixels of the slot that held its line to it in `buffer` (and its cell in
    // `gutter` when there is one and the cell's key is unchanged). Rows flagged
    // in repaintText / repaintGutter stay flagged; rows that cannot be moved are
    // flagged. `textMoves` false keeps rows where they are (a border crosses
    // the first and last rows). Returns whether gutter cells below the rows
    // still show a line and need clearing.
    bool reuseRows(QImage &buffer, QImage *gutter, std::vector<char> &repaintText, std::vector<char> &repaintGutter,
        int rowHeight, bool refresh, bool textMoves, const GutterView &view);
    // Follows an edit of the line table: old lines [first, oldEnd) were
    // replaced, later ones moved by delta. With byIndex (the host paints rows
    // by line index) moved lines keep nothing; with `folds` given, rows of
    // folded lines whose block ends on a replaced line keep nothing either
    // (they also show their block's end).
    void renumber(int first, int oldEnd, int delta, bool byIndex, const LineManager *folds);

    // What the pass paints: the control records each row and cell it paints.
    void textPainted(size_t slot, int line) { drawnLines[slot] = line; }
    void gutterPainted(size_t slot, const GutterKey &key) { drawnGutter[slot] = key; }
    // The slot's text row and its gutter cell were both kept or both moved
    // from one slot by the last reuseRows: the buffer's gutter area there,
    // which moves with the text, still shows the cell.
    bool gutterMovedWithText(size_t slot) const
    {
        return slot < textFrom.size() && slot < gutterFrom.size() && textFrom[slot] >= 0
               && textFrom[slot] == gutterFrom[slot];
    }
    // This pass has no gutter picture.
    void noGutter() { drawnGutter.clear(); }
    // The slot's cell key before this pass; null when there was none.
    const GutterKey *gutterBefore(size_t slot) const
    {
        return slot < previousGutter.size() ? &previousGutter[slot] : nullptr;
    }
    int drawnLine(size_t slot) const { return slot < drawnLines.size() ? drawnLines[slot] : -1; }
    // Every slot kept the line and cell it held before this pass, in place.
    bool rowsStayAsDrawn() const { return drawnLines == previousLines && drawnGutter == previousGutter; }

    // --- Ink -------------------------------------------------------------------
    // Keeps the ink extents while base colour, row height and gutter width stay
    // and no border shows; else forgets them.
    void keepInkFor(QRgb base, int rowHeight, int gutter, bool border);
    void forgetInk() { ink.clear(); }
    // How far right a row slot's pixels may differ from the base fill, from
    // the extents `extents` (its own and the row above's; `width` where unknown).
    static int inkReach(const std::vector<int> &extents, int slot, int width);
    // The x up to which a row about to be painted must be cleared: all of it
    // under a colour of its own, else as far as it or the row above inked. A
    // target painted directly was cleared whole by the pass.
    int clearUpTo(size_t slot, bool baseFill, bool direct, int gutter, int width) const
    {
        const auto known = [&](size_t k) { return k < ink.size() ? ink[k] : width; };
        return !baseFill ? width : direct ? gutter : std::max(known(slot), slot > 0 ? known(slot - 1) : gutter);
    }
    void setInk(size_t slot, int right, int width)
    {
        if (ink.size() <= slot)
            ink.resize(slot + 1, width);
        ink[slot] = right;
    }
    // The area from slot `slot` down was filled with the base colour.
    void inkClearedFrom(size_t slot);

    // --- Target ----------------------------------------------------------------
    // Rows go straight onto the target only when this pass and the one before
    // it repaint every row: the first such pass after partial ones keeps the
    // buffer whole, so that one repaint of everything never costs the next
    // keystroke a repaint of every row.
    bool everyRowAgain(bool everyRow) const { return everyRow && lastPassPaintedEveryRow; }
    // The pass paints onto the target (`direct`) or into the buffer; a buffer
    // left behind by a direct pass has every row painted again.
    void takeTarget(bool direct, bool everyRow, std::vector<char> &repaintText);
    bool bufferBehind() const { return behind; }
    // A new buffer: it holds no rows and is not behind.
    void newBuffer();

    // --- The window ------------------------------------------------------------
    // After a pass into the buffer: adds to `unshown` what the window has to be
    // shown again, and works out rowMove(). `rowsBottom` is where the rows end.
    void planWindow(const std::vector<char> &repaintText, const std::vector<char> &repaintGutter, int rowHeight,
        int bufferWidth, int gutterWidth, int rowsBottom, int targetHeight, bool border, QRegion &unshown);
    const RowMove &rowMove() const { return lastMove; }

private:
    std::vector<int> drawnLines;
    std::vector<GutterKey> drawnGutter;
    // Where each slot's text row and gutter cell came from in the last
    // reuseRows, -1 for painted again.
    std::vector<int> textFrom;
    std::vector<int> gutterFrom;
    std::vector<ShownRow> rows;
    // The last pass's lines, cells and extents, kept while this pass runs.
    std::vector<int> previousLines;
    std::vector<GutterKey> previousGutter;
    std::vector<int> previousInk;
    double drawnX0 = -1;
    int drawnRowHeight = 0;
    int drawnFirstLine = -1;

    QRgb inkBase = 0;
    int inkRowHeight = 0;
    int inkGutter = -1;
    std::vector<int> ink;

    bool behind = false;
    bool lastPassPaintedEveryRow = false;
    RowMove lastMove;
};
