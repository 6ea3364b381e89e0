#include "editor/text/TextLineGraphics.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPaintEngine>
#include <QPainter>
#include <QTextLayout>

#include <cmath>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// Texts are hashed with the standard library's string hash: QHash's own
// string hash costs ten times more per lookup on some machines, and a paint
// pass looks up every run of every line it draws.
struct TextHash {
    using is_transparent = void;
    size_t operator()(QStringView text) const
    {
        return std::hash<std::u16string_view> {}(
            std::u16string_view(reinterpret_cast<const char16_t *>(text.data()), size_t(text.size())));
    }
};

struct TextEqual {
    using is_transparent = void;
    bool operator()(QStringView a, QStringView b) const { return a == b; }
};

// What a text needs to be measured and drawn in one font; each part is made
// the first time it is asked for.
struct TextEntry {
    double advance = std::numeric_limits<double>::quiet_NaN();
    bool laidOut = false;
    double ascent = 0; // of the laid-out line: its baseline below the runs' origin
    QList<QGlyphRun> runs;
};

struct FontMeasures {
    QFont font;
    double height = 0;
    int glyphDpi = 0; // the device resolution the glyphs were laid out for
    std::unordered_map<QString, TextEntry, TextHash, TextEqual> texts;
};

// One entry per font in use (a family and size in its few styles). Bounded:
// past the limits the remembered texts start again. Event-loop thread only.
constexpr size_t kMaxFonts = 16;
constexpr size_t kMaxTexts = 1 << 16;

FontMeasures &measuresFor(const QFont &font)
{
    // Never destroyed: a QFont must not outlive the font database at exit.
    static auto &fonts = *new std::vector<FontMeasures>;
    static size_t last = 0;
    if (last < fonts.size() && fonts[last].font == font)
        return fonts[last];
    for (size_t i = 0; i < fonts.size(); ++i) {
        if (fonts[i].font == font) {
            // Keep the copy just seen: a painter hands out the same font
            // object until its font is set again, and comparing a font with a
            // copy of itself is a pointer test rather than a field by field one.
            fonts[i].font = font;
            last = i;
            return fonts[i];
        }
    }
    if (fonts.size() >= kMaxFonts)
        fonts.clear();
    fonts.push_back({font, QFontMetricsF(font).height(), 0, {}});
    last = fonts.size() - 1;
    return fonts.back();
}

TextEntry &entryFor(FontMeasures &m, const QString &text)
{
    auto it = m.texts.find(QStringView(text));
    if (it != m.texts.end())
        return it->second;
    if (m.texts.size() >= kMaxTexts)
        m.texts.clear();
    return m.texts.try_emplace(text).first->second;
}

} // namespace

double TextLineGraphics::advance(const QFont &font, const QString &text)
{
    FontMeasures &m = measuresFor(font);
    TextEntry &entry = entryFor(m, text);
    if (std::isnan(entry.advance))
        entry.advance = QFontMetricsF(font).horizontalAdvance(text);
    return entry.advance;
}

double TextLineGraphics::plainAdvance(const QFont &font)
{
    QFont plain = font;
    plain.setBold(false);
    plain.setItalic(false);
    plain.setUnderline(false);
    return advance(plain, QStringLiteral("x"));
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
    const QFont &current = g.font();
    if (current.bold() == bold && current.italic() == italic && current.underline() == underline)
        return;
    QFont f = current;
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
        for (auto &[key, entry] : m.texts) {
            entry.laidOut = false;
            entry.runs.clear();
        }
        m.glyphDpi = dpi;
    }
    TextEntry &entry = entryFor(m, text);
    if (!entry.laidOut) {
        QTextLayout layout(text, g.font(), device);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        entry.runs = layout.glyphRuns();
        entry.ascent = line.isValid() ? line.ascent() : 0;
        entry.laidOut = true;
    }
    const QPointF origin(baseline.x(), baseline.y() - entry.ascent);
    for (const QGlyphRun &run : std::as_const(entry.runs))
        g.drawGlyphRun(origin, run);
}
