/*
 * Paints single lines into a small off-screen image, then checks the pixels and the width that
 * painting leaves in the line. The fixture owns the image, the painter and the text buffer; a test
 * builds a line over the whole buffer, may give it runs through a small highlight definition, and
 * paints it. Expected values come from the painter's current font: widths are measured with it,
 * and some tests draw the same text directly and compare whole images. The image keeps its pixels
 * between paints, so a test that looks for the absence of a colour clears it first.
 */
#include "editor/text/GapBuffer.h"
#include "editor/text/LinePaintServices.h"
#include "editor/text/TextLine.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// Has no alpha bits, because at() masks them off before the comparison.
constexpr QRgb white = 0xFFFFFF;

// One placeholder "<#label#>" over the whole line, its label in `labelColor`.
struct PlaceholderDefinition : HighlightDefinitionInterface {
    QRgb labelColor = 0x102030;
    HighlightContext *highlight(const QString &text, LineRuns::Builder &runs, HighlightContext *) override
    {
        // The last character of the text counts as the line end. For "<#abcd#>" and one end
        // character n is 8, so the label starts at 2 and is n - 4 = 4 long.
        const int32_t n = int32_t(text.size()) - 1;
        runs.addPlaceholder(std::make_shared<TextPlaceholder>(0, n, 2, n - 4, labelColor, 0, false, false, false));
        runs.addRun(n, 1, TextSegment::EndOfLine, 0, 0, false, false, false);
        return nullptr;
    }
    int isBlockStart(const QString &) override { return 0; }
    bool isBlockEnd(const QString &) override { return false; }
    std::shared_ptr<LineSymbolTable> ScanSymbols(const QString &) override { return nullptr; }
};

// Hands back the given segments as a definition's runs, in their own styles.
struct ReplayDefinition : HighlightDefinitionInterface {
    // Shared with whoever handed them in, so a style changed through these pointers before
    // highlighting shows up in the runs.
    std::vector<std::shared_ptr<TextSegment>> segments;
    HighlightContext *highlight(const QString &text, LineRuns::Builder &runs, HighlightContext *) override
    {
        for (const auto &s : segments)
            runs.addRun(s->offset(), s->length(), s->Type, s->getTextColor(), s->getBackgroundColor(), s->bold,
                s->italic, s->underline);
        runs.addRun(int32_t(text.size()) - 1, 1, TextSegment::EndOfLine, 0, 0, false, false, false);
        return nullptr;
    }
    int isBlockStart(const QString &) override { return 0; }
    bool isBlockEnd(const QString &) override { return false; }
    std::shared_ptr<LineSymbolTable> ScanSymbols(const QString &) override { return nullptr; }
};

struct LinePaint : ::testing::Test {
    // Declared before the painter so that it is destroyed after it; the painter is still active on
    // the image when the fixture goes away.
    QImage image {300, 40, QImage::Format_RGB32};
    QPainter g;
    GapBuffer buffer;
    // A copy taken before the test body runs. TearDown puts it back, so changes to the shared
    // services do not leak into the next test.
    LinePaintServices saved = LinePaintServices::instance();
    const double baseline = 25;

    void SetUp() override
    {
        image.fill(white);
        g.begin(&image);
        // Without smoothing, glyph pixels have exactly the pen colour, which hasColour needs since
        // it compares for equality.
        g.setRenderHint(QPainter::TextAntialiasing, false);
        g.setRenderHint(QPainter::Antialiasing, false);
        QFont f(QStringLiteral("DejaVu Sans Mono"));
        f.setPixelSize(12);
        f.setStyleStrategy(QFont::NoAntialias);
        g.setFont(f);
    }
    void TearDown() override { LinePaintServices::instance() = saved; }

    // Replaces the buffer's text, so a line made by an earlier call no longer matches it. The
    // length includes the line end: "ab\n" with delimiter 1 gives a line of length 3.
    TextLine line(const QString &text, int32_t delimiter = 0)
    {
        buffer.setText(text);
        return TextLine(0, buffer.Length(), delimiter, 4);
    }
    // Measures with the font set at the time of the call, so results change after g.setFont.
    double w(const QString &s) { return QFontMetricsF(g.font()).horizontalAdvance(s); }
    QRgb at(int x, int y) const { return image.pixel(x, y) & 0xFFFFFFu; }
    // Columns [from, to) hold a pixel of this colour (or, with any=true, of any colour but white).
    bool hasColour(int from, int to, QRgb colour, bool any = false) const
    {
        // Clamped to the image, as a caller's range may run past its edges and at() must not be
        // asked for such columns.
        for (int x = std::max(from, 0); x < std::min(to, image.width()); ++x)
            for (int y = 0; y < image.height(); ++y)
                if (any ? at(x, y) != white : at(x, y) == colour)
                    return true;
        return false;
    }
    QRgb glyphColour() const
    {
        return LinePaintServices::instance().DarkerColor(LinePaintServices::SystemHighlightColor(), 50);
    }
};

TEST_F(LinePaint, ATabMovesTheWordAndShowsAsAnArrowOnlyWithInvisibles)
{
    TextLine l = line(QStringLiteral("\tab"));
    l.Paint(buffer, g, 0, baseline, 0x000000, false, 0, 0, true);
    // A tab in the first column is expected to take four blanks' width. Truncating keeps the pixel
    // column where the word may begin out of the range that must stay white.
    const int tabEnd = int(w(QStringLiteral("    ")));
    EXPECT_FALSE(hasColour(0, tabEnd, 0, true));
    EXPECT_TRUE(hasColour(tabEnd, tabEnd + int(w(QStringLiteral("ab"))) + 1, 0x000000));
    EXPECT_DOUBLE_EQ(l.width, w(QStringLiteral("    ")) + w(QStringLiteral("ab")));

    image.fill(white);
    l.Paint(buffer, g, 0, baseline, 0x000000, true, 0, 0, true);
    EXPECT_TRUE(hasColour(0, tabEnd, glyphColour()));
}

TEST_F(LinePaint, TheLineEndIsAPilcrowOnlyWithInvisibles)
{
    TextLine l = line(QStringLiteral("ab\n"), 1);
    l.Paint(buffer, g, 0, baseline, 0x000000, false, 0, 0, true);
    EXPECT_DOUBLE_EQ(l.width, w(QStringLiteral("ab")));
    l.Paint(buffer, g, 0, baseline, 0x000000, true, 0, 0, true);
    EXPECT_DOUBLE_EQ(l.width, w(QStringLiteral("ab")) + w(QStringLiteral("\u00B6")));
    EXPECT_TRUE(hasColour(int(w(QStringLiteral("ab"))), 300, glyphColour()));
    EXPECT_TRUE(l.showsInvisible());
}

TEST_F(LinePaint, APlaceholderIsABoxThatDarkensOnlyWhenWhollySelected)
{
    PlaceholderDefinition def;
    TextLine l = line(QStringLiteral("<#abcd#>"));
    // Must come before painting, as the placeholder exists only in the runs this definition adds.
    l.Highlight(&def, buffer, nullptr, 0);
    const QFontMetricsF fm(g.font());
    // Half a line height below the top of the text. At x = 3 this point lies in the blank margin
    // left of the label, so it reads the box colour and not a glyph.
    const int boxY = int(baseline - fm.ascent() + fm.height() / 2);
    const LinePaintServices &s = LinePaintServices::instance();

    l.Paint(buffer, g, 0, baseline, 0, false, 0, 3, true); // selection covers part of it
    EXPECT_EQ(at(3, boxY), QRgb(TextPlaceholder::kDefaultBackground));
    // The markers "<#" and "#>" each take the width of two blanks.
    EXPECT_DOUBLE_EQ(l.width, w(QStringLiteral("  abcd  ")));
    EXPECT_TRUE(hasColour(0, 300, def.labelColor));

    image.fill(white);
    // The selection from 0 to 8 covers all eight characters.
    l.Paint(buffer, g, 0, baseline, 0, false, 0, 8, true);
    EXPECT_EQ(at(3, boxY), s.DarkerColor(TextPlaceholder::kDefaultBackground, 50));
    EXPECT_TRUE(hasColour(0, 300, s.InvertColor(def.labelColor)));
    EXPECT_FALSE(hasColour(0, 300, def.labelColor));
}

TEST_F(LinePaint, LeadingWhitespaceCanBeLeftOut)
{
    TextLine l = line(QStringLiteral("    {"));
    // The last argument leaves the four blanks out: they add no width and show no marks even with
    // invisibles on, so the brace starts right at x = 40.
    l.Paint(buffer, g, 40, baseline, 0x000000, true, 0, 0, false);
    EXPECT_FALSE(hasColour(0, 40, 0, true));
    EXPECT_TRUE(hasColour(40, 40 + int(w(QStringLiteral("{"))) + 1, 0x000000));
    EXPECT_DOUBLE_EQ(l.width, w(QStringLiteral("{")));
}

// Painted glyphs are shaped once and reused; whatever the line shows must still
// be what drawing its text afresh shows, after an edit of the same length, a new
// font, a new colour or a new style.
TEST_F(LinePaint, ReusedGlyphsFollowEditsFontsColoursAndStyles)
{
    const double x = 5;
    TextLine l = line(QStringLiteral("ABCD"));
    LineOverlay overlay;
    const auto paint = [&](QRgb colour) {
        g.fillRect(image.rect(), Qt::white);
        l.Paint(buffer, g, x, baseline, colour, false, 0, 0, true, nullptr, overlay);
        // A deep copy, so that later paints into the same image cannot change a result kept for
        // comparison.
        return image.copy();
    };
    // The same text drawn directly, with the painter's current font.
    const auto fresh = [&](const QString &text, QRgb colour, bool styled) {
        QImage out(image.size(), QImage::Format_RGB32);
        out.fill(white);
        QPainter p(&out);
        // Whole images are compared, so both painters need the same hints.
        p.setRenderHints(g.renderHints());
        QFont f = g.font();
        f.setItalic(styled);
        f.setUnderline(styled);
        p.setFont(f);
        p.setPen(QColor::fromRgb(colour | 0xFF000000u));
        p.drawText(QPointF(std::trunc(x), std::trunc(baseline)), text);
        return out;
    };

    const QImage first = paint(0x000000);
    EXPECT_EQ(first, fresh(QStringLiteral("ABCD"), 0x000000, false));

    // Same length and offsets as before, so glyphs matched by position alone would still show the
    // old text.
    buffer.setText(QStringLiteral("WXYZ"));
    l.ParseLine(buffer, 0x000000);
    const QImage edited = paint(0x000000);
    // Guards against both comparisons passing on an unchanged picture.
    EXPECT_NE(edited, first);
    EXPECT_EQ(edited, fresh(QStringLiteral("WXYZ"), 0x000000, false));

    QFont bigger = g.font();
    bigger.setPixelSize(18);
    g.setFont(bigger);
    EXPECT_EQ(paint(0x000000), fresh(QStringLiteral("WXYZ"), 0x000000, false));

    const QImage red = paint(0xC00000);
    EXPECT_TRUE(hasColour(0, image.width(), 0xC00000));
    EXPECT_EQ(red, fresh(QStringLiteral("WXYZ"), 0xC00000, false));

    // The paint lambda holds the overlay by reference, so these changes reach the next call.
    overlay.italic = true;
    overlay.underline = true;
    EXPECT_EQ(paint(0xC00000), fresh(QStringLiteral("WXYZ"), 0xC00000, true));
}

TEST_F(LinePaint, PrintingWrapsOrCutsOverWideWords)
{
    TextLine l = line(QStringLiteral("abcdefghij"));
    // Rounded up to a whole pixel, so four letters fit and a fifth does not.
    const int32_t row = int32_t(w(QStringLiteral("abcd"))) + 1;
    EXPECT_EQ(l.PrinterPaint(buffer, g, 0, baseline, row, 0, false, false), 1);
    EXPECT_DOUBLE_EQ(l.width, w(QStringLiteral("abcd"))); // the rest is dropped
    // Ten letters at four to a row make rows of 4, 4 and 2. The width then covers the whole text,
    // not one row.
    EXPECT_EQ(l.PrinterPaint(buffer, g, 0, baseline, row, 0, false, true), 3);
    EXPECT_DOUBLE_EQ(l.width, w(QStringLiteral("abcdefghij")));
    ASSERT_EQ(l.segments().size(), 1u); // the line's own segments are left whole
    EXPECT_EQ(l.segments()[0]->length(), 10);

    // This replaces the buffer's text, so l must not be painted from here on.
    TextLine words = line(QStringLiteral("abcd efgh"));
    EXPECT_EQ(words.PrinterPaint(buffer, g, 0, baseline, row, 0, false, false), 1);
    // Nine characters, the blank included, cannot fit in two rows of four.
    EXPECT_EQ(words.PrinterPaint(buffer, g, 0, baseline, row, 0, false, true), 3);
    EXPECT_EQ(words.PrinterPaint(buffer, g, 0, baseline, 1000, 0, false, true), 1);
}

} // namespace

// Words are drawn from remembered glyphs: the pixels must be those of a plain
// drawText at the same places, with antialiasing, in every style, on the first
// paint and on a repaint from the remembered glyphs.
TEST_F(LinePaint, RememberedGlyphsDrawAsDrawTextDoes)
{
    g.setRenderHint(QPainter::TextAntialiasing, true);
    QFont f = g.font();
    f.setStyleStrategy(QFont::PreferDefault);
    f.setPointSize(11);
    g.setFont(f);
    TextLine l = line(QStringLiteral("  Store (Zero, Local0) // x\u00E9"));
    l.ParseLine(buffer, 0x1A3FB5);
    ReplayDefinition def;
    def.segments = l.segments();
    // Mixes styles within one line: the word at offset 9 turns bold, the one at 2 does not. The
    // loop variable hides the fixture's w().
    for (const auto &w : def.segments)
        w->bold = w->offset() % 3 == 0;
    l.Highlight(&def, buffer, nullptr, 0x1A3FB5);
    QImage expected(image.size(), QImage::Format_RGB32);
    // The first pass shapes the glyphs, the second repaints from the remembered ones.
    for (int pass = 0; pass < 2; ++pass) {
        image.fill(white);
        l.Paint(buffer, g, 3, baseline, 0x1A3FB5, false, 0, 0, true);

        expected.fill(white);
        QPainter e(&expected);
        e.setRenderHints(g.renderHints());
        e.setFont(f);
        e.setPen(QColor(0x1A3FB5));
        double x = 3;
        for (const auto &w : l.segments()) {
            QFont styled = f;
            styled.setBold(w->bold);
            e.setFont(styled);
            const QString text
                = w->Type == TextSegment::Word ? buffer.getText(w->offset(), w->length()) : QStringLiteral(" ");
            if (w->Type == TextSegment::Word)
                e.drawText(QPointF(std::trunc(x), std::trunc(baseline)), text);
            // The sum keeps its fractions and is truncated only for drawing, so rounding does not
            // add up along the line. Each segment is measured in its own style, since bold may
            // change its width.
            x += QFontMetricsF(styled).horizontalAdvance(text);
        }
        // Ends painting before the image is compared.
        e.end();
        EXPECT_EQ(image, expected) << "pass " << pass;
    }
}
