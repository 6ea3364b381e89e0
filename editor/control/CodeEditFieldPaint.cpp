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

#include "editor/text/CharSelection.h"
#include "editor/text/LineManager.h"
#include "editor/text/ModifiedLineRange.h"
#include "editor/text/TextLine.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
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
    holdShownCaret();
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
    if (!backBufferFits() || fullRefresh || rowPainter.bufferBehind() || !rowPainter.sameGeometry(x0, TextHeight())
        || std::abs(firstShownLine() - rowPainter.firstLine()) > std::max(rowsOnScreen / 4, 1))
        return all;
    const bool allShown = unshown.isEmpty();
    paintRows(nullptr, QRegion());
    rowsPrepared = true;
    // What the window shows that this pass changes: rows, the overlays the
    // last pass drew (they go) and those this pass draws.
    QRegion changed = unshown;
    const RowPainter::RowMove &rowMove = rowPainter.rowMove();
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

void CodeEditField::InvalidateAllLines()
{
    InvalidateLine(-1);
}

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
    idleWorkSoon();
}

bool CodeEditField::paintRows(QPainter *g, const QRegion &region)
{
    LineManager *table = lines();

    // Back buffer: re-made whenever the control's size changed.
    if (!backBufferFits()) {
        mBackBuffer = QImage(std::max(width(), 1), std::max(height(), 1), QImage::Format_RGB32);
        mBackBuffer.fill(BackColor());
        rowPainter.newBuffer();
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
    textRows.beginPass(textRowView(sel));
    RowGeometry row;
    row.rowHeight = TextHeight();
    row.fontHeight = row.rowHeight - 1;
    row.ascent = metrics.ascent();
    row.x0 = double(LeftMarginOffset() + LineNumOffset() - ScrollPositionX());

    // Rows drawn at another x or height hold nothing that can be reused.
    if (rowPainter.takeGeometry(row.x0, row.rowHeight))
        fullRefresh = true;
    QImage *gutterPicture = DisplayLineNumbers() ? &prepareGutter() : nullptr;

    // A border crosses every row's right end: while it shows, rows are cleared
    // across the whole width.
    rowPainter.keepInkFor(BackColor().rgb(), row.rowHeight, LineNumOffset(), Border());

    const int first = firstShownLine();
    const int last = EnableLineFoldings() ? table->Count() - 1
                                          : std::min(table->Count() - 1, ScrollPosition() + MaxVisibleLines());
    linesOnScreen = rowPainter.takeRows(*table, first, last, mBackBuffer.height(), row.rowHeight);
    const std::vector<RowPainter::ShownRow> &shownRows = rowPainter.shownRows();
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
    const RowPainter::GutterView cells = gutterView();
    // The border's top and bottom lines cross the first and last rows: rows stay put under it.
    const bool staleCells
        = rowPainter.reuseRows(mBackBuffer, DisplayLineNumbers() && !Gutter.isNull() ? &Gutter : nullptr, repaintText,
            repaintGutter, row.rowHeight, fullRefresh, !Border(), cells);
    if (staleCells) {
        QPainter gg(&Gutter);
        const int top = rowsOnScreen * row.rowHeight;
        gutterCells.clearArea(gg, top, Gutter.height() - top);
    }

    // Rows go straight onto the target only when this pass and the one before
    // it repaint every row: the first such pass after partial ones keeps the
    // buffer whole, so that one repaint of everything (a new text, a Return)
    // never costs the next keystroke a repaint of every row. The gutter
    // picture is kept either way.
    const bool everyRow = std::all_of(repaintText.begin(), repaintText.end(), [](char r) { return r != 0; });
    // A buffer left behind by a direct pass, repainted while nothing else
    // changed, holds what the window already shows.
    const auto none
        = [](const std::vector<char> &v) { return std::none_of(v.begin(), v.end(), [](char r) { return r != 0; }); };
    const bool catchingUpOnly = rowPainter.bufferBehind() && !g && none(repaintText) && none(repaintGutter)
                                && !staleCells && rowPainter.rowsStayAsDrawn();
    // ... and only onto a target the pass covers whole.
    const bool direct = g && rowPainter.everyRowAgain(everyRow) && paintsLikeBackBuffer(*g)
                        && (QRegion(0, 0, width(), height()) - region).isEmpty();
    rowPainter.takeTarget(direct, everyRow, repaintText);
    TextRowRenderer::Target target;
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
            const RowPainter::GutterKey key = RowPainter::gutterKeyFor(e, *line, cells);
            // Rows moved under line numbers that stay: only the fold column changes.
            const RowPainter::GutterKey *was = gutterCells.cleared() ? nullptr : rowPainter.gutterBefore(slot);
            if (was && EnableLineFoldings() && was->line == key.line && was->icon == key.icon
                && was->caretLine == key.caretLine && was->bookmark == key.bookmark)
                gutterCells.paintFold(*gg, e, *line, row);
            else
                gutterCells.paintCell(*gg, e, *line, row);
            rowPainter.gutterPainted(slot, key);
        }
        if (repaintText[slot]) {
            textRows.paint(bg, target, e, line, row);
            rowPainter.textPainted(slot, e);
        }
    }
    double y = row.fontHeight + double(shownRows.size()) * row.rowHeight;
    // A smaller control or a larger font lets go of the rows' indexes it no longer needs.
    trimWidthIndexes();

    // The highlighter takes the visible lines first from this range.
    ModifiedLineRange *visible = VisibleLineRange();
    if (visible->offset() != first) {
        visible->setOffset(first);
        visible->ResetIndex();
    }
    visible->setLength(linesOnScreen);

    y -= row.fontHeight;
    if (!gg)
        rowPainter.noGutter();
    if (y < target.height && !direct) {
        bg.fillRect(QRect(0, int(y), target.width, target.height - int(y)), BackColor());
        if (!Border())
            rowPainter.inkClearedFrom(size_t(y) / size_t(row.rowHeight));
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
        if (direct) {
            bg.drawImage(0, 0, Gutter);
        } else {
            // Into the buffer only the rows whose gutter area does not show
            // its cell already (the area moves with the text), and the area
            // below the rows, which the pass filled with the text's base.
            const auto copyRows = [&](int top, int bottom) {
                if (bottom > top)
                    bg.drawImage(QPoint(0, top), Gutter, QRect(0, top, Gutter.width(), bottom - top));
            };
            int runTop = -1;
            for (size_t slot = 0; slot < shownRows.size(); ++slot) {
                const bool copy = repaintText[slot] || repaintGutter[slot] || !rowPainter.gutterMovedWithText(slot);
                const int top = int(slot) * row.rowHeight;
                if (copy && runTop < 0)
                    runTop = top;
                if (!copy && runTop >= 0) {
                    copyRows(runTop, top);
                    runTop = -1;
                }
            }
            const int rowsBottom = int(shownRows.size()) * row.rowHeight;
            copyRows(runTop >= 0 ? runTop : rowsBottom, Gutter.height());
        }
    }
    if (Border()) {
        // The pixels a one-pixel outline of the area covers, filled: stroking
        // the outline costs a span per row on each side, a fifth of a key.
        const QColor colour = BorderColor();
        const int w = target.width;
        const int h = target.height;
        bg.fillRect(QRect(0, 0, w, 1), colour);
        bg.fillRect(QRect(0, h - 1, w, 1), colour);
        bg.fillRect(QRect(0, 1, 1, h - 2), colour);
        bg.fillRect(QRect(w - 1, 1, 1, h - 2), colour);
    }
    if (direct) {
        g->restore();
        // Every row went onto the target: what the window shows is new.
        unshown = QRegion();
        return true;
    }
    buffer->end();
    if (catchingUpOnly)
        return false;
    // Rows whose pixels moved as they were, all by one number of rows, can be
    // moved on the window too: the row painter's rowMove says by how much and
    // where they went, and what else changed if they are.
    rowPainter.planWindow(repaintText, repaintGutter, row.rowHeight, mBackBuffer.width(),
        gutterPicture ? Gutter.width() : 0, int(y), target.height, Border(), unshown);
    return false;
}

TextRowRenderer::View CodeEditField::textRowView(const std::shared_ptr<CharSelection> &selection)
{
    TextRowRenderer::View view;
    view.storage = TextStorage();
    view.lines = lines();
    view.highlightedRanges = HighlightedRanges();
    view.rows = &rowPainter;
    view.selection = selection;
    view.selStart = SelStart();
    view.selLength = SelLength();
    view.bracketFlash = MatchingBlockHighlight;
    view.caretLine = CaretLine();
    view.background = BackColor();
    view.textColour = TextColor().rgb() & 0xFFFFFF;
    view.gutter = LineNumOffset();
    view.border = Border();
    view.invisibles = DisplayInvisibleCharacters();
    view.focused = hasFocus;
    view.trailingSuggestion = &trailingSuggestion;
    view.suggestionX = AutocompleteSuggestionInsertionX;
    view.lineBackground = &onUseBackgroundColorForLine;
    view.belowLine = &onPaintBelowLine;
    view.aboveLine = &onPaintAboveLine;
    view.xOfOffset = [this](TextLine *line, int offset) { return XposForOffset(line, offset); };
    // Every long row drawn keeps an index: one without would be laid out
    // from its start up to the scroll position at every pass.
    view.widthIndex = [this](const TextLine *line) { return widthIndexFor(line, true); };
    view.measureLater = [this](int line, double x) { measureLongLineToX(line, x); };
    return view;
}
