// The transient drawings of a pass, drawn onto the target after the back
// buffer was copied: they last until the next pass copies the buffer again,
// which is what makes the caret blink and the bracket flash vanish. Each has
// its rectangle, so that a pass the control asks for repaints where they were
// and where they go, and no more.
#include "CodeEditField.h"

#include "editor/control/CaretBlinker.h"
#include "editor/text/LineManager.h"
#include "editor/text/TextLine.h"

#include <QPainter>
#include <QPainterPath>

QRect CodeEditField::caretRect(int pos)
{
    // A composition shows a caret of its own.
    if (!(hasFocus || DragSource) || !preeditString.isEmpty())
        return QRect();
    // No caret beside a selection, except while this control's text is dragged.
    if (SelLength() >= 1 && !DragTextSelection)
        return QRect();
    int x = 0;
    int y = 0;
    if (CaretPos() == pos)
        XYAtCharPos(CaretLine(), pos, x, y);
    else
        XYAtCharPos(pos, x, y);
    if (x < 0 || y < 0)
        return QRect();
    const int penWidth = ThickInsertionPoint() ? 2 : 1;
    // One pixel left of the character, over its row less the top pixel; a
    // 2-pixel caret covers the columns x - 2 and x - 1. At the end of a line
    // no character follows: the caret stands right of the boundary there, off
    // the last glyph.
    const int line = CaretPos() == pos ? CaretLine() : LineNumAtCharPos(pos);
    const TextLine *l = lines()->getLine(line);
    const bool atLineEnd
        = l && pos == l->offset() + l->length() - l->delimiterLength && l->length() > l->delimiterLength;
    const int left = atLineEnd ? x : x - penWidth;
    return QRect(left, y - TextHeight() + 1, penWidth, TextHeight() - 1);
}

void CodeEditField::PaintCaret(int pos, QPainter &g)
{
    if (!(hasFocus || DragSource) || !preeditString.isEmpty())
        return;
    if (SelLength() >= 1 && !DragTextSelection)
        return;
    // Each pass shows the caret or not, in turn; one that keeps the phase
    // shows what the last pass showed.
    const bool on = caretPhaseKept ? !CaretState : CaretState;
    if (!caretPhaseKept)
        CaretState = !on;
    if (!on)
        return;
    if (const QRect r = caretRect(pos); !r.isEmpty())
        g.fillRect(r, CaretColor());
}

void CodeEditField::enableBlinker(bool on)
{
    if (!caretBlinker)
        return;
    if (on && !ReadOnly()) {
        caretBlinker->start(CaretBlinker::kPeriodMs);
        CaretState = true;
    } else {
        caretBlinker->stop();
        CaretState = false;
    }
}

QRectF CodeEditField::highlightedBlockEllipse()
{
    const QFontMetricsF metrics(textQFont());
    const double textHeight = metrics.height();
    const double d = textHeight + 4;
    return QRectF(
        blockBeginPosX - 2 - metrics.horizontalAdvance(QLatin1Char('(')) / 2, blockBeginPosY - textHeight - 1, d, d);
}

QRect CodeEditField::highlightedBlockRect()
{
    if (!HighlightMatchingBrackets || blockBeginPosX < 0)
        return QRect();
    // The pen is 2 pixels wide, antialiased: a pixel more on every side.
    return highlightedBlockEllipse().toAlignedRect().adjusted(-3, -3, 3, 3);
}

void CodeEditField::PaintHighlightedBlock(QPainter &g)
{
    if (!HighlightMatchingBrackets)
        return;
    g.save();
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(0x44, 0x44, 0xFF), 2));
    g.setBrush(Qt::NoBrush);
    g.drawEllipse(highlightedBlockEllipse());
    g.restore();
}

QRect CodeEditField::rightMarginRect()
{
    if (!DisplayRightMarginMarker() || RightMarginAtPixel() <= 0)
        return QRect();
    const int x = RightMarginAtPixel() - ScrollPositionX() + LeftMarginOffset() + LineNumOffset();
    return QRect(x, 0, 1, std::max(height(), 1));
}

void CodeEditField::paintRightMargin(QPainter &g)
{
    if (const QRect r = rightMarginRect(); !r.isEmpty())
        g.drawImage(QRect(r.x(), 0, 1, g.device()->height()), RightMarginLineImage(), QRect(0, 0, 1, 1));
}

void CodeEditField::paintBlockHover(QPainter &g)
{
    const QVariantMap &block = *MouseOverBlock;
    const int X = block.value(QStringLiteral("x")).toInt();
    const int Y = block.value(QStringLiteral("y")).toInt();
    const int W = block.value(QStringLiteral("w")).toInt();
    const int H = block.value(QStringLiteral("h")).toInt();

    // The mask convention: black opaque, white transparent. The veil is black
    // under a mask of 0xAA (about one third), clear inside the block, and a
    // darker 0x88 rim round it.
    QImage pic(std::max(width() - LineNumOffset(), 1), std::max(height(), 1), QImage::Format_ARGB32_Premultiplied);
    pic.fill(QColor(0, 0, 0, 255 - 0xAA));
    {
        QPainter p(&pic);
        p.setRenderHint(QPainter::Antialiasing);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 0));
        p.drawRoundedRect(QRectF(X + 1, Y + 1, W - 2, H - 2), 5, 5);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(0, 0, 0, 255 - 0x88), 2));
        p.drawRoundedRect(QRectF(X, Y, W, H), 5, 5);
    }
    g.drawImage(LineNumOffset(), 0, pic);
}
