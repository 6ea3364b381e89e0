// Scrolling: the top row and the horizontal offset, their ranges, the host's
// scroll bars that mirror them, and scrolling a position into view.
// Every scroll request ends in changeScrollValues, which clamps and stores.
#include "CodeEditField.h"

#include "editor/control/CaretBlinker.h"
#include "editor/text/GapBuffer.h"
#include "editor/text/LineManager.h"
#include "editor/text/TextLine.h"
#include "editor/text/TextLineGraphics.h"

#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <memory>

void CodeEditField::SetScrollbars(QScrollBar *horizontal, QScrollBar *vertical)
{
    horizontalSB = horizontal;
    verticalSB = vertical;
}

int CodeEditField::maxTopRow()
{
    LineManager *table = lines();
    int rows = table->Count();
    if (EnableLineFoldings())
        rows -= table->invisibleLines();
    return rows - MaxVisibleLines();
}

void CodeEditField::changeScrollValues(int x, int top)
{
    if (caretBlinker)
        caretBlinker->resetCountdown();
    bool requested = false;
    bool repaint = false;

    // The requested value, before clamping, is compared with the current one:
    // a request that clamps back still raises the events but invalidates nothing.
    if (x != ScrollPositionX()) {
        const double maxX = lastLongestLinePixels - width() + LineNumOffset() + RightScrollMargin;
        x = int(std::max(std::min(double(x), maxX), 0.0));
        if (x != ScrollPositionX())
            InvalidateAllLines();
        mScrollPositionX = x;
        if (horizontalSB)
            horizontalSB->setValue(x);
        else
            repaint = true;
        raise(onHorizontalScrollValueChanged);
        requested = true;
    }
    if (top != ScrollPosition()) {
        // Rows that stay on screen are moved by the next pass, not repainted.
        top = std::max(std::min(top, maxTopRow()), 0);
        mscrollPosition = top;
        if (verticalSB)
            verticalSB->setValue(top);
        else
            repaint = true;
        raise(onVerticalScrollValueChanged);
        requested = true;
    }
    if (requested) {
        raise(onScrollValuesChanged);
        inputMethodCaretMoved();
    }
    if (repaint)
        Redraw(false);
}

void CodeEditField::CalculateMaxVerticalSB()
{
    if (!verticalSB)
        return;
    verticalSB->setMaximum(maxTopRow());
    verticalSB->setPageStep(MaxVisibleLines() - 1);
}

void CodeEditField::CalculateMaxHorizontalSB()
{
    if (!horizontalSB)
        return;
    const int span = int(lastLongestLinePixels + LineNumOffset() + RightScrollMargin);
    const int over = span - width();
    if (over <= 0) {
        horizontalSB->setEnabled(false);
        horizontalSB->setMaximum(0);
        horizontalSB->setPageStep(0);
    } else {
        horizontalSB->setEnabled(true);
        horizontalSB->setMaximum(over);
        horizontalSB->setPageStep(width());
    }
    horizontalSB->setSingleStep(8);
}

void CodeEditField::LineCountChanged(int)
{
    setLineNumOffset(0);
    raise(onLineCountChanged, lines()->Count());
    CalculateMaxVerticalSB();
    // An edit in progress tells the drawn rows itself how its lines moved.
    if (lineTableEdit.active)
        lineTableEdit.countNoticed = true;
    else
        InvalidateAllLines();
}

void CodeEditField::MaxLineLengthChanged(int line)
{
    if (line < 0)
        return;
    auto L = lines()->getLine(line);
    if (!L)
        return;
    // A longest line that changed by one character, or a long one by less
    // than a thousandth, is not measured again: measuring takes time in
    // proportion to the line, and typing changes it a character at a time.
    if (std::abs(L->length() - lastLongestLineLength) < std::max(2, lastLongestLineLength / 1000))
        return;
    lastLongestLineLength = L->length();
    if (L->length() > LineWidthIndex::kLongLine) {
        // Until its slices are done the line is taken as wide as its
        // characters are in the text font.
        setLongestLinePixels(double(L->length()) * TextLineGraphics::plainAdvance(tmpPicture().font()));
        longestLineUnmeasured = true;
        measureLongLinesSoon();
        return;
    }
    longestLineUnmeasured = false;
    setLongestLinePixels(L->TextWidth(
        *TextStorage(), tmpPicture(), DisplayInvisibleCharacters(), -1, widthIndexFor(std::to_address(L), true)));
}

void CodeEditField::setLongestLinePixels(double width)
{
    if (width == lastLongestLinePixels)
        return;
    lastLongestLinePixels = width;
    raise(onMaxLineLengthChanged, width);
    CalculateMaxHorizontalSB();
}

void CodeEditField::measureLongLinesSoon()
{
    if (!longLineTimer) {
        longLineTimer = new QTimer(this);
        longLineTimer->setInterval(0);
        connect(longLineTimer, &QTimer::timeout, this, [this] { measureLongLinesSlice(); });
    }
    if (!longLineTimer->isActive())
        longLineTimer->start();
}

namespace {
constexpr qint64 kMeasureBudgetNs = 2'000'000;
constexpr int kMeasureStretch = 4096;

// Measures `L` on from where its index has measured to, a stretch at a time
// (each leaves boundaries behind), until `count` characters are or the
// slice's budget is spent; returns whether they are.
bool measureOn(TextLine *L, const GapBuffer &storage, QPainter &g, bool invisibles, LineWidthIndex *index, int count,
    const QElapsedTimer &clock)
{
    for (;;) {
        const int reach = L->measuredReach(g, invisibles, index);
        if (reach + kMeasureStretch >= count) {
            if (reach < count)
                L->TextWidth(storage, g, invisibles, count, index);
            return true;
        }
        if (clock.nsecsElapsed() >= kMeasureBudgetNs)
            return false;
        const LineWidthIndex::Checkpoint *last = index->last();
        const int boundary = last ? last->end : 0;
        L->TextWidth(storage, g, invisibles, reach + kMeasureStretch, index);
        // No boundary in a whole stretch (runs longer than a stride's worth):
        // every stretch would start at the same boundary again, so the rest in one go.
        last = index->last();
        if ((last ? last->end : 0) <= boundary) {
            L->TextWidth(storage, g, invisibles, count, index);
            return true;
        }
    }
}
} // namespace

void CodeEditField::measureLongLineTo(int line, int count)
{
    for (LongLineTarget &t : longLineTargets) {
        if (t.line == line) {
            t.count = std::max(t.count, count);
            return;
        }
    }
    longLineTargets.push_back({line, count});
    measureLongLinesSoon();
}

void CodeEditField::measureLongLineToX(int line, double x)
{
    TextLine *L = lines()->getLine(line);
    if (!L || L->length() <= LineWidthIndex::kLongLine)
        return;
    // From where the line is measured to, as many characters as an 'x' each
    // takes to reach x, and some more; a paint that still falls short asks again.
    const LineWidthIndex *index = widthIndexFor(L, false);
    if (!index)
        return;
    const double advance = std::max(TextLineGraphics::plainAdvance(tmpPicture().font()), 1.0);
    const double count
        = double(index->measuredTo()) + std::max(0.0, x - index->measuredWidth()) / advance + kMeasureStretch;
    measureLongLineTo(line, int(std::min(count, double(L->length()))));
}

bool CodeEditField::measureTargets(const QElapsedTimer &clock)
{
    QPainter &g = tmpPicture();
    const bool invisibles = DisplayInvisibleCharacters();
    // The rows measured in one slice are repainted together, once the slice
    // ends or runs out of targets; the repaint may ask for more.
    bool repaint = false;
    for (;;) {
        if (longLineTargets.empty()) {
            if (!repaint)
                return true;
            repaint = false;
            Redraw(false);
            continue;
        }
        const LongLineTarget target = longLineTargets.front();
        TextLine *L = lines()->getLine(target.line);
        if (L && L->length() > LineWidthIndex::kLongLine && L->runs().empty()) {
            // Cut or coloured by the highlighter a stretch per slice: measured once it has its runs.
            if (highlighterRunning())
                break;
            L = nullptr;
        }
        bool measure = L && L->length() > LineWidthIndex::kLongLine;
        LineWidthIndex *index = measure ? widthIndexFor(L, true) : nullptr;
        const int reach = measure ? L->measuredReach(g, invisibles, index) : 0;
        if (measure && !measureOn(L, *TextStorage(), g, invisibles, index, std::min(target.count, L->length()), clock))
            break;
        // A run longer than an index spans (a word of more than
        // kMeasuredAhead characters) stays estimated: a repaint would only ask again.
        measure = measure && L->measuredReach(g, invisibles, index) > reach;
        const bool bringCaret = scrolledToEstimate == target.line && CaretLine() == target.line;
        if (scrolledToEstimate == target.line)
            scrolledToEstimate = -1;
        // Done before the repaint, which may ask to measure the line further.
        longLineTargets.erase(longLineTargets.begin());
        if (measure) {
            // Measured: the row and the caret show where the text really lies.
            InvalidateLine(target.line);
            if (bringCaret)
                ViewToCharPos(CaretLine(), CaretPos());
            repaint = true;
        }
    }
    if (repaint)
        Redraw(false);
    return false;
}

void CodeEditField::measureLongLinesSlice()
{
    QElapsedTimer clock;
    clock.start();
    measureLongLines(clock);
    // A long line measured further lies elsewhere past what is measured: a
    // caret shown on it is kept where it stands. What the rows show needs no
    // pass for it: the caret's row is laid out from the same estimate, now
    // from a scroll position that puts it where it was.
    followHeldCaret();
}

void CodeEditField::measureLongLines(const QElapsedTimer &clock)
{
    if (!measureTargets(clock))
        return;
    TextLine *L = lines()->getLine(lines()->LongestLineIdx());
    if (!longestLineUnmeasured || !L || L->length() <= LineWidthIndex::kLongLine) {
        longestLineUnmeasured = false;
        longLineTimer->stop();
        return;
    }
    // A long line is cut or coloured by the highlighter a stretch per slice:
    // its runs are measured once it has them.
    if (L->runs().empty() && highlighterRunning())
        return;
    LineWidthIndex *index = widthIndexFor(L, true);
    QPainter &g = tmpPicture();
    const bool invisibles = DisplayInvisibleCharacters();
    if (!measureOn(L, *TextStorage(), g, invisibles, index, L->length(), clock))
        return;
    longestLineUnmeasured = false;
    longLineTimer->stop();
    setLongestLinePixels(L->TextWidth(*TextStorage(), g, invisibles, -1, index));
}

bool CodeEditField::followHeldCaret()
{
    if (heldCaret.offset < 0 || heldCaret.offset != CaretPos() || heldCaret.scrollX != ScrollPositionX()
        || heldCaret.top != ScrollPosition())
        return false;
    TextLine *L = lines()->getLine(CaretLine());
    if (!L || L->length() <= LineWidthIndex::kLongLine)
        return false;
    const long x = std::lround(XposForOffset(L, CaretPos()) - heldCaret.x);
    if (x == ScrollPositionX())
        return false;
    const bool ignoring = IgnoreRepaint();
    setIgnoreRepaint(true);
    changeScrollValues(int(x), ScrollPosition());
    setIgnoreRepaint(ignoring);
    heldCaret.scrollX = ScrollPositionX();
    return true;
}

void CodeEditField::holdShownCaret()
{
    // Held where it was first drawn while only following moved the view:
    // rounding each move to a pixel would add up.
    if (heldCaret.offset == CaretPos() && heldCaret.scrollX == ScrollPositionX() && heldCaret.top == ScrollPosition())
        return;
    heldCaret = {};
    TextLine *L = lines()->getLine(CaretLine());
    if (!L || L->length() <= LineWidthIndex::kLongLine)
        return;
    const int row = (EnableLineFoldings() ? lines()->getNumberOfVisibleLinesUpToLine(CaretLine()) : CaretLine())
                    - ScrollPosition();
    if (row < 0 || row * TextHeight() >= height())
        return;
    const double x = XposForOffset(L, CaretPos()) - ScrollPositionX();
    const double controlX = x + LeftMarginOffset() + LineNumOffset();
    if (controlX < LineNumOffset() || controlX >= width())
        return;
    heldCaret = {CaretPos(), ScrollPositionX(), ScrollPosition(), x};
}

void CodeEditField::ViewToCharPos(int offset)
{
    ViewToCharPos(lines()->getLineNumberForOffset(offset, 0), offset);
}

void CodeEditField::ViewToCharPos(int line, int offset)
{
    LineManager *table = lines();
    int newX = ScrollPositionX();
    int newTop = ScrollPosition();

    // Vertical targets are rows: with folds, a line index is not the row it is
    // shown in, and the rows on screen are fewer than the lines walked.
    const int row = EnableLineFoldings() ? table->getNumberOfVisibleLinesUpToLine(line) : line;
    int rows = EnableLineFoldings() ? rowsOnScreen : linesOnScreen;
    // Before the first pass nothing was walked: count the rows that fit, or a
    // caret placed before the first paint would scroll the view for nothing.
    if (rows <= 0)
        rows = height() / std::max(TextHeight(), 1) + 1;
    if (row < ScrollPosition())
        newTop = row;
    else if (row > ScrollPosition() + rows - 2)
        newTop = row - rows + 2;

    int px = 0;
    int py = 0;
    const size_t targets = longLineTargets.size();
    XYAtCharPos(line, offset, px, py);
    if (px < LineNumOffset() || px >= width()) {
        newX = ScrollPositionX() + px - (width() - RightScrollMargin);
        // Scrolled to an estimate: once measured, the caret is brought into view again.
        if (longLineTargets.size() > targets
            || std::any_of(longLineTargets.begin(), longLineTargets.end(),
                [line](const LongLineTarget &t) { return t.line == line; }))
            scrolledToEstimate = line;
    }
    changeScrollValues(newX, newTop);
}

void CodeEditField::PageUp()
{
    setScrollPosition(std::max(ScrollPosition() - MaxVisibleLines(), 0));
}

void CodeEditField::PageDown()
{
    setScrollPosition(std::min(lines()->Count(), ScrollPosition() + MaxVisibleLines()));
}

void CodeEditField::ScrollHome()
{
    setScrollPosition(0);
}

void CodeEditField::ScrollEnd()
{
    setScrollPosition(lines()->Count());
}
