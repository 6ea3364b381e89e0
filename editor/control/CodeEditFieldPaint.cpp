// The paint pass: rows are painted into a persistent back buffer, only the rows
// that changed; the parts of the buffer the window does not show yet are then
// copied onto the target and the transient things (bracket flash, right margin,
// caret, overlays) are drawn over it.
// A pass this control asks for (Redraw) paints its rows before it asks the
// window to repaint, so that it asks for the changed rows and the overlays
// only: a keystroke copies a row or two to the window, not the whole buffer.
// Rows that moved as they were (below a Return, a scroll by a line or two)
// are moved on the window as in the buffer, by one number of rows. A pass the
// window asks for copies the whole area it names.
// A pass that repaints every row right after another one did (scrolling by
// pages, repainting everything) paints its rows straight onto the target and
// saves copying the whole buffer; the buffer then holds an older picture, and
// the next pass that copies it repaints every row of it first.
//
// Row geometry of a pass: y is the bottom reference of the current row; it
// starts at fontHeight and grows by rowHeight (TextHeight) for every line that
// takes a row, so the k-th row from the top starts at k * rowHeight, the rows
// XYAtCharPos assumes.
#include "CodeEditField.h"

#include "editor/control/EditFieldGlobals.h"
#include "editor/text/CharSelection.h"
#include "editor/text/CharSelectionManager.h"
#include "editor/text/LineManager.h"
#include "editor/text/ModifiedLineRange.h"
#include "editor/text/TextLine.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <memory>
#include <optional>

void CodeEditField::paintEvent(QPaintEvent *event)
{
    // The host's paint request paints even while IgnoreRepaint is set.
    QPainter g(this);
    DrawContents(g, event->region());
}

void CodeEditField::Redraw(bool onlyIfCaretOnScreen)
{
    if (IgnoreRepaint())
        return;
    if (!isVisible())
        return;
    const int top = firstShownLine();
    if (onlyIfCaretOnScreen && (CaretLine() < top || top + linesOnScreen < CaretLine()))
        return;
    // One paint pass, now: the caret phase and the bracket flash change on each pass.
    const QRegion changed = prepareRepaint();
    repaint(changed);
    // The window may have painted nothing (hidden, updates off): the rows
    // are in the buffer and wait in `unshown` for the next pass.
    rowsPrepared = false;
}

bool CodeEditField::backBufferFits() const
{
    return !mBackBuffer.isNull() && mBackBuffer.width() == std::max(width(), 1)
           && mBackBuffer.height() == std::max(height(), 1);
}

int CodeEditField::firstShownLine()
{
    return EnableLineFoldings() ? lines()->getNumberOfLinesNeededToView(ScrollPosition()) : ScrollPosition();
}

QRegion CodeEditField::prepareRepaint()
{
    const QRect all = rect();
    // A pass that moves or repaints every row runs while the window paints,
    // where it can put its rows straight onto the window.
    const double x0 = double(LeftMarginOffset() + LineNumOffset() - ScrollPositionX());
    // A scroll by more than a few rows repaints them all.
    if (!backBufferFits() || fullRefresh || backBufferBehind || x0 != drawnX0 || TextHeight() != drawnRowHeight
        || std::abs(firstShownLine() - drawnFirstLine) > std::max(rowsOnScreen / 4, 1))
        return all;
    const bool allShown = unshown.isEmpty();
    paintRows(nullptr, QRegion());
    rowsPrepared = true;
    // What the window shows that this pass changes: rows, the overlays the
    // last pass drew (they go) and those this pass draws.
    QRegion changed = unshown;
    if (rowMove.by != 0 && allShown && !onPaintOver && !MouseOverBlock) {
        // The rows that moved move on the window as well (when it cannot,
        // it repaints the whole span itself), and only the rest is copied.
        const int dy = rowMove.by * TextHeight();
        const QRect moved = rowMove.moved.boundingRect();
        const QRect span = (moved | moved.translated(0, -dy)) & all;
        // Right of the rows' ink both pictures hold the base fill: it stays;
        // so does the gutter when its cells stay where they were.
        QRect scrolled = span;
        scrolled.setLeft(rowMove.textLeft);
        scrolled.setRight(std::min(span.right(), rowMove.inkRight - 1));
        if (!scrolled.isEmpty())
            scroll(0, dy, scrolled);
        overlayOnScreen += overlayOnScreen.translated(0, dy) & scrolled;
        changed = (rowMove.besides + (QRegion(span) - rowMove.moved)) & all;
        unshown = changed;
    }
    changed += overlayOnScreen;
    if (blockBeginPosX >= 0)
        changed += highlightedBlockRect();
    if (const QRect margin = rightMarginRect(); margin != marginOnScreen)
        changed += QRegion(margin) + marginOnScreen;
    changed += caretRect(DragSource ? DragTextPos : CaretPos());
    changed += preeditRect();
    if (onPaintOver || MouseOverBlock)
        changed += all;
    return changed & all;
}

void CodeEditField::InvalidateLine(int index)
{
    fullRefresh = fullRefresh || index < 0;
    // Far more lines than a screen holds: the next pass repaints every row
    // instead. Colouring a whole document marks each of its lines, and the set
    // would otherwise grow to all of them before the next pass clears it.
    constexpr qsizetype kMaxInvalidLines = 1024;
    QSet<int> &invalid = invalidLines();
    if (invalid.size() >= kMaxInvalidLines) {
        fullRefresh = true;
        return;
    }
    invalid.insert(index);
}

void CodeEditField::InvalidateAllLines() { InvalidateLine(-1); }

bool CodeEditField::paintsLikeBackBuffer(const QPainter &g) const
{
    // Only an unscaled raster image of the buffer's resolution gets the very
    // pixels the buffer would hold.
    const QPaintEngine *engine = g.paintEngine();
    const QPaintDevice *device = engine ? engine->paintDevice() : nullptr;
    if (!engine || engine->type() != QPaintEngine::Raster || !device || device->devType() != QInternal::Image)
        return false;
    const QImage::Format format = static_cast<const QImage *>(device)->format();
    return (format == QImage::Format_RGB32 || format == QImage::Format_ARGB32_Premultiplied)
           && g.device()->devicePixelRatio() == 1.0 && device->devicePixelRatio() == 1.0
           && g.device()->logicalDpiX() == mBackBuffer.logicalDpiX()
           && g.device()->logicalDpiY() == mBackBuffer.logicalDpiY() && g.worldTransform().isIdentity();
}

void CodeEditField::DrawContents(QPainter &g)
{
    DrawContents(g, QRegion(0, 0, std::max(width(), 1), std::max(height(), 1)));
}

void CodeEditField::DrawContents(QPainter &g, const QRegion &region)
{
    ++paintPasses;
    const bool direct = rowsPrepared ? false : paintRows(&g, region);
    rowsPrepared = false;
    if (!direct) {
        // Everything from here on lives until the next pass copies the buffer
        // over it. Each rectangle is copied under a clip of its own: under the
        // window's clip of several rectangles the painter would fill the image
        // in span by span, a few times slower.
        g.save();
        for (const QRect &r : region) {
            g.setClipRect(r);
            g.drawImage(r.topLeft(), mBackBuffer, r);
        }
        g.restore();
    }
    unshown -= region;

    g.setFont(textQFont());
    QRegion drawn;
    if (blockBeginPosX >= 0) {
        PaintHighlightedBlock(g);
        drawn += highlightedBlockRect();
        blockBeginPosX = -1;
        blockBeginPosY = -1;
    }
    // A margin that moved while the window repainted only part of it: the
    // rest of both columns follows in another pass.
    const QRect margin = rightMarginRect();
    if (margin != marginOnScreen)
        unshown += (QRegion(margin) + marginOnScreen) - region;
    marginOnScreen = margin;
    paintRightMargin(g);
    const int caretAt = DragSource ? DragTextPos : CaretPos();
    drawn += caretRect(caretAt);
    PaintCaret(caretAt, g);
    drawn += preeditRect();
    paintPreedit(g);
    raise(onPaintOver, g);
    if (MouseOverBlock)
        paintBlockHover(g);
    if (onPaintOver || MouseOverBlock)
        drawn += rect();
    // What the window now shows over the buffer's pixels: the next pass takes it away.
    overlayOnScreen = (overlayOnScreen - region) + (drawn & region);
    if (!unshown.isEmpty())
        update(unshown);
}

bool CodeEditField::paintRows(QPainter *g, const QRegion &region)
{
    LineManager *table = lines();

    // Back buffer: re-made whenever the control's size changed.
    if (!backBufferFits()) {
        mBackBuffer = QImage(std::max(width(), 1), std::max(height(), 1), QImage::Format_RGB32);
        mBackBuffer.fill(BackColor());
        rowInk.right.clear();
        backBufferBehind = false;
        lastPassPaintedEveryRow = false;
        CalculateMaxHorizontalSB();
        CalculateMaxVerticalSB();
        InvalidateAllLines();
    }

    // Selection snapshot; an empty selection spans no line at all.
    auto sel = std::make_shared<CharSelection>(-1, -1, -1, -1, TextSelectionColor().rgb() & 0xFFFFFF);
    if (SelLength() > 0) {
        sel->setOffset(SelStart());
        sel->setLength(SelLength());
        sel->StartLine = table->getLineNumberForOffset(SelStart(), 0);
        sel->EndLine = table->getLineNumberForOffset(SelStart() + SelLength(), 0);
    }

    const QFont font = textQFont();
    const QFontMetricsF metrics(font);
    RowGeometry row;
    row.rowHeight = TextHeight();
    row.fontHeight = row.rowHeight - 1;
    row.ascent = metrics.ascent();
    row.x0 = double(LeftMarginOffset() + LineNumOffset() - ScrollPositionX());

    // Rows drawn at another x or height hold nothing that can be reused.
    if (row.x0 != drawnX0 || row.rowHeight != drawnRowHeight) {
        drawnX0 = row.x0;
        drawnRowHeight = row.rowHeight;
        fullRefresh = true;
    }
    QImage *gutterPicture = DisplayLineNumbers() ? &prepareGutter() : nullptr;

    // A border crosses every row's right end: while it shows, rows are cleared
    // across the whole width.
    if (rowInk.base != BackColor().rgb() || rowInk.rowHeight != row.rowHeight
        || rowInk.gutter != LineNumOffset() || Border()) {
        rowInk.base = BackColor().rgb();
        rowInk.rowHeight = row.rowHeight;
        rowInk.gutter = LineNumOffset();
        rowInk.right.clear();
    }

    const int first = firstShownLine();
    const int last = EnableLineFoldings() ? table->Count() - 1
                                          : std::min(table->Count() - 1, ScrollPosition() + MaxVisibleLines());
    drawnFirstLine = first;
    // The rows of this pass, top to bottom; the cut-off last row counts.
    linesOnScreen = 0;
    shownRows.clear();
    for (int e = first; e <= last; ++e) {
        ++linesOnScreen;
        TextLine *line = table->getLine(e);
        if (!line || !line->visible)
            continue;
        shownRows.push_back({e, line});
        if (mBackBuffer.height() < int(shownRows.size()) * row.rowHeight)
            break;
    }
    rowsOnScreen = int(shownRows.size());

    QSet<int> &invalid = invalidLines();
    // The caret's line has its own look (gutter cell, the host's tint): when
    // the caret changed lines since the last pass, both rows are repainted,
    // whoever moved it.
    const int caretLine = CaretLine();
    const bool caretMoved = caretLine != lastDrawnCaretLine;
    std::vector<char> repaintText(shownRows.size());
    for (size_t slot = 0; slot < shownRows.size(); ++slot) {
        const int e = shownRows[slot].line;
        repaintText[slot] = invalid.contains(e) || fullRefresh || sel->IsLineIndexInRange(e)
                            || (previouslyDrawnSelection && previouslyDrawnSelection->IsLineIndexInRange(e))
                            || (caretMoved && (e == caretLine || e == lastDrawnCaretLine));
    }
    std::vector<char> repaintGutter = repaintText;
    // What the rows held before: a row whose pixels moved or were painted
    // again is one the window has to be shown.
    const std::vector<int> linesBefore = drawnLines;
    const std::vector<GutterKey> gutterBefore = drawnGutter;
    const std::vector<int> inkBefore = rowInk.right;
    reuseDrawnRows(repaintText, repaintGutter, row.rowHeight);

    // Rows go straight onto the target only when this pass and the one before
    // it repaint every row: the first such pass after partial ones keeps the
    // buffer whole, so that one repaint of everything (a new text, a Return)
    // never costs the next keystroke a repaint of every row. The gutter
    // picture is kept either way.
    const bool everyRow = std::all_of(repaintText.begin(), repaintText.end(), [](char r) { return r != 0; });
    // ... and only onto a target the pass covers whole.
    const bool direct = g && everyRow && lastPassPaintedEveryRow && paintsLikeBackBuffer(*g)
                        && (QRegion(0, 0, width(), height()) - region).isEmpty();
    if (!direct && backBufferBehind)
        std::fill(repaintText.begin(), repaintText.end(), char(1));
    lastPassPaintedEveryRow = everyRow;
    backBufferBehind = direct;
    RowTarget target;
    target.direct = direct;
    target.width = direct ? width() : mBackBuffer.width();
    target.height = direct ? height() : mBackBuffer.height();

    std::optional<QPainter> buffer;
    if (direct) {
        // Left of the gutter's right edge the gutter picture covers everything.
        g->save();
        g->setFont(font);
        const int left = gutterPicture ? Gutter.width() : 0;
        g->fillRect(QRect(left, 0, target.width - left, target.height), BackColor());
    } else {
        buffer.emplace(&mBackBuffer);
        buffer->setFont(font);
    }
    QPainter &bg = direct ? *g : *buffer;
    std::optional<QPainter> gg;
    if (gutterPicture)
        gg.emplace(gutterPicture);
    for (size_t slot = 0; slot < shownRows.size(); ++slot) {
        const auto [e, line] = shownRows[slot];
        row.y = row.fontHeight + double(slot) * row.rowHeight;
        row.rowTop = int(slot) * row.rowHeight;
        if (gg && repaintGutter[slot]) {
            const GutterKey key = gutterKeyFor(e, line);
            // Rows moved under line numbers that stay: only the fold column changes.
            const GutterKey *was = slot < gutterBefore.size() && !gutterStyle.cleared ? &gutterBefore[slot] : nullptr;
            if (was && EnableLineFoldings() && was->line == key.line && was->icon == key.icon
                && was->caretLine == key.caretLine && was->bookmark == key.bookmark)
                paintGutterFold(*gg, line, row);
            else
                paintGutterCell(*gg, e, line, row);
            drawnGutter[slot] = key;
        }
        if (repaintText[slot]) {
            paintTextRow(bg, target, e, line, row, sel);
            drawnLines[slot] = e;
        }
    }
    double y = row.fontHeight + double(shownRows.size()) * row.rowHeight;

    // The highlighter takes the visible lines first from this range.
    ModifiedLineRange *visible = VisibleLineRange();
    if (visible->offset() != first) {
        visible->setOffset(first);
        visible->ResetIndex();
    }
    visible->setLength(linesOnScreen);

    y -= row.fontHeight;
    if (!gg)
        drawnGutter.clear();
    if (y < target.height && !direct) {
        bg.fillRect(QRect(0, int(y), target.width, target.height - int(y)), BackColor());
        if (!Border())
            for (size_t slot = size_t(y) / size_t(row.rowHeight); slot < rowInk.right.size(); ++slot)
                rowInk.right[slot] = rowInk.gutter;
    }

    invalid.clear();
    fullRefresh = false;
    previouslyDrawnSelection = sel;
    lastDrawnCaretLine = caretLine;
    if (MatchingBlockHighlight) {
        InvalidateLine(MatchingBlockHighlight->StartLine);
        MatchingBlockHighlight.reset();
    }

    if (gg) {
        gg->end();
        bg.drawImage(0, 0, Gutter);
    }
    if (Border()) {
        bg.setPen(BorderColor());
        bg.setBrush(Qt::NoBrush);
        bg.drawRect(0, 0, target.width - 1, target.height - 1);
    }
    if (direct) {
        g->restore();
        // Every row went onto the target: what the window shows is new.
        unshown = QRegion();
        return true;
    }
    buffer->end();
    const int bufferWidth = mBackBuffer.width();
    const int gutterWidth = gutterPicture ? Gutter.width() : 0;
    // Rows whose pixels moved as they were, all by one number of rows, can be
    // moved on the window too: `rowMove` says by how much and where they went,
    // and what else changed if they are.
    rowMove = RowMove();
    bool uniform = true;
    size_t from = 0;
    QRegion besides;
    // Gutter cells of moved rows that differ on the window when the gutter
    // moves with the rows (line numbers that scrolled with their lines) and
    // when it stays (line numbers that stay where a Return moved the rows).
    QRegion gutterIfMoved;
    QRegion gutterIfStays;
    int cellsIfMoved = 0;
    int cellsIfStays = 0;
    for (size_t slot = 0; slot < shownRows.size(); ++slot) {
        const int top = int(slot) * row.rowHeight;
        const QRect rowRect(0, top, bufferWidth, row.rowHeight);
        // Glyphs may reach a little into the rows above and below.
        const QRect inked(0, top - row.rowHeight, bufferWidth, 3 * row.rowHeight);
        const QRect gutterCell(0, top, gutterWidth, row.rowHeight);
        const bool gutterChanged = gutterWidth > 0 && (repaintGutter[slot] || slot >= gutterBefore.size()
                                                       || gutterBefore[slot] != drawnGutter[slot]);
        if (repaintText[slot]) {
            unshown += inked;
            besides += inked;
            continue;
        }
        if (slot < linesBefore.size() && linesBefore[slot] == drawnLines[slot]) {
            if (gutterChanged) {
                unshown += gutterCell;
                besides += gutterCell;
            }
            continue;
        }
        unshown += inked;
        // Moved: from the slot that held the same line, later slots keeping their order.
        while (from < linesBefore.size() && linesBefore[from] != drawnLines[slot])
            ++from;
        if (from >= linesBefore.size()) {
            uniform = false;
            continue;
        }
        const int by = int(slot) - int(from);
        if (rowMove.by != 0 && rowMove.by != by)
            uniform = false;
        rowMove.by = by;
        rowMove.moved += rowRect;
        // What the window shows there now and what arrives.
        rowMove.inkRight = std::max({rowMove.inkRight, inkReach(inkBefore, int(slot), bufferWidth),
                                     inkReach(inkBefore, int(from), bufferWidth)});
        if (gutterWidth > 0 && (repaintGutter[slot] || gutterBefore[from] != drawnGutter[slot])) {
            gutterIfMoved += gutterCell;
            ++cellsIfMoved;
        }
        if (gutterChanged) {
            gutterIfStays += gutterCell;
            ++cellsIfStays;
        }
    }
    rowMove.gutterStays = gutterWidth > 0 && cellsIfStays < cellsIfMoved;
    rowMove.textLeft = rowMove.gutterStays ? gutterWidth : 0;
    besides += rowMove.gutterStays ? gutterIfStays : gutterIfMoved;
    if (y < target.height) {
        unshown += QRect(0, int(y), bufferWidth, target.height - int(y));
        besides += QRect(0, int(y), bufferWidth, target.height - int(y));
    }
    unshown &= QRect(0, 0, bufferWidth, target.height);
    if (!uniform || Border())
        rowMove = RowMove();
    rowMove.besides = besides;
    return false;
}

void CodeEditField::paintTextRow(QPainter &bg, const RowTarget &target, int e, TextLine *line,
                                 const RowGeometry &row, const std::shared_ptr<CharSelection> &sel)
{
    const int bufferWidth = target.width;
    const int gutter = LineNumOffset();

    QColor colour = BackColor();
    if (!raise(onUseBackgroundColorForLine, e, colour))
        colour = BackColor();
    const bool baseFill = colour == BackColor();
    const size_t slot = size_t(row.rowTop / row.rowHeight);
    // The row above may have drawn a few pixels down into this one. A target
    // painted directly was cleared whole by this pass.
    const auto known = [&](size_t k) { return k < rowInk.right.size() ? rowInk.right[k] : bufferWidth; };
    const int inkRight = !baseFill        ? bufferWidth
                         : target.direct ? gutter
                                         : std::max(known(slot), slot > 0 ? known(slot - 1) : gutter);
    if (inkRight > gutter)
        bg.fillRect(QRect(gutter, row.rowTop, inkRight - gutter, row.rowHeight), colour);
    // Whether anything but the line's own text may end up right of its width.
    bool wide = !baseFill || Border() || DisplayInvisibleCharacters() || onPaintBelowLine
                || onPaintAboveLine || line->folded;

    // Later ranges cover earlier ones: syntax backgrounds and highlighted
    // ranges, then the selection, then the one-pass bracket range.
    std::vector<std::shared_ptr<CharSelection>> ranges = HighlightedRanges()->SelectionsForLine(e);
    line->AppendHighlightedWords(ranges, e);
    ranges.push_back(sel);
    if (MatchingBlockHighlight)
        ranges.push_back(MatchingBlockHighlight);

    bg.setPen(Qt::NoPen);
    for (const auto &r : ranges) {
        if (!r->IsLineIndexInRange(e))
            continue;
        wide = true;
        const QColor fill = hasFocus || !r->LosesFocus
                                ? QColor(r->SelectionColor)
                                : EditFieldGlobals::DarkerColor(BackColor(), 30);
        bg.setBrush(fill);
        const int s = r->StartLine;
        const int t = r->EndLine;
        int x1 = 0;
        int x2 = 0;
        int unusedY = 0;
        if (s < e && e < t) {
            bg.fillRect(QRect(gutter, row.rowTop, bufferWidth, row.rowHeight), fill);
        } else if (e == s && s != t) {
            XYAtCharPos(e, r->offset(), x1, unusedY);
            if (r->Rounded)
                bg.drawRoundedRect(QRectF(x1, row.rowTop, bufferWidth - x1 + 10, row.rowHeight), 4, 4);
            else
                bg.fillRect(QRect(x1, row.rowTop, bufferWidth - x1, row.rowHeight), fill);
        } else if (e == t && s != t) {
            XYAtCharPos(e, r->offset() + r->length(), x2, unusedY);
            if (r->Rounded)
                bg.drawRoundedRect(QRectF(gutter - 10, row.rowTop, x2 - gutter + 10, row.rowHeight), 4, 4);
            else
                bg.fillRect(QRect(gutter, row.rowTop, x2 - gutter, row.rowHeight), fill);
        } else {
            XYAtCharPos(e, r->offset(), x1, unusedY);
            XYAtCharPos(e, r->offset() + r->length(), x2, unusedY);
            if (r->Rounded)
                bg.drawRoundedRect(QRectF(x1, row.rowTop, x2 - x1, row.rowHeight), 4, 4);
            else
                bg.fillRect(QRect(x1, row.rowTop, x2 - x1, row.rowHeight), fill);
        }
    }
    bg.setBrush(Qt::NoBrush);

    const int hookWidth = bufferWidth - gutter - 1;
    raise(onPaintBelowLine, e, bg, gutter, row.rowTop, hookWidth, row.rowHeight);

    const double baseline = row.y - (row.fontHeight - row.ascent);
    line->Paint(*TextStorage(), bg, row.x0, baseline, TextColor().rgb() & 0xFFFFFF, DisplayInvisibleCharacters(),
                SelStart(), SelLength(), true, widthIndexFor(std::to_address(line), false));
    raise(onPaintAboveLine, e, bg, gutter, row.rowTop, hookWidth, row.rowHeight);

    // A folded block shows its closing line after the trail picture, in italics.
    if (line->folded) {
        auto endLine = lines()->getLine(lines()->nextBlockEndLine(e, false));
        if (endLine) {
            const double w = line->TotalWidth();
            const double x = row.x0 + w + EditFieldGlobals::BlockFoldedTrailImage().width() + 6;
            endLine->italic = true;
            endLine->Paint(*TextStorage(), bg, x, baseline, TextColor().rgb() & 0xFFFFFF, false, SelStart(),
                           SelLength(), false);
            endLine->italic = false;
        }
    }

    if (SelLength() == 0 && CaretLine() == e && !trailingSuggestion.isEmpty()) {
        bg.setPen(QColor(0xAA, 0xAA, 0xAA));
        bg.drawText(QPointF(AutocompleteSuggestionInsertionX, baseline), trailingSuggestion);
        wide = true;
    }

    // Glyphs may reach past the laid-out width (italic overhang): a row height
    // of slack. The extents are the buffer's: a direct pass leaves them be.
    if (target.direct)
        return;
    if (rowInk.right.size() <= slot)
        rowInk.right.resize(slot + 1, bufferWidth);
    rowInk.right[slot] = wide ? bufferWidth
                              : std::clamp(int(std::ceil(row.x0 + line->TotalWidth())) + row.rowHeight,
                                           gutter, bufferWidth);
}
