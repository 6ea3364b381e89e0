/*
 * Supplies the colours for line painting: a light selection colour mixed from the desktop palette,
 * and default darken and invert functions in one shared set.
 */
#include "editor/text/LinePaintServices.h"

#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <cmath>

QRgb LinePaintServices::SystemHighlightColor()
{
    // The share of the highlight in the blend: light enough for dark blue text.
    constexpr double kHighlightShare = 0.35;
    const QPalette palette = QGuiApplication::palette();
    const QColor highlight = palette.color(QPalette::Active, QPalette::Highlight);
    const QColor base = palette.color(QPalette::Active, QPalette::Base);
    // With highlight 0 and base 255, a channel gives 255 - 89.25 = 165.75, rounded to 166.
    const auto mix = [](int h, int b) { return int(std::lround(b + (h - b) * kHighlightShare)); };
    // qRgb sets alpha to 255; the mask clears it, leaving 0x00RRGGBB as the default functions
    // below do.
    return qRgb(mix(highlight.red(), base.red()), mix(highlight.green(), base.green()),
               mix(highlight.blue(), base.blue()))
           & 0xFFFFFFu;
}

LinePaintServices LinePaintServices::defaults()
{
    LinePaintServices s;
    s.DarkerColor = [](QRgb c, int amount) {
        auto ch = [amount](int v) { return std::max(v - amount, 0); };
        return QRgb((ch(qRed(c)) << 16) | (ch(qGreen(c)) << 8) | ch(qBlue(c)));
    };
    s.InvertColor = [](QRgb c) { return QRgb(((255 - qRed(c)) << 16) | ((255 - qGreen(c)) << 8) | (255 - qBlue(c))); };
    return s;
}

LinePaintServices &LinePaintServices::instance()
{
    // Built on the first call; assigning through the returned reference changes what later callers
    // get.
    static LinePaintServices services = defaults();
    return services;
}
