// Rows kept across paint passes. The back buffer and the gutter picture keep
// what each row slot shows; a pass moves rows whose content is still valid to
// the slot where that content is shown now (after a scroll, or after lines were
// added or removed above them) and paints only the rest. Slot k covers pixel
// rows [k * rowHeight, (k + 1) * rowHeight).
#include "CodeEditField.h"

#include "editor/text/CharSelection.h"
#include "editor/text/CharSelectionManager.h"
#include "editor/text/LineManager.h"
#include "editor/text/TextLine.h"

#include <QPainter>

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
        const bool narrow = !widths.empty() && std::any_of(widths.begin() + to, widths.begin() + to + count,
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
        while (begin > 0 && source[size_t(begin - 1)] >= 0 && source[size_t(begin - 1)] == source[size_t(s)] - (s - begin + 1))
            --begin;
        move(begin, source[size_t(begin)], s - begin + 1);
        s = begin - 1;
    }
}

// The slot in `drawn` (entries increase with the slot, -1 for none) that holds
// `key`, searched from `from` on; `from` advances for the next, larger key.
template <typename T, typename KeyOf>
int findDrawn(const std::vector<T> &drawn, size_t &from, int key, KeyOf keyOf)
{
    while (from < drawn.size() && keyOf(drawn[from]) < key)
        ++from;
    return from < drawn.size() && keyOf(drawn[from]) == key ? int(from) : -1;
}

} // namespace

int CodeEditField::inkReach(const std::vector<int> &ink, int slot, int width)
{
    const auto of = [&](int k) { return k < 0 ? 0 : size_t(k) < ink.size() ? ink[size_t(k)] : width; };
    return std::max(of(slot), of(slot - 1));
}

CodeEditField::GutterKey CodeEditField::gutterKeyFor(int line, TextLine *textLine)
{
    GutterKey key;
    key.line = line;
    key.icon = textLine->icon() && !textLine->icon()->isNull() ? textLine->icon().get() : nullptr;
    key.caretLine = line == CaretLine();
    key.dirty = DisplayDirtyLines() && textLine->isDirty;
    key.bookmark = BookmarkTable().count(line) > 0;
    if (EnableLineFoldings())
        key.marker = textLine->isBlockStart ? (textLine->folded ? 2 : 1) : textLine->isBlockEnd ? 3 : 0;
    return key;
}

bool CodeEditField::rowsFollowLineIndexes()
{
    return onPaintBelowLine || onPaintAboveLine || onUseBackgroundColorForLine
           || !HighlightedRanges()->selections().empty();
}

void CodeEditField::reuseDrawnRows(std::vector<char> &repaintText, std::vector<char> &repaintGutter, int rowHeight)
{
    const int rows = int(shownRows.size());
    const std::vector<int> oldLines = std::move(drawnLines);
    const std::vector<GutterKey> oldGutter = std::move(drawnGutter);
    drawnLines.assign(size_t(rows), -1);
    drawnGutter.assign(size_t(rows), GutterKey());
    if (fullRefresh || rowHeight <= 0)
        return;

    const int height = mBackBuffer.height();
    const auto whole = [&](int slot) { return (slot + 1) * rowHeight <= height; };
    // The border's top and bottom lines cross the first and last rows: rows stay put under it.
    const bool textMoves = !Border();

    std::vector<int> source(size_t(rows), -1);
    size_t from = 0;
    for (int slot = 0; slot < rows; ++slot) {
        const int line = shownRows[size_t(slot)].line;
        const int at = findDrawn(oldLines, from, line, [](int l) { return l; });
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
    const int bufferWidth = mBackBuffer.width();
    const std::vector<int> oldInk = rowInk.right;
    const auto inkOf = [&](int slot) { return size_t(slot) < oldInk.size() ? oldInk[size_t(slot)] : bufferWidth; };
    std::vector<int> widths(size_t(rows), bufferWidth);
    for (int slot = 0; slot < rows; ++slot)
        if (const int at = source[size_t(slot)]; at >= 0 && at != slot)
            widths[size_t(slot)] = std::max(inkReach(oldInk, slot, bufferWidth), inkReach(oldInk, at, bufferWidth));
    moveRowBlocks(mBackBuffer, rowHeight, source, widths);
    // Each row's ink extent travels with its pixels.
    for (int slot = 0; slot < rows; ++slot) {
        const int at = source[size_t(slot)];
        if (at < 0 || at == slot)
            continue;
        if (rowInk.right.size() <= size_t(slot))
            rowInk.right.resize(size_t(slot) + 1, bufferWidth);
        rowInk.right[size_t(slot)] = inkOf(at);
    }

    if (!DisplayLineNumbers() || Gutter.isNull())
        return;
    std::vector<int> gutterSource(size_t(rows), -1);
    from = 0;
    for (int slot = 0; slot < rows; ++slot) {
        const auto [line, textLine] = shownRows[size_t(slot)];
        const int at = findDrawn(oldGutter, from, line, [](const GutterKey &k) { return k.line; });
        if (repaintGutter[size_t(slot)])
            continue;
        const GutterKey key = gutterKeyFor(line, textLine);
        if (at >= 0 && oldGutter[size_t(at)] == key && (at == slot || whole(at))) {
            gutterSource[size_t(slot)] = at;
            drawnGutter[size_t(slot)] = key;
        } else {
            repaintGutter[size_t(slot)] = 1;
        }
    }
    moveRowBlocks(Gutter, rowHeight, gutterSource);
    // Cells below the last row that still show a line are cleared.
    const bool stale = std::any_of(oldGutter.begin() + std::min(oldGutter.size(), size_t(rows)), oldGutter.end(),
                                   [](const GutterKey &k) { return k.line >= 0; });
    if (stale && rows * rowHeight < Gutter.height()) {
        QPainter gg(&Gutter);
        clearGutterArea(gg, rows * rowHeight, Gutter.height() - rows * rowHeight);
    }
}

void CodeEditField::renumberDrawnRows(int first, int oldEnd, int delta)
{
    // Lines of the replaced range have nothing to reuse; later lines keep their
    // pixels under a new index, unless the host paints by index.
    const bool byIndex = delta != 0 && rowsFollowLineIndexes();
    for (int &line : drawnLines)
        if (line >= first)
            line = line < oldEnd || byIndex ? -1 : line + delta;
    // A folded row also shows its block's closing line, which may be the one
    // that changed: folded rows are painted again.
    if (EnableLineFoldings()) {
        LineManager *table = lines();
        for (int &line : drawnLines)
            if (line >= 0 && line < table->Count() && table->getLine(line)->folded)
                line = -1;
    }
    // Marks taken before the edit follow their lines; a mark inside the
    // replaced range lands on its first line, which is painted anyway.
    const auto follow = [&](int line) { return line < first ? line : line < oldEnd ? first : line + delta; };
    QSet<int> &invalid = invalidLines();
    if (!invalid.isEmpty()) {
        QSet<int> renumbered;
        renumbered.reserve(invalid.size());
        for (int line : std::as_const(invalid))
            renumbered.insert(follow(line));
        invalid = std::move(renumbered);
    }
    if (lastDrawnCaretLine >= 0)
        lastDrawnCaretLine = follow(lastDrawnCaretLine);
    if (previouslyDrawnSelection && previouslyDrawnSelection->StartLine >= 0) {
        CharSelection &s = *previouslyDrawnSelection;
        const int end = s.EndLine;
        s.StartLine = follow(s.StartLine);
        s.EndLine = end < first ? end : end < oldEnd ? std::max(first, oldEnd + delta - 1) : end + delta;
    }
}

void CodeEditField::clearGutterArea(QPainter &gg, int top, int height)
{
    const GutterStyle &style = gutterStyle;
    const int f = style.foldColumn;
    gg.fillRect(QRect(style.width - f, top, f, height), style.foldBackground);
    gg.fillRect(QRect(0, top, Gutter.width() - f, height), style.background);
    gg.setPen(GutterSeparationLineColor());
    gg.drawLine(style.width - 1, top, style.width - 1, top + height);
}
