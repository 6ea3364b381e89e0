#pragma once

#include <QRgb>
#include <functional>

// Drawing helpers that line painting borrows from the editor control's globals.
// The control installs its own at start-up (LinePaintServices::instance() = ...);
// the defaults compute the colours the same way.
struct LinePaintServices {
    // Each of red, green and blue less `amount`, clamped at 0.
    std::function<QRgb(QRgb color, int amount)> DarkerColor;
    // Each of red, green and blue replaced by 255 minus itself.
    std::function<QRgb(QRgb color)> InvertColor;

    // The desktop's selection colour in a light form: its palette highlight
    // blended over the base colour, so that coloured text stays readable on it
    // (a saturated highlight swallows blue and teal tokens).
    static QRgb SystemHighlightColor();

    static LinePaintServices defaults();
    static LinePaintServices &instance();
};
