#include "editor/text/TextLineGraphics.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPaintEngine>
#include <QTextLayout>
#include <QHash>
#include <QPainter>

#include <vector>

namespace {

struct Glyphs {
    QList<QGlyphRun> runs;
    double ascent = 0;  // of the laid-out line: its baseline below the runs' origin
};

struct FontMeasures {
    QFont font;
    double height = 0;
    QHash<QString, double> advances;
    int glyphDpi = 0;  // the device resolution the glyphs were laid out for
    QHash<QString, Glyphs> glyphs;
};

// One entry per font in use (a family and size in its few styles). Bounded:
// past the limits the remembered widths start again. Event-loop thread only.
constexpr int kMaxFonts = 16;
constexpr qsizetype kMaxTexts = 1 << 16;

FontMeasures &measuresFor(const QFont &font)
{
    // Never destroyed: a QFont must not outlive the font database at exit.
    static auto &fonts = *new std::vector<FontMeasures>;
    static size_t last = 0;
    if (last < fonts.size() && fonts[last].font == font)
        return fonts[last];
    for (size_t i = 0; i < fonts.size(); ++i) {
        if (fonts[i].font == font) {
            last = i;
            return fonts[i];
        }
    }
    if (fonts.size() >= kMaxFonts)
        fonts.clear();
    fonts.push_back({font, QFontMetricsF(font).height(), {}, 0, {}});
    last = fonts.size() - 1;
    return fonts.back();
}

} // namespace

double TextLineGraphics::advance(const QFont &font, const QString &text)
{
    FontMeasures &m = measuresFor(font);
    const auto it = m.advances.constFind(text);
    if (it != m.advances.cend())
        return *it;
    const double width = QFontMetricsF(font).horizontalAdvance(text);
    if (m.advances.size() >= kMaxTexts)
        m.advances.clear();
    m.advances.insert(text, width);
    return width;
}

double TextLineGraphics::height(const QFont &font)
{
    return measuresFor(font).height;
}

int32_t TextLineGraphics::fontSize(const QPainter &g)
{
    const QFont &f = g.font();
    return f.pointSize() > 0 ? f.pointSize() : f.pixelSize();
}

void TextLineGraphics::setStyle(QPainter &g, bool bold, bool italic, bool underline)
{
    QFont f = g.font();
    if (f.bold() == bold && f.italic() == italic && f.underline() == underline)
        return;
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    g.setFont(f);
}

void TextLineGraphics::drawText(QPainter &g, const QPointF &baseline, const QString &text)
{
    QPaintDevice *device = g.device();
    const QPaintEngine *engine = g.paintEngine();
    if (text.isEmpty() || !device || !engine || engine->type() != QPaintEngine::Raster) {
        g.drawText(baseline, text);
        return;
    }
    FontMeasures &m = measuresFor(g.font());
    const int dpi = device->logicalDpiY();
    if (m.glyphDpi != dpi) {
        m.glyphs.clear();
        m.glyphDpi = dpi;
    }
    auto it = m.glyphs.find(text);
    if (it == m.glyphs.end()) {
        if (m.glyphs.size() >= kMaxTexts)
            m.glyphs.clear();
        QTextLayout layout(text, g.font(), device);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        it = m.glyphs.insert(text, {layout.glyphRuns(), line.isValid() ? line.ascent() : 0});
    }
    const QPointF origin(baseline.x(), baseline.y() - it->ascent);
    for (const QGlyphRun &run : std::as_const(it->runs))
        g.drawGlyphRun(origin, run);
}
