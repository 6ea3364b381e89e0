// Rows kept across paint passes. A pass moves rows whose content is still
// valid to the slot where that content is shown now and paints only the rest.
#include "editor/control/RowPainter.h"

#include "editor/text/LineManager.h"
#include "editor/text/TextLine.h"

#include <algorithm>
#include <cstring>

namespace {

// Moves pixel rows so that slot s holds what slot source[s] held; slots with
// source -1 or their own index stay as they are. Where set, sources increase
// with the slot, so moves upwards done from the top and moves downwards done
// from the bottom never read a slot that was already written. `widths`, when
// given, says how many pixels from the left of each moved slot need to go
// (right of them both rows hold the same fill); without it rows go whole.
void moveRowBlocks(QImage &image, int rowHeight, const std::vector<int> &source, const std::vector<int> &widths = {})
{
    const int n = int(source.size());
    const qsizetype stride = image.bytesPerLine();
    const int height = image.height();
    const int pixelBytes = image.depth() / 8;
    uchar *bits = nullptr;
    // Moves slots [to, to + count) from [from, from + count), in the order that
    // reads every pixel row before it is written.
    const auto move = [&](int to, int from, int count) {
        if (!bits)
            bits = image.bits();
        const int top = to * rowHeight;
        const int pixelRows = std::min(count * rowHeight, height - top);
        if (pixelRows <= 0)
            return;
        const qsizetype shift = qsizetype(from - to) * rowHeight * stride;
        const bool narrow = !widths.empty()
                            && std::any_of(widths.begin() + to, widths.begin() + to + count,
                                [&](int w) { return w < image.width(); });
        if (!narrow) {
            std::memmove(bits + top * stride, bits + top * stride + shift, size_t(pixelRows * stride));
            return;
        }
        const bool up = from > to;
        for (int i = 0; i < pixelRows; ++i) {
            const int y = top + (up ? i : pixelRows - 1 - i);
            const int slot = y / rowHeight;
            const size_t bytes = size_t(std::clamp(widths[size_t(slot)], 0, image.width()) * pixelBytes);
            std::memmove(bits + y * stride, bits + y * stride + shift, bytes);
        }
    };
    for (int s = 0; s < n;) {
        if (source[size_t(s)] <= s) {
            ++s;
            continue;
        }
        int end = s + 1;
        while (end < n && source[size_t(end)] == source[size_t(s)] + (end - s))
            ++end;
        move(s, source[size_t(s)], end - s);
        s = end;
    }
    for (int s = n - 1; s >= 0;) {
        if (source[size_t(s)] < 0 || source[size_t(s)] >= s) {
            --s;
            continue;
        }
        int begin = s;
        while (begin > 0 && source[size_t(begin - 1)] >= 0
               && source[size_t(begin - 1)] == source[size_t(s)] - (s - begin + 1))
            --begin;
        move(begin, source[size_t(begin)], s - begin + 1);
        s = begin - 1;
    }
}

// The slot in `drawn` (entries increase with the slot, -1 for none) that holds
// `key`, searched from `from` on; `from` advances for the next, larger key.
template <typename T, typename KeyOf> int findDrawn(const std::vector<T> &drawn, size_t &from, int key, KeyOf keyOf)
{
    while (from < drawn.size() && keyOf(drawn[from]) < key)
        ++from;
    return from < drawn.size() && keyOf(drawn[from]) == key ? int(from) : -1;
}

// Rectangles added top to bottom, where each one that starts within or just
// below the last one and spans the same columns is joined to it: a region of
// one rectangle a row takes a few unions instead of one per row.
class StackedRects
{
public:
    void add(const QRect &r)
    {
        if (!runs.empty()) {
            QRect &last = runs.back();
            if (last.left() == r.left() && last.right() == r.right() && r.top() >= last.top()
                && r.top() <= last.bottom() + 1) {
                last.setBottom(std::max(last.bottom(), r.bottom()));
                return;
            }
        }
        runs.push_back(r);
    }
    QRegion region() const
    {
        QRegion out;
        for (const QRect &r : runs)
            out += r;
        return out;
    }

private:
    std::vector<QRect> runs;
};

} // namespace

RowPainter::GutterKey RowPainter::gutterKeyFor(int line, const TextLine &textLine, const GutterView &view)
{
    GutterKey key;
    key.line = line;
    key.icon = textLine.icon() && !textLine.icon()->isNull() ? textLine.icon().get() : nullptr;
    key.caretLine = line == view.caretLine;
    key.dirty = view.dirtyLines && textLine.isDirty;
    key.bookmark = view.bookmarks && view.bookmarks->count(line) > 0;
    if (view.foldings)
        key.marker = textLine.isBlockStart ? (view.lines && view.lines->lineIsFolded(line) ? 2 : 1)
                     : textLine.isBlockEnd         ? 3
                                                   : 0;
    return key;
}

bool RowPainter::takeGeometry(double x0, int rowHeight)
{
    if (sameGeometry(x0, rowHeight))
        return false;
    drawnX0 = x0;
    drawnRowHeight = rowHeight;
    return true;
}

int RowPainter::takeRows(LineManager &table, int first, int last, int bufferHeight, int rowHeight)
{
    drawnFirstLine = first;
    int walked = 0;
    rows.clear();
    for (int e = first; e <= last; ++e) {
        if (!table.lineIsVisible(e)) {
            // A fold's hidden lines are stepped over whole, without a record made for each.
            const int next = table.nextVisibleLine(e);
            const int to = next > e ? std::min(next, last + 1) : last + 1;
            walked += to - e;
            e = to - 1;
            continue;
        }
        ++walked;
        TextLine *line = table.getLine(e);
        if (!line)
            continue;
        rows.push_back({e, line});
        if (bufferHeight < int(rows.size()) * rowHeight)
            break;
    }
    return walked;
}

bool RowPainter::reuseRows(QImage &buffer, QImage *gutter, std::vector<char> &repaintText,
    std::vector<char> &repaintGutter, int rowHeight, bool refresh, bool textMoves, const GutterView &view)
{
    const int count = int(rows.size());
    // The last pass's vectors change places with this pass's: no allocation
    // once they have grown to a screenful.
    previousLines.swap(drawnLines);
    previousGutter.swap(drawnGutter);
    previousInk = ink;
    drawnLines.assign(size_t(count), -1);
    drawnGutter.assign(size_t(count), GutterKey());
    textFrom.assign(size_t(count), -1);
    gutterFrom.assign(size_t(count), -1);
    if (refresh || rowHeight <= 0)
        return false;

    const int height = buffer.height();
    const auto whole = [&](int slot) { return (slot + 1) * rowHeight <= height; };

    std::vector<int> source(size_t(count), -1);
    size_t from = 0;
    for (int slot = 0; slot < count; ++slot) {
        const int line = rows[size_t(slot)].line;
        const int at = findDrawn(previousLines, from, line, [](int l) { return l; });
        if (repaintText[size_t(slot)])
            continue;
        if (at == slot || (at >= 0 && textMoves && whole(at))) {
            source[size_t(slot)] = at;
            drawnLines[size_t(slot)] = line;
        } else {
            repaintText[size_t(slot)] = 1;
            repaintGutter[size_t(slot)] = 1;
        }
    }
    // Right of where a row and the row above it have drawn, a row holds the
    // base fill: a row moved over another copies only as far as either reaches.
    const int bufferWidth = buffer.width();
    const auto inkOf
        = [&](int slot) { return size_t(slot) < previousInk.size() ? previousInk[size_t(slot)] : bufferWidth; };
    std::vector<int> widths(size_t(count), bufferWidth);
    for (int slot = 0; slot < count; ++slot)
        if (const int at = source[size_t(slot)]; at >= 0 && at != slot)
            widths[size_t(slot)]
                = std::max(inkReach(previousInk, slot, bufferWidth), inkReach(previousInk, at, bufferWidth));
    moveRowBlocks(buffer, rowHeight, source, widths);
    textFrom = source;
    // Each row's ink extent travels with its pixels.
    for (int slot = 0; slot < count; ++slot) {
        const int at = source[size_t(slot)];
        if (at < 0 || at == slot)
            continue;
        if (ink.size() <= size_t(slot))
            ink.resize(size_t(slot) + 1, bufferWidth);
        ink[size_t(slot)] = inkOf(at);
    }

    if (!gutter)
        return false;
    std::vector<int> gutterSource(size_t(count), -1);
    from = 0;
    for (int slot = 0; slot < count; ++slot) {
        const auto [line, textLine] = rows[size_t(slot)];
        const int at = findDrawn(previousGutter, from, line, [](const GutterKey &k) { return k.line; });
        if (repaintGutter[size_t(slot)])
            continue;
        const GutterKey key = gutterKeyFor(line, *textLine, view);
        if (at >= 0 && previousGutter[size_t(at)] == key && (at == slot || whole(at))) {
            gutterSource[size_t(slot)] = at;
            drawnGutter[size_t(slot)] = key;
        } else {
            repaintGutter[size_t(slot)] = 1;
        }
    }
    moveRowBlocks(*gutter, rowHeight, gutterSource);
    gutterFrom = gutterSource;
    // Cells below the last row that still show a line are cleared.
    const bool stale = std::any_of(previousGutter.begin() + std::min(previousGutter.size(), size_t(count)),
        previousGutter.end(), [](const GutterKey &k) { return k.line >= 0; });
    return stale && count * rowHeight < gutter->height();
}

void RowPainter::renumber(int first, int oldEnd, int delta, bool byIndex, const LineManager *folds)
{
    // Lines of the replaced range have nothing to reuse; later lines keep their
    // pixels under a new index, unless the host paints by index.
    byIndex = byIndex && delta != 0;
    for (int &line : drawnLines) {
        if (line >= first) {
            line = line < oldEnd || byIndex ? -1 : line + delta;
            continue;
        }
        // A folded row also shows its block's closing line: when the edit
        // made that line again, the row is painted again.
        if (const int end = line >= 0 && folds ? folds->lineFoldEnd(line) : -1; end >= first && end < oldEnd + delta)
            line = -1;
    }
}

void RowPainter::keepInkFor(QRgb base, int rowHeight, int gutter, bool border)
{
    if (inkBase != base || inkRowHeight != rowHeight || inkGutter != gutter || border) {
        inkBase = base;
        inkRowHeight = rowHeight;
        inkGutter = gutter;
        ink.clear();
    }
}

int RowPainter::inkReach(const std::vector<int> &extents, int slot, int width)
{
    const auto of = [&](int k) { return k < 0 ? 0 : size_t(k) < extents.size() ? extents[size_t(k)] : width; };
    return std::max(of(slot), of(slot - 1));
}

void RowPainter::inkClearedFrom(size_t slot)
{
    for (; slot < ink.size(); ++slot)
        ink[slot] = inkGutter;
}

void RowPainter::takeTarget(bool direct, bool everyRow, std::vector<char> &repaintText)
{
    if (!direct && behind)
        std::fill(repaintText.begin(), repaintText.end(), char(1));
    lastPassPaintedEveryRow = everyRow;
    behind = direct;
}

void RowPainter::newBuffer()
{
    ink.clear();
    behind = false;
    lastPassPaintedEveryRow = false;
}

void RowPainter::planWindow(const std::vector<char> &repaintText, const std::vector<char> &repaintGutter, int rowHeight,
    int bufferWidth, int gutterWidth, int rowsBottom, int targetHeight, bool border, QRegion &unshown)
{
    lastMove = RowMove();
    bool uniform = true;
    size_t from = 0;
    StackedRects shown;
    StackedRects besides;
    StackedRects moved;
    // Gutter cells of moved rows that differ on the window when the gutter
    // moves with the rows (line numbers that scrolled with their lines) and
    // when it stays (line numbers that stay where a Return moved the rows).
    StackedRects gutterIfMoved;
    StackedRects gutterIfStays;
    int cellsIfMoved = 0;
    int cellsIfStays = 0;
    for (size_t slot = 0; slot < rows.size(); ++slot) {
        const int top = int(slot) * rowHeight;
        const QRect rowRect(0, top, bufferWidth, rowHeight);
        // Glyphs may reach a little into the rows above and below.
        const QRect inked(0, top - rowHeight, bufferWidth, 3 * rowHeight);
        const QRect gutterCell(0, top, gutterWidth, rowHeight);
        const bool gutterChanged
            = gutterWidth > 0
              && (repaintGutter[slot] || slot >= previousGutter.size() || previousGutter[slot] != drawnGutter[slot]);
        if (repaintText[slot]) {
            shown.add(inked);
            besides.add(inked);
            continue;
        }
        if (slot < previousLines.size() && previousLines[slot] == drawnLines[slot]) {
            if (gutterChanged) {
                shown.add(gutterCell);
                besides.add(gutterCell);
            }
            continue;
        }
        shown.add(inked);
        // Moved: from the slot that held the same line, later slots keeping their order.
        while (from < previousLines.size() && previousLines[from] != drawnLines[slot])
            ++from;
        if (from >= previousLines.size()) {
            uniform = false;
            continue;
        }
        const int by = int(slot) - int(from);
        if (lastMove.by != 0 && lastMove.by != by)
            uniform = false;
        lastMove.by = by;
        moved.add(rowRect);
        // What the window shows there now and what arrives.
        lastMove.inkRight = std::max({lastMove.inkRight, inkReach(previousInk, int(slot), bufferWidth),
            inkReach(previousInk, int(from), bufferWidth)});
        if (gutterWidth > 0 && (repaintGutter[slot] || previousGutter[from] != drawnGutter[slot])) {
            gutterIfMoved.add(gutterCell);
            ++cellsIfMoved;
        }
        if (gutterChanged) {
            gutterIfStays.add(gutterCell);
            ++cellsIfStays;
        }
    }
    lastMove.moved = moved.region();
    lastMove.gutterStays = gutterWidth > 0 && cellsIfStays < cellsIfMoved;
    lastMove.textLeft = lastMove.gutterStays ? gutterWidth : 0;
    QRegion besidesRegion = besides.region() + (lastMove.gutterStays ? gutterIfStays : gutterIfMoved).region();
    unshown += shown.region();
    if (rowsBottom < targetHeight) {
        unshown += QRect(0, rowsBottom, bufferWidth, targetHeight - rowsBottom);
        besidesRegion += QRect(0, rowsBottom, bufferWidth, targetHeight - rowsBottom);
    }
    unshown &= QRect(0, 0, bufferWidth, targetHeight);
    if (!uniform || border)
        lastMove = RowMove();
    lastMove.besides = besidesRegion;
}
