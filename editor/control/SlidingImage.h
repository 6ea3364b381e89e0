#pragma once

#include <QImage>
#include <QSize>

// An image whose pixel rows move up or down without being copied: it is a
// view over a block twice as tall, and moving its rows moves the view. Only
// when the view would leave the block are its rows copied, once, back to the
// block's middle, so that a run of one-row moves (a Return at the bottom of
// the screen, again and again) copies one image's worth of rows every half
// block, not one per move.
//
// Invariant: image() is width x height, over rows [top, top + height) of the
// block; the block holds 2 x height rows of the same width and format.
class SlidingImage
{
public:
    // A new image of `size`, its pixels undefined.
    void reset(QSize size, QImage::Format format);
    QImage &image() { return view; }
    const QImage &image() const { return view; }
    // Row y of the image now shows what row y + rows showed (rows below 0:
    // what row y - |rows| showed); rows that come from outside the image are
    // undefined. Every row of the image before the move stays addressable
    // through the new image's bits, at y - rows, until the next move. False,
    // moving nothing, for a move by more than half the image's height.
    bool slide(int rows);

private:
    void showFrom(int firstRow);

    QImage block;
    QImage view;
    int top = 0;
};
