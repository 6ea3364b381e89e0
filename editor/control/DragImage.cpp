#include "editor/control/DragImage.h"

#include <QDrag>
#include <QImage>
#include <QPixmap>

QPointF DragImage::centreOffset(QSize size)
{
    return QPointF(-size.width() / 2.0, -size.height() / 2.0);
}

void DragImage::SetImage(QDrag &drag, const QImage &picture)
{
    if (picture.isNull())
        return;
    drag.setPixmap(QPixmap::fromImage(picture));
    // The hot spot is the pointer's place inside the picture: the negated offset,
    // rounded down to whole pixels.
    const QPointF offset = centreOffset(picture.size());
    drag.setHotSpot(QPoint(int(-offset.x()), int(-offset.y())));
}
