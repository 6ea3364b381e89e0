#include "editor/control/SlidingImage.h"

#include <cstdlib>
#include <cstring>

void SlidingImage::reset(QSize size, QImage::Format format)
{
    block = QImage(size.width(), 2 * size.height(), format);
    view = QImage();
    showFrom(size.height() / 2);
}

void SlidingImage::showFrom(int firstRow)
{
    top = firstRow;
    const int height = block.height() / 2;
    // The view must not share the block's data with a copy, or writing into
    // it would detach it from the block.
    view = QImage(block.bits() + qsizetype(top) * block.bytesPerLine(), block.width(), height, block.bytesPerLine(),
        block.format());
}

bool SlidingImage::slide(int rows)
{
    const int height = view.height();
    if (rows == 0)
        return true;
    if (2 * std::abs(rows) > height)
        return false;
    const int from = top + rows;
    if (from >= 0 && from + height <= block.height()) {
        showFrom(from);
        return true;
    }
    // Back to the middle of the block, every row of the image with it, so
    // that those the move takes out of it stay where the new view's bits say.
    const int middle = height / 2;
    const qsizetype stride = block.bytesPerLine();
    uchar *bits = block.bits();
    std::memmove(bits + qsizetype(middle - rows) * stride, bits + qsizetype(top) * stride, size_t(height) * size_t(stride));
    showFrom(middle);
    return true;
}
