#pragma once

#include <QPointF>
#include <QSize>

class QDrag;
class QImage;

// Gives a drag the picture of what is dragged, centred on the pointer.
class DragImage
{
public:
    // The picture's top-left corner relative to the pointer: minus half its size,
    // halves kept for odd sizes.
    static QPointF centreOffset(QSize size);
    // A null picture leaves the drag without one.
    static void SetImage(QDrag &drag, const QImage &picture);
};
