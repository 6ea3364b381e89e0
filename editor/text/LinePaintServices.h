#pragma once

#include <QImage>
#include <QRgb>
#include <functional>

// Drawing helpers that line painting borrows from the editor control's globals.
// The control installs its own at start-up (LinePaintServices::instance() = ...);
// the defaults compute the colours the same way and have no fold-trail picture.
struct LinePaintServices {
    // Each of red, green and blue less `amount`, clamped at 0.
    std::function<QRgb(QRgb color, int amount)> DarkerColor;
    // Each of red, green and blue replaced by 255 minus itself.
    std::function<QRgb(QRgb color)> InvertColor;
    // The mark drawn after a folded line.
    std::function<QImage()> BlockFoldedTrailImage;

    static LinePaintServices defaults();
    static LinePaintServices &instance();
};
