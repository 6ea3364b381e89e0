// Geometry and hit testing: points of the control to character offsets and back.
// Control pixels start at the control's top-left corner; text pixels measure x
// from column 0 of an unscrolled line:
//   text x = control x + ScrollPositionX - LeftMarginOffset - LineNumOffset.
// Rows are TextHeight pixels high; with folding on, rows count visible lines only.
// Every conversion of a measured width to a whole pixel drops the fraction.
#include "CodeEditField.h"

#include "editor/text/GapBuffer.h"
#include "editor/text/LineManager.h"
#include "editor/text/TextLine.h"
#include "editor/text/TextLineGraphics.h"
#include "editor/text/TextPlaceholder.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <memory>

int CodeEditField::CharPosAtXY(int x, int y)
{
    LineManager *table = lines();
    const int rowHeight = TextHeight();
    // Real arithmetic, rounded towards minus infinity: a point above the
    // control lies in a row above the top row.
    int row = int(std::floor((double(y) + double(ScrollPosition()) * rowHeight) / rowHeight));
    row = std::min(table->Count() - 1, std::max(0, row));
    int line = row;
    if (EnableLineFoldings())
        line = table->getNumberOfLinesNeededToView(row);
    auto L = table->getLine(line);
    if (!L)
        return -1;
    return offsetForXPos(std::to_address(L), x + ScrollPositionX() - LeftMarginOffset() - LineNumOffset());
}

int CodeEditField::offsetForXPos(TextLine *L, int x)
{
    if (LineWidthIndex *index = widthIndexFor(L, true); index && !L->HasPlaceholders())
        return longLineOffsetForXPos(L, x, index);
    const int t = std::max(0, x);
    int m = L->length();
    QPainter &G = tmpPicture();
    const GapBuffer &storage = *TextStorage();
    const bool invisible = DisplayInvisibleCharacters();
    auto S = L->LocalSegmentForXPos(storage, G, invisible, t);
    int i = S ? S->offset() : 0;
    // The segment is laid out as painted (the line's own style included, the
    // line end as a pilcrow), which TextWidth need not match. A segment that
    // starts right of the point cannot hold it: search from the line start then.
    if (S && i > 0 && int(L->TextWidth(storage, G, invisible, i)) > t) {
        S = nullptr;
        i = 0;
    }

    if (auto *placeholder = dynamic_cast<TextPlaceholder *>(std::to_address(S))) {
        const int D = int(L->TextWidth(storage, G, invisible, i));
        if (Dragging)
            m = t < D + placeholder->width / 2 ? placeholder->offset() : placeholder->offset() + placeholder->length();
        else
            m = placeholder->offset() + placeholder->length() / 2;
    } else {
        for (; i <= L->length(); ++i) {
            const int D = int(L->TextWidth(storage, G, invisible, i));
            if (D < t)
                continue;
            const QString ch = L->CharToDisplayAt(storage, std::max(i - 1, 0), invisible);
            if (S) {
                QFont font = G.font();
                font.setBold(S->bold);
                font.setItalic(S->italic);
                font.setUnderline(S->underline);
                G.setFont(font);
            }
            const int K = int(G.fontMetrics().horizontalAdvance(ch));
            m = i;
            if (double(t) < double(D) - double(K) / 2)
                m = std::max(i - 1, 0);
            break;
        }
    }
    return L->offset() + std::min(m, L->length() - L->delimiterLength);
}

// A long line is searched from the last boundary its index holds left of
// the point, by halving: each width measured starts at a boundary at most a
// stride of runs before it. Far beyond the boundaries the offset is estimated.
int CodeEditField::longLineOffsetForXPos(TextLine *L, int x, LineWidthIndex *index)
{
    const int t = std::max(0, x);
    const GapBuffer &storage = *TextStorage();
    QPainter &G = tmpPicture();
    const bool invisible = DisplayInvisibleCharacters();
    const int last = L->length() - L->delimiterLength;
    const auto widthTo = [&](int count) { return int(L->TextWidth(storage, G, invisible, count, index)); };
    L->measuredReach(G, invisible, index);
    const LineWidthIndex::Checkpoint *p = index->leftOfEdge(-double(t), last);
    int lo = p ? p->end : 0;
    const double from = p ? p->paintWidth : 0;
    const double advance = std::max(TextLineGraphics::plainAdvance(G.font()), 1.0);
    const bool measured = double(t) <= index->measuredWidth();
    if (!measured && double(t) - from > double(LineWidthIndex::kMeasuredAhead) * advance) {
        const int m = std::min(last, index->measuredTo() + int((double(t) - index->measuredWidth()) / advance + 0.5));
        measureLongLineTo(lines()->getLineNumberForOffset(L->offset(), 0), m);
        return L->offset() + m;
    }
    // The first offset whose width reaches the point.
    int hi = std::min(last, measured ? index->measuredTo() : lo + LineWidthIndex::kMeasuredAhead);
    if (widthTo(hi) < t)
        return L->offset() + hi;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (widthTo(mid) < t)
            lo = mid + 1;
        else
            hi = mid;
    }
    // Nearer the character's right edge than its left: after it.
    if (lo > 0) {
        const QString ch = L->CharToDisplayAt(storage, lo - 1, invisible);
        const double k = TextLineGraphics::advance(tmpPicture().font(), ch);
        if (double(t) < double(widthTo(lo)) - k / 2)
            --lo;
    }
    return L->offset() + std::min(lo, last);
}

double CodeEditField::XposForOffset(TextLine *L, int offset)
{
    LineWidthIndex *index = widthIndexFor(L, true);
    QPainter &g = tmpPicture();
    const bool invisibles = DisplayInvisibleCharacters();
    const int count = offset - L->offset();
    // Far beyond what a long line's index reaches the width is estimated
    // (see LineWidthIndex): slices measure up to it, then show it again.
    if (index && count > LineWidthIndex::kMeasuredAhead
        && count - L->measuredReach(g, invisibles, index) > LineWidthIndex::kMeasuredAhead)
        measureLongLineTo(lines()->getLineNumberForOffset(L->offset(), 0), count);
    return L->TextWidth(*TextStorage(), g, invisibles, count, index);
}

namespace {
// Indexes kept besides one for each row a pass can draw: the caret's, a
// selection's two ends, the longest line's, and slack.
constexpr size_t kSpareWidthIndexes = 6;
} // namespace

size_t CodeEditField::widthIndexLimit()
{
    return size_t(std::max(height(), 1) / std::max(TextHeight(), 1) + 2) + kSpareWidthIndexes;
}

LineWidthIndex *CodeEditField::widthIndexFor(const TextLine *line, bool claim)
{
    if (!line || line->length() <= LineWidthIndex::kLongLine)
        return nullptr;
    LineWidthIndex *oldest = nullptr;
    for (const auto &index : widthIndexes) {
        if (index->lineOffset() == line->offset()) {
            index->lastUse = ++widthIndexUses;
            return index.get();
        }
        if (!oldest || index->lastUse < oldest->lastUse)
            oldest = index.get();
    }
    if (!claim)
        return nullptr;
    if (widthIndexes.size() < widthIndexLimit() || !oldest)
        oldest = widthIndexes.emplace_back(std::make_unique<LineWidthIndex>()).get();
    else
        oldest->reset();
    oldest->lastUse = ++widthIndexUses;
    return oldest;
}

void CodeEditField::trimWidthIndexes()
{
    const size_t limit = widthIndexLimit();
    if (widthIndexes.size() <= limit)
        return;
    std::sort(widthIndexes.begin(), widthIndexes.end(),
        [](const auto &a, const auto &b) { return a->lastUse > b->lastUse; });
    widthIndexes.resize(limit);
}

void CodeEditField::widthsChangedAt(int offset, int removed, int inserted)
{
    for (const auto &index : widthIndexes)
        index->textChangedAt(offset, removed, inserted);
}

void CodeEditField::dropWidthIndexes()
{
    widthIndexes.clear();
    heldCaret = {};
}

void CodeEditField::XYAtCharPos(int offset, int &x, int &y)
{
    XYAtCharPos(lines()->getLineNumberForOffset(offset, 0), offset, x, y);
}

void CodeEditField::XYAtCharPos(int line, int offset, int &x, int &y)
{
    LineManager *table = lines();
    int r = line;
    if (EnableLineFoldings())
        r = table->getNumberOfVisibleLinesUpToLine(line);
    const int top = (r - ScrollPosition()) * TextHeight();
    auto L = table->getLine(line);
    if (!L)
        return;
    x = int(double(LeftMarginOffset() + LineNumOffset() - ScrollPositionX()) + XposForOffset(std::to_address(L), offset));
    y = top + TextHeight();
}

QPainter &CodeEditField::tmpPicture()
{
    if (!sharedTmpPicture) {
        sharedTmpPicture = std::make_shared<QImage>(2, 2, QImage::Format_RGB16);
        sharedTmpPainter = std::make_shared<QPainter>(sharedTmpPicture.get());
    }
    // Measuring may have left another style on it.
    sharedTmpPainter->setFont(plainTextQFont());
    return *sharedTmpPainter;
}

int CodeEditField::FoldingOffset()
{
    return EnableLineFoldings() ? BlockStartImage().width() + 2 : 0;
}

void CodeEditField::getFieldXY(int &x, int &y)
{
    const QPoint global = mapToGlobal(QPoint(0, 0));
    x = global.x();
    y = global.y();
}
