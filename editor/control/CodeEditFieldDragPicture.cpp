// The picture a text drag shows under the pointer: the start of the selection
// in the control's font, at most as wide as the control.
#include "CodeEditField.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

QImage CodeEditField::SelectedTextDragImage()
{
    const QString text = SelText();
    QString label = text.left(200) + QLatin1Char(' ');
    if (text.size() > 200)
        label += QStringLiteral("...");

    const QFont font = tmpPicture().font();
    const QFontMetricsF metrics(font);
    const int pictureWidth
        = std::max(1, int(std::min(metrics.horizontalAdvance(label + QLatin1Char(' ')), double(width()))));
    const QRectF wrapped = metrics.boundingRect(QRectF(0, 0, pictureWidth, 1e6), Qt::TextWrapAnywhere, label);
    const int pictureHeight = std::max(1, int(std::ceil(wrapped.height())));

    QImage picture(pictureWidth, pictureHeight, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(QRectF(0, 0, pictureWidth, pictureHeight), Qt::TextWrapAnywhere, label);
    return picture;
}
