#include "editor/text/LinePaintServices.h"

#include <algorithm>

LinePaintServices LinePaintServices::defaults()
{
    LinePaintServices s;
    s.DarkerColor = [](QRgb c, int amount) {
        auto ch = [amount](int v) { return std::max(v - amount, 0); };
        return QRgb((ch(qRed(c)) << 16) | (ch(qGreen(c)) << 8) | ch(qBlue(c)));
    };
    s.InvertColor = [](QRgb c) {
        return QRgb(((255 - qRed(c)) << 16) | ((255 - qGreen(c)) << 8) | (255 - qBlue(c)));
    };
    s.BlockFoldedTrailImage = [] { return QImage(); };
    return s;
}

LinePaintServices &LinePaintServices::instance()
{
    static LinePaintServices services = defaults();
    return services;
}
