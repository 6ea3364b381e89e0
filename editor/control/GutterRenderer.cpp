// Gutter cells as a paint pass draws them. Row geometry: y is the bottom
// reference of the row; pictures and numbers are centred in it.
#include "editor/control/GutterRenderer.h"

#include "editor/control/EditFieldGlobals.h"
#include "editor/text/LineManager.h"
#include "editor/text/TextLine.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

// Must run before any cell is painted. The view is copied, but its bookmarks, icon callback and
// line manager are held as pointers and must outlive the pass.
void GutterRenderer::beginPass(const View &passView, bool cleared)
{
    view = passView;
    style.caretBackground = EditFieldGlobals::DarkerColor(view.background, 20);
    style.foldBackground = EditFieldGlobals::LighterColor(view.background, 10);
    style.cleared = cleared;
    // Numbers are drawn digit by digit from pre-shaped texts: shaping each
    // number anew would cost more than the rest of the cell.
    QFont plain = view.font;
    plain.setBold(false);
    // Bold is stripped because font[0] is stored without it. The ascent test catches the first
    // pass, when a default font could compare equal although no digit has been shaped yet.
    if (plain == style.font[0] && style.ascent[0] > 0)
        return;
    for (int bold = 0; bold < 2; ++bold) {
        QFont font = view.font;
        font.setBold(bold == 1);
        style.font[bold] = font;
        const QFontMetricsF metrics(font);
        style.ascent[bold] = metrics.ascent();
        for (int d = 0; d < 10; ++d) {
            const QString digit(QChar(u'0' + d));
            style.digitAdvance[bold][d] = metrics.horizontalAdvance(digit);
            style.digits[bold][d] = QStaticText(digit);
            style.digits[bold][d].setTextFormat(Qt::PlainText);
            style.digits[bold][d].prepare(QTransform(), font);
        }
    }
}

void GutterRenderer::clearArea(QPainter &g, int top, int height) const
{
    const int f = view.foldColumn;
    g.fillRect(QRect(view.width - f, top, f, height), style.foldBackground);
    g.fillRect(QRect(0, top, view.width - f, height), view.background);
    g.setPen(view.separation);
    g.drawLine(view.width - 1, top, view.width - 1, top + height);
}

void GutterRenderer::paintCell(QPainter &g, int e, const TextLine &line, const RowGeometry &row) const
{
    const int gutterWidth = view.width;
    const int f = view.foldColumn;
    const double y = row.y;
    const int rowTop = row.rowTop;

    // A picture cleared by this pass already holds the plain cell backgrounds.
    const int bold = e == view.caretLine ? 1 : 0;
    // The caret line is filled even on a cleared picture, since its shade differs from the plain
    // background.
    if (!style.cleared || bold)
        g.fillRect(
            QRect(0, rowTop, gutterWidth - 1 - f, row.rowHeight), bold ? style.caretBackground : view.background);
    // Without a fold column the dirty mark lies under the number's end.
    if (!view.foldings && view.dirtyLines && line.isDirty)
        g.fillRect(QRect(gutterWidth - 4, rowTop, 3, row.rowHeight), view.dirty);

    if (view.bookmarks && view.bookmarks->count(e)) {
        // Both the pointer and the function it points to may be empty. The host's picture is tried
        // first, the standard one only when that gives none.
        QImage icon = view.bookmarkIcon && *view.bookmarkIcon ? (*view.bookmarkIcon)(e) : QImage();
        if (icon.isNull() && view.bookmarkPicture)
            icon = view.bookmarkPicture();
        // Rounded down to a whole pixel: with y and the font height both 16, an 11 pixel icon
        // lands at 2 rather than 2.5.
        if (!icon.isNull())
            g.drawImage(QPointF(0, std::floor((y - row.fontHeight) + (row.fontHeight - icon.height()) / 2.0)), icon);
    }

    // A line icon takes the place of the number.
    if (line.icon() && !line.icon()->isNull()) {
        const QImage &icon = *line.icon();
        g.drawImage(QPointF(gutterWidth - icon.width() - 2 - f,
                        std::floor((y - row.fontHeight) + (row.fontHeight - icon.height()) / 2.0)),
            icon);
    } else {
        // Right-aligned to end at width - 2 - f, centred on the ascent.
        char digits[12];
        int count = 0;
        // Lines count from 0 but are numbered from 1. Digits come out lowest first, so e = 41
        // stores 2, 4 and the drawing loop runs backwards to show 42.
        for (unsigned n = unsigned(e) + 1; n > 0 && count < 12; n /= 10)
            digits[count++] = char(n % 10);
        double textWidth = 0;
        for (int i = 0; i < count; ++i)
            textWidth += style.digitAdvance[bold][int(digits[i])];
        // Example: width 50, f = 12 and two digits 7 wide start at x = 22 and end at 36.
        double x = int(gutterWidth - 2 - textWidth - f);
        const double baseline = int(y - (row.rowHeight - style.ascent[bold]) / 2);
        g.setPen(view.numbers);
        g.setFont(style.font[bold]);
        for (int i = count - 1; i >= 0; --i) {
            const int d = int(digits[i]);
            // drawStaticText takes the top-left corner, not the baseline, so the ascent is
            // subtracted again.
            g.drawStaticText(QPointF(x, baseline - style.ascent[bold]), style.digits[bold][d]);
            x += style.digitAdvance[bold][d];
        }
    }
    paintFold(g, e, line, row);
}

// Touches only the fold column, so it can run alone without disturbing the number. The order is
// background, dirty mark, then marker, each drawn over the one before.
void GutterRenderer::paintFold(QPainter &g, int e, const TextLine &line, const RowGeometry &row) const
{
    const int gutterWidth = view.width;
    const int f = view.foldColumn;
    if (!view.foldings)
        return;
    // One pixel short of the column's width, which leaves the separation line standing.
    if (!style.cleared)
        g.fillRect(QRect(gutterWidth - f, row.rowTop, f - 1, row.rowHeight), style.foldBackground);
    if (view.dirtyLines && line.isDirty)
        g.fillRect(QRect(gutterWidth - 4, row.rowTop, 3, row.rowHeight), view.dirty);
    const bool folded = view.lines && view.lines->lineIsFolded(e);
    // A line that both starts and ends a block gets the start marker. Without a line manager no
    // line counts as folded.
    const Picture picture = line.isBlockStart ? (folded ? view.blockFolded : view.blockStart)
                            : line.isBlockEnd ? view.blockEnd
                                              : nullptr;
    const QImage *marker = picture ? &picture() : nullptr;
    // The marker ends just before the separation line: 9 pixels wide in a width of 50, it covers x
    // 40-48.
    if (marker && !marker->isNull())
        g.drawImage(QPointF(gutterWidth - marker->width() - 1,
                        int((row.y - row.rowHeight) + (row.rowHeight - marker->height()) / 2.0 + 1)),
            *marker);
}
