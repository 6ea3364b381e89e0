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

#include <set>

QImage &CodeEditField::prepareGutter()
{
    const int gutterWidth = LineNumOffset();
    if (Gutter.isNull() || Gutter.height() != mBackBuffer.height() || Gutter.width() != gutterWidth) {
        Gutter = QImage(std::max(gutterWidth, 1), mBackBuffer.height(), QImage::Format_ARGB32_Premultiplied);
        Gutter.fill(GutterBackgroundColor());
        // A new picture keeps nothing of the old one: its background and every
        // cell are painted again by this pass.
        fullRefresh = true;
    }
    if (fullRefresh || ScrollPosition() != lastDrawnTopLine) {
        const int f = FoldingOffset();
        QPainter gg(&Gutter);
        gg.fillRect(QRect(gutterWidth - f, 0, f, Gutter.height()),
                    EditFieldGlobals::LighterColor(GutterBackgroundColor(), 10));
        gg.fillRect(QRect(0, 0, Gutter.width() - f, Gutter.height()), GutterBackgroundColor());
        gg.setPen(GutterSeparationLineColor());
        gg.drawLine(gutterWidth - 1, 0, gutterWidth - 1, Gutter.height());
        lastDrawnTopLine = ScrollPosition();
    }
    return Gutter;
}

void CodeEditField::paintGutterCell(QPainter &gg, int e, TextLine *line, const RowGeometry &row)
{
    const int gutterWidth = LineNumOffset();
    const int f = FoldingOffset();
    const double y = row.y;
    const int rowTop = row.rowTop;

    if (EnableLineFoldings())
        gg.fillRect(QRect(gutterWidth - f, rowTop, f - 1, row.rowHeight),
                    EditFieldGlobals::LighterColor(GutterBackgroundColor(), 10));

    QFont font = lineNumbersQFont();
    const bool caretLine = e == CaretLine();
    font.setBold(caretLine);
    gg.setFont(font);
    gg.fillRect(QRect(0, rowTop, gutterWidth - 1 - f, row.rowHeight),
                caretLine ? EditFieldGlobals::DarkerColor(GutterBackgroundColor(), 20)
                          : GutterBackgroundColor());

    if (DisplayDirtyLines() && line->isDirty)
        gg.fillRect(QRect(gutterWidth - 4, rowTop, 3, row.rowHeight), DirtyLinesColor());

    if (BookmarkTable().count(e)) {
        QImage icon = raise(onUseBookmarkIconForLine, e);
        if (icon.isNull())
            icon = BookmarkImage();
        if (!icon.isNull())
            gg.drawImage(QPointF(0, std::floor((y - row.fontHeight) + (row.fontHeight - icon.height()) / 2.0)), icon);
    }

    if (line->icon && !line->icon->isNull()) {
        const QImage &icon = *line->icon;
        gg.drawImage(QPointF(Gutter.width() - icon.width() - 2 - f,
                             std::floor((y - row.fontHeight) + (row.fontHeight - icon.height()) / 2.0)),
                     icon);
    } else {
        const QFontMetricsF metrics(font);
        const QString number = QString::number(e + 1);
        gg.setPen(LineNumbersColor());
        gg.drawText(QPointF(int(gutterWidth - 2 - metrics.horizontalAdvance(number) - f),
                            int(y - (row.rowHeight - metrics.ascent()) / 2)),
                    number);
    }

    if (EnableLineFoldings()) {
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
}
