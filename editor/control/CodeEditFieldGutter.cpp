// The gutter: a persistent picture LineNumOffset wide at the control's left
// edge with line numbers, the caret line's shade, changed-line bars, bookmarks,
// line icons and fold markers. With f = FoldingOffset:
//   numbers   x from 0 to LineNumOffset - 2 - f
//   fold column x from LineNumOffset - f to LineNumOffset - 2
//   separation line at x = LineNumOffset - 1
#include "CodeEditField.h"

#include "editor/control/EditFieldGlobals.h"
#include "editor/text/TextLine.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>
#include <set>

QImage &CodeEditField::prepareGutter()
{
    GutterStyle &style = gutterStyle;
    style.width = LineNumOffset();
    style.foldColumn = FoldingOffset();
    style.background = GutterBackgroundColor();
    style.caretBackground = EditFieldGlobals::DarkerColor(style.background, 20);
    style.foldBackground = EditFieldGlobals::LighterColor(style.background, 10);
    // Numbers are drawn digit by digit from pre-shaped texts: shaping each
    // number anew would cost more than the rest of the cell. They are made
    // again only when the line-number font changed.
    const QFont numbers = lineNumbersQFont();
    QFont plain = numbers;
    plain.setBold(false);
    const bool prepared = plain == style.font[0] && style.ascent[0] > 0;
    for (int bold = 0; bold < 2 && !prepared; ++bold) {
        QFont font = numbers;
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

    const int gutterWidth = style.width;
    if (Gutter.isNull() || Gutter.height() != mBackBuffer.height() || Gutter.width() != gutterWidth) {
        Gutter = QImage(std::max(gutterWidth, 1), mBackBuffer.height(), QImage::Format_RGB32);
        Gutter.fill(style.background);
        // A new picture keeps nothing of the old one: its background and every
        // cell are painted again by this pass.
        fullRefresh = true;
    }
    // Cells that scrolled keep their pixels (the pass moves them): only a full
    // refresh starts from an empty picture.
    style.cleared = fullRefresh;
    if (style.cleared) {
        QPainter gg(&Gutter);
        clearGutterArea(gg, 0, Gutter.height());
        lastDrawnTopLine = ScrollPosition();
    }
    return Gutter;
}

void CodeEditField::paintGutterCell(QPainter &gg, int e, TextLine *line, const RowGeometry &row)
{
    const GutterStyle &style = gutterStyle;
    const int gutterWidth = style.width;
    const int f = style.foldColumn;
    const double y = row.y;
    const int rowTop = row.rowTop;

    // A picture cleared by this pass already holds the plain cell backgrounds.
    const int bold = e == CaretLine() ? 1 : 0;
    if (!style.cleared || bold)
        gg.fillRect(
            QRect(0, rowTop, gutterWidth - 1 - f, row.rowHeight), bold ? style.caretBackground : style.background);
    // Without a fold column the dirty mark lies under the number's end.
    if (!EnableLineFoldings() && DisplayDirtyLines() && line->isDirty)
        gg.fillRect(QRect(gutterWidth - 4, rowTop, 3, row.rowHeight), DirtyLinesColor());

    if (BookmarkTable().count(e)) {
        QImage icon = raise(onUseBookmarkIconForLine, e);
        if (icon.isNull())
            icon = BookmarkImage();
        if (!icon.isNull())
            gg.drawImage(QPointF(0, std::floor((y - row.fontHeight) + (row.fontHeight - icon.height()) / 2.0)), icon);
    }

    if (line->icon() && !line->icon()->isNull()) {
        const QImage &icon = *line->icon();
        gg.drawImage(QPointF(Gutter.width() - icon.width() - 2 - f,
                         std::floor((y - row.fontHeight) + (row.fontHeight - icon.height()) / 2.0)),
            icon);
    } else {
        // Right-aligned to end at LineNumOffset - 2 - f, centred on the ascent.
        char digits[12];
        int count = 0;
        for (unsigned n = unsigned(e) + 1; n > 0 && count < 12; n /= 10)
            digits[count++] = char(n % 10);
        double textWidth = 0;
        for (int i = 0; i < count; ++i)
            textWidth += style.digitAdvance[bold][int(digits[i])];
        double x = int(gutterWidth - 2 - textWidth - f);
        const double baseline = int(y - (row.rowHeight - style.ascent[bold]) / 2);
        gg.setPen(LineNumbersColor());
        gg.setFont(style.font[bold]);
        for (int i = count - 1; i >= 0; --i) {
            const int d = int(digits[i]);
            gg.drawStaticText(QPointF(x, baseline - style.ascent[bold]), style.digits[bold][d]);
            x += style.digitAdvance[bold][d];
        }
    }
    paintGutterFold(gg, line, row);
}

void CodeEditField::paintGutterFold(QPainter &gg, TextLine *line, const RowGeometry &row)
{
    const GutterStyle &style = gutterStyle;
    const int gutterWidth = style.width;
    const int f = style.foldColumn;
    const double y = row.y;
    const int rowTop = row.rowTop;
    if (!EnableLineFoldings())
        return;
    if (!style.cleared)
        gg.fillRect(QRect(gutterWidth - f, rowTop, f - 1, row.rowHeight), style.foldBackground);
    if (DisplayDirtyLines() && line->isDirty)
        gg.fillRect(QRect(gutterWidth - 4, rowTop, 3, row.rowHeight), DirtyLinesColor());
    const QImage *marker = nullptr;
    if (line->isBlockStart)
        marker = line->folded ? &BlockFoldedImage() : &BlockStartImage();
    else if (line->isBlockEnd)
        marker = &BlockEndImage();
    if (marker && !marker->isNull())
        gg.drawImage(QPointF(gutterWidth - marker->width() - 1,
                         int((y - row.rowHeight) + (row.rowHeight - marker->height()) / 2.0 + 1)),
            *marker);
}
