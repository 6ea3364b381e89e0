/*
 * Tests how a line of text is cut into segments, coloured by a definition, cached and measured. A
 * line takes its characters from the buffer and its segments from a plain parse or from the
 * definition; painting and measuring then work on those segments. Segment offsets count from the
 * line start, while placeholder lookups and highlighted words use document offsets, which is why
 * the test lines start at 7. A stub definition with a call counter shows when the colour cache was
 * used, and expected widths come from the font metrics.
 */
#include "editor/text/TextLine.h"
#include "editor/text/GapBuffer.h"
#include "editor/text/LineColourCache.h"
#include "support/LineColouring.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

using orvane::test::colouringOf;

using Seg = std::tuple<int32_t, int32_t, int32_t>; // offset, length, Type

// Reduces the segments to plain values, so that a whole cut can be compared at once, order
// included.
std::vector<Seg> segs(const TextLine &line)
{
    std::vector<Seg> out;
    for (const auto &w : line.segments())
        out.emplace_back(w->offset(), w->length(), w->Type);
    return out;
}

TEST(TextSegment, ConstructionCloneAndSplit)
{
    const TextSegment full(1, 2, TextSegment::Tab, 0x112233, 0, true, false, true);
    // A width of -1 marks a segment that has not been measured, which 0 could not express, since 0
    // is a possible width.
    EXPECT_EQ(full.width, -1);
    EXPECT_FALSE(full.getHasBackgroundColor()); // black counts as none
    EXPECT_TRUE(TextSegment(0, 1, 0, 0, 0x000001, false, false, false).getHasBackgroundColor());
    const TextSegment plain;
    EXPECT_EQ(plain.Type, 0);
    EXPECT_EQ(plain.width, -1);
    const TextSegment bare(3, 4); // only the range: everything else stays 0
    EXPECT_EQ(bare.width, 0);
    EXPECT_EQ(TextLine(0, 5, 1, 4).width, 0);

    // The run keeps its first 3 characters and the new tail gets the other 5, starting at 13. The
    // 42 was measured for all 8, so it fits neither part and both go back to unmeasured.
    TextSegment run(10, 8, 0, 0, 0, false, false, false);
    run.width = 42;
    const auto tail = run.SplitAtLength(3);
    EXPECT_EQ(std::make_tuple(run.offset(), run.length(), run.width), std::make_tuple(10, 3, -1.0));
    EXPECT_EQ(std::make_tuple(tail->offset(), tail->length(), tail->width), std::make_tuple(13, 5, -1.0));
}

// The placeholder covers 4 to 9, but its first offset does not count as inside: a position there
// is still in front of it. A placeholder one character long therefore has no inside at all.
TEST(TextPlaceholder, StrictRangeDefaultColourAndIndependentClone)
{
    const TextPlaceholder p(4, 6, 6, 2, 0, 0, false, false, false);
    std::vector<int32_t> inside;
    for (int32_t i = 0; i < 12; ++i)
        if (p.inRange(i))
            inside.push_back(i);
    EXPECT_EQ(inside, (std::vector<int32_t> {5, 6, 7, 8, 9}));
    EXPECT_FALSE(TextPlaceholder(4, 1, 4, 1, 0, 0, false, false, false).inRange(4));
    const TextPlaceholder two(4, 2, 4, 2, 0, 0, false, false, false);
    EXPECT_TRUE(two.inRange(5));
    EXPECT_FALSE(two.inRange(4));
    // A colour of 0 means none was given and selects the default; a value other than 0 is kept.
    EXPECT_EQ(p.placeholderBackgroundColor, 0xE9EFFAu);
    EXPECT_EQ(TextPlaceholder(0, 1, 0, 1, 0, 0x123456, false, false, false).placeholderBackgroundColor, 0x123456u);
    EXPECT_EQ(p.Type, TextSegment::Placeholder);
    EXPECT_FALSE(p.getHasBackgroundColor());

    const auto copy = std::dynamic_pointer_cast<TextPlaceholder>(p.Clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->textRange.offset(), 6);
    EXPECT_EQ(copy->placeholderBackgroundColor, 0xE9EFFAu);
    // The copy has a text range of its own. If the two shared it, moving one placeholder would
    // move the other.
    copy->textRange.setOffset(9);
    EXPECT_EQ(p.textRange.offset(), 6);
    // The tail has to be a placeholder again and not a plain segment, although the split is
    // declared for segments in general.
    const auto tail = copy->SplitAtLength(2);
    EXPECT_NE(std::dynamic_pointer_cast<TextPlaceholder>(tail), nullptr);
}

// Holds a line together with the buffer it is read from. The length is counted in code points, not
// UTF-16 units, and includes the line end, whose own length is the delimiter.
struct Line {
    GapBuffer buffer;
    TextLine line;
    // The line under test is the second line of the buffer, so offsets must come out line-relative.
    Line(const QString &text, int32_t delimiter, int32_t tabWidth = 4)
        : line(int32_t(QStringLiteral("prefix\n").size()), int32_t(text.toUcs4().size()), delimiter, tabWidth)
    {
        buffer.setText(QStringLiteral("prefix\n") + text);
    }
};

// The third number is the type: 0 word, 1 blank, 2 tab, 3 line end. Each blank is a segment of its
// own, while CR and LF share one because the delimiter is 2. The form feed does not cut: it stays
// in the word with x. An empty line has no segments.
TEST(TextLine, ParseLineCutsWordsBlanksTabsAndTheLineEnd)
{
    const struct {
        QString text;
        int32_t delimiter;
        std::vector<Seg> segments;
    } cases[] = {
        {QStringLiteral("ab  c\r\n"), 2, {{0, 2, 0}, {2, 1, 1}, {3, 1, 1}, {4, 1, 0}, {5, 2, 3}}},
        {QStringLiteral("\r"), 1, {{0, 1, 3}}},
        {QString(), 0, {}},
        {QStringLiteral("abc"), 0, {{0, 3, 0}}},
        {QStringLiteral("\tx\f y\n"), 1, {{0, 1, 2}, {1, 2, 0}, {3, 1, 1}, {4, 1, 0}, {5, 1, 3}}},
    };
    for (const auto &c : cases) {
        Line l(c.text, c.delimiter);
        l.line.ParseLine(l.buffer, 0x101010);
        EXPECT_EQ(segs(l.line), c.segments) << c.text.toStdString();
    }
}

// Stands in for a syntax definition: words in one colour, a green background
// for "BG", a placeholder over "<#x#>", and marks from the text.
struct StubDefinition : HighlightDefinitionInterface {
    // A made-up address that is only compared and handed on. It points at no object, so nothing
    // may read through it.
    HighlightContext *open = reinterpret_cast<HighlightContext *>(0x10);
    QString seen;
    int calls = 0;
    // Adds the runs from left to right and assumes that BG stands before the placeholder. The last
    // character gets the line end type, because the line passes its text with one CR added. For
    // "Device { BG <#x#> }" with its line feed, n is 21: runs of 9, 2 and 1, the placeholder at
    // 12, three characters from 17, and the CR at 20.
    HighlightContext *highlight(const QString &text, LineRuns::Builder &runs, HighlightContext *) override
    {
        seen = text;
        ++calls;
        const int32_t n = int32_t(text.size());
        const int32_t ph = int32_t(text.indexOf(QStringLiteral("<#")));
        const int32_t bg = int32_t(text.indexOf(QStringLiteral("BG")));
        int32_t at = 0;
        if (bg >= 0) {
            runs.addRun(0, bg, 0, 0x0000FF, 0, false, false, false);
            runs.addRun(bg, 2, 0, 0x0000FF, 0x00FF00, false, false, false);
            at = bg + 2;
        }
        if (ph >= 0) {
            runs.addRun(at, ph - at, 0, 0x0000FF, 0, false, false, false);
            auto p = std::make_shared<TextPlaceholder>(ph, 5, ph + 2, 1, 0x0000FF, 0, false, false, false);
            runs.addPlaceholder(p);
            at = ph + 5;
        }
        // This run may be empty: in "a <#x#>" the placeholder ends at 7, right where the added CR
        // stands.
        runs.addRun(at, n - 1 - at, 0, 0x0000FF, 0, false, false, false);
        runs.addRun(n - 1, 1, 3, 0, 0, false, false, false);
        return open;
    }
    // A number, not a flag: the line turns a value other than 0, here 4, into its block start
    // mark.
    int isBlockStart(const QString &text) override { return text.contains(QLatin1Char('{')) ? 4 : 0; }
    bool isBlockEnd(const QString &text) override { return text.contains(QLatin1Char('}')); }
    std::shared_ptr<LineSymbolTable> ScanSymbols(const QString &text) override
    {
        if (!text.contains(QStringLiteral("Device")))
            return nullptr;
        // A new table for each call, so tables of equal lines can be told apart by address. A text
        // without the word gives none.
        auto t = std::make_shared<LineSymbolTable>();
        t->insert(QStringLiteral("Device"), nullptr);
        return t;
    }
};

TEST(TextLine, HighlightTakesTheDefinitionsSegmentsAndMarks)
{
    StubDefinition def;
    Line l(QStringLiteral("Device { BG <#x#> }\n"), 1);
    HighlightContext *result = l.line.Highlight(&def, l.buffer, nullptr, 0);
    // The definition sees one character more than the line has, the CR after its line feed.
    EXPECT_EQ(def.seen, QStringLiteral("Device { BG <#x#> }\n\r"));
    EXPECT_EQ(result, def.open);
    EXPECT_EQ(l.line.Context, def.open);
    EXPECT_TRUE(l.line.isHighlighted());
    EXPECT_TRUE(l.line.isBlockStart);
    EXPECT_TRUE(l.line.isBlockEnd);
    ASSERT_TRUE(l.line.LineSymbols());
    EXPECT_TRUE(l.line.LineSymbols()->contains(QStringLiteral("Device")));
    EXPECT_EQ(l.line.segments().back()->EndOffset(), 20); // the segment of the added CR is dropped
    EXPECT_TRUE(l.line.HasPlaceholders());

    std::vector<std::shared_ptr<CharSelection>> ranges;
    l.line.AppendHighlightedWords(ranges, 1);
    ASSERT_EQ(ranges.size(), 1u);
    // The word stands at 9 in the line and the line at 7 in the buffer; callers get the sum.
    EXPECT_EQ(ranges[0]->offset(), 7 + 9);
    EXPECT_EQ(ranges[0]->length(), 2);
    EXPECT_EQ(ranges[0]->SelectionColor, 0x00FF00u);
    EXPECT_EQ(ranges[0]->StartLine, 1);

    // Without a definition: a plain parse, nothing highlighted, the context kept.
    l.line.Highlight(nullptr, l.buffer, nullptr, 0);
    EXPECT_FALSE(l.line.isHighlighted());
    EXPECT_FALSE(l.line.HasPlaceholders());
    EXPECT_EQ(l.line.Context, def.open);
    EXPECT_FALSE(l.line.LineSymbols());
    ranges.clear();
    l.line.AppendHighlightedWords(ranges, 1);
    EXPECT_TRUE(ranges.empty());

    // An emptied line: nothing open at its end and no marks, whatever its text left.
    Line empty(QString(), 0);
    // Leftovers as a line with text would have them. They have to be cleared even though the
    // definition has nothing to colour, or the next line would start in a context that is no
    // longer open.
    empty.line.Context = def.open;
    empty.line.isBlockStart = true;
    empty.line.isBlockEnd = true;
    EXPECT_EQ(empty.line.Highlight(&def, empty.buffer, def.open, 0), nullptr);
    EXPECT_EQ(empty.line.Context, nullptr);
    EXPECT_FALSE(empty.line.isBlockStart);
    EXPECT_FALSE(empty.line.isBlockEnd);
    EXPECT_TRUE(empty.line.segments().empty());
}

// The call counter tells a cached colouring from a fresh one. The key is the text together with
// the starting context: the same text from another context raises the counter, because colouring
// depends on what was open before.
TEST(TextLine, EqualTextFromTheSameContextTakesTheCachedColouring)
{
    StubDefinition def;
    HighlightContext *const other = reinterpret_cast<HighlightContext *>(0x20);
    LineColourCache cache;
    cache.useDefinition(&def);
    Line first(QStringLiteral("Device { BG }\n"), 1), second(QStringLiteral("Device { BG }\n"), 1);
    first.line.Highlight(&def, first.buffer, nullptr, 0, &cache);
    // Must be overwritten by the cached result. If it stayed, the following line would begin in
    // the wrong context.
    second.line.Context = other; // whatever the line held before goes
    second.line.Highlight(&def, second.buffer, nullptr, 0, &cache);
    EXPECT_EQ(def.calls, 1);
    EXPECT_EQ(colouringOf(second.line), colouringOf(first.line));
    ASSERT_TRUE(second.line.LineSymbols());
    // Each line has a table of its own: the control tells them apart by identity.
    EXPECT_NE(second.line.LineSymbols(), first.line.LineSymbols());

    // Another starting context is coloured anew, as is a text that differs.
    second.line.Highlight(&def, second.buffer, other, 0, &cache);
    EXPECT_EQ(def.calls, 2);
    Line shorter(QStringLiteral("Device { BG"), 0);
    shorter.line.Highlight(&def, shorter.buffer, nullptr, 0, &cache);
    EXPECT_EQ(def.calls, 3);

    // A line's placeholders are its own objects: such lines are always coloured.
    Line p1(QStringLiteral("a <#x#>"), 0), p2(QStringLiteral("a <#x#>"), 0);
    // Two calls for two equal lines: had the second been served from the cache, both would share
    // one placeholder, and moving it in one line would move it in the other.
    p1.line.Highlight(&def, p1.buffer, nullptr, 0, &cache);
    p2.line.Highlight(&def, p2.buffer, nullptr, 0, &cache);
    EXPECT_EQ(def.calls, 5);
    ASSERT_TRUE(p2.line.HasPlaceholders());
    EXPECT_NE(p2.line.placeholderList()[0], p1.line.placeholderList()[0]);

    // Another definition forgets what the cache held.
    StubDefinition def2;
    cache.useDefinition(&def2);
    EXPECT_EQ(cache.size(), 0u);
}

// Colours each text with and without the cache and compares the two. Five texts, four of them
// different, go twice through a cache of at most two entries, so entries have to make way and come
// back. Forgetting may cost another colouring but must not change a result.
TEST(TextLine, AFullColourCacheForgetsAndStaysRight)
{
    StubDefinition def;
    LineColourCache cache(2, 64);
    const QString texts[] = {QStringLiteral("a BG\n"), QStringLiteral("b\n"), QStringLiteral("c {\n"),
        QStringLiteral("a BG\n"), QString(80, QLatin1Char('d'))};
    for (int round = 0; round < 2; ++round) {
        for (const QString &text : texts) {
            Line cached(text, text.endsWith('\n') ? 1 : 0), plain(text, text.endsWith('\n') ? 1 : 0);
            cached.line.Highlight(&def, cached.buffer, nullptr, 0, &cache);
            plain.line.Highlight(&def, plain.buffer, nullptr, 0);
            EXPECT_EQ(colouringOf(cached.line), colouringOf(plain.line)) << text.toStdString();
            EXPECT_LE(cache.size(), 2u);
        }
    }
}

TEST(TextLine, PlaceholderLookupsUseDocumentOffsets)
{
    StubDefinition def;
    Line l(QStringLiteral("ab <#x#> <#y#>"), 0);
    l.line.Highlight(&def, l.buffer, nullptr, 0); // the stub marks only the first one
    // The line begins at 7 and the placeholder 3 characters later, so at 10 in the buffer. Being
    // inside is strict: 10 is not, 11 is, and 15, just past the five characters, is not. The
    // search for the next one also looks strictly ahead: from 9 it finds this one, from 10
    // nothing.
    const int32_t start = 7 + 3;
    EXPECT_EQ(l.line.PlaceholderForOffset(start), nullptr);
    EXPECT_NE(l.line.PlaceholderForOffset(start + 1), nullptr);
    EXPECT_EQ(l.line.PlaceholderForOffset(start + 5), nullptr);
    EXPECT_NE(l.line.NextPlaceholderFromOffset(start - 1), nullptr);
    EXPECT_EQ(l.line.NextPlaceholderFromOffset(start), nullptr);
}

// A tab becomes as many blanks as the tab width, here 3. A line end character shows nothing unless
// the flag asks for it, and then appears as a pilcrow.
TEST(TextLine, CharToDisplayAt)
{
    Line l(QStringLiteral("a \t\r\n"), 2, 3);
    EXPECT_EQ(l.line.CharToDisplayAt(l.buffer, 0, false), QStringLiteral("a"));
    EXPECT_EQ(l.line.CharToDisplayAt(l.buffer, 1, false), QStringLiteral(" "));
    EXPECT_EQ(l.line.CharToDisplayAt(l.buffer, 2, false), QStringLiteral("   "));
    EXPECT_EQ(l.line.CharToDisplayAt(l.buffer, 3, false), QString());
    EXPECT_EQ(l.line.CharToDisplayAt(l.buffer, 4, true), QStringLiteral("\u00B6"));
}

// The painter draws on the image, so it is declared after it: members are destroyed in reverse
// order, and the painter has to finish first. The fixed-width font lets a blank stand in for other
// characters in the expected widths.
struct Measure : ::testing::Test {
    QImage image {400, 40, QImage::Format_RGB32};
    QPainter g {&image};
    void SetUp() override
    {
        QFont f(QStringLiteral("DejaVu Sans Mono"));
        f.setPixelSize(12);
        g.setFont(f);
    }
    // Reads the painter's font at each call, so expectations follow a font change in the middle of
    // a test.
    double w(const QString &s) { return QFontMetricsF(g.font()).horizontalAdvance(s); }
};

TEST_F(Measure, TabsMeasureAsTabWidthBlanksWhereverTheyStand)
{
    Line atStart(QStringLiteral("\tab"), 0, 4);
    // With tab stops the tab after "ab" would fill only two columns. The test expects four, so the
    // width of a tab does not depend on where it stands.
    Line inside(QStringLiteral("ab\t"), 0, 4);
    EXPECT_FLOAT_EQ(atStart.line.TextWidth(atStart.buffer, g, false, 1), float(w(QStringLiteral("    "))));
    EXPECT_FLOAT_EQ(inside.line.TextWidth(inside.buffer, g, false, 3), float(w(QStringLiteral("ab    "))));
    Line none(QStringLiteral("\t"), 0, 0);
    EXPECT_FLOAT_EQ(none.line.TextWidth(none.buffer, g, false, 1), 0.f);
}

// A count that ends inside a word measures just that part: 2 gives "ab". A line end is not
// divided: 8 stops between CR and LF, yet with the flag on it adds its full single column.
TEST_F(Measure, CountsCutWordsButNotLineEndsOrPlaceholders)
{
    Line l(QStringLiteral("abcd ef\r\n"), 2);
    EXPECT_FLOAT_EQ(l.line.TextWidth(l.buffer, g, false, 0), 0.f);
    EXPECT_FLOAT_EQ(l.line.TextWidth(l.buffer, g, false, 2), float(w(QStringLiteral("ab"))));
    EXPECT_FLOAT_EQ(l.line.TextWidth(l.buffer, g, true, 8), float(w(QStringLiteral("abcd ef "))));

    StubDefinition def;
    Line p(QStringLiteral("a <#xy#>"), 0);
    p.line.Highlight(&def, p.buffer, nullptr, 0);
    // The count ends after "<#", two characters into the placeholder, but the placeholder is
    // measured in full, as the five columns it is drawn with.
    EXPECT_FLOAT_EQ(p.line.TextWidth(p.buffer, g, false, 4), float(w(QStringLiteral("a   y  "))));
}

TEST_F(Measure, WholeLineWidthComesFromTheLastPaintUntilTheFontChanges)
{
    Line l(QStringLiteral("abc def"), 0);
    l.line.TextWidth(l.buffer, g, false, -1); // records the font it measures with
    l.line.Paint(l.buffer, g, 0, 20, 0, false, 0, 0, true);
    const float painted = float(l.line.width);
    EXPECT_GT(painted, 0.f);
    // A count of -1 asks for the whole line and takes the width left by the paint, as long as the
    // font is the recorded one. With the larger font that width no longer holds, and the text is
    // measured again.
    EXPECT_FLOAT_EQ(l.line.TextWidth(l.buffer, g, false, -1), float(l.line.TotalWidth()));
    QFont bigger = g.font();
    bigger.setPixelSize(24);
    g.setFont(bigger);
    EXPECT_FLOAT_EQ(l.line.TextWidth(l.buffer, g, false, -1), float(w(QStringLiteral("abc def"))));
}

// A line laid out whole (a folded one, whose trail follows it) keeps each
// run added to its width however long it is: past 2^24 pixels single precision loses pixels at each.
TEST_F(Measure, ALineLaidOutWholeKeepsItsWidthPastMillionsOfPixels)
{
    QString text;
    while (text.size() < 1'500'000)
        text += QStringLiteral("abcdefghijklmno ");
    Line l(text, 0);
    QFont big = g.font();
    big.setPixelSize(48);
    g.setFont(big);
    const double measured = l.line.TextWidth(l.buffer, g, false, l.line.length());
    // Makes sure the line is long enough to prove something: above 2^25, about 33.5 million,
    // neighbouring single precision values are 4 apart, so adding runs one by one in that type
    // would drift.
    ASSERT_GT(measured, double(1 << 25));
    LineOverlay whole;
    // The image is only 400 pixels wide. This asks for the runs beyond its edge to be laid out
    // too, so that the total can be held against the full measurement.
    whole.whole = true;
    l.line.Paint(l.buffer, g, 0, 20, 0, false, 0, 0, true, nullptr, whole);
    EXPECT_EQ(l.line.TotalWidth(), int32_t(measured));
}

// Finds the segment at a distance from the line start. It needs a line already cut into segments,
// which the paint takes care of, and returns each segment with its measured width.
TEST_F(Measure, SegmentUnderXIsLaidOutAsPainted)
{
    Line l(QStringLiteral("ab cd"), 0);
    EXPECT_EQ(l.line.LocalSegmentForXPos(l.buffer, g, false, 3), nullptr); // not cut into segments yet
    l.line.Paint(l.buffer, g, 0, 20, 0, false, 0, 0, true);
    const QFont font = g.font();
    const int32_t boundary = int32_t(w(QStringLiteral("ab"))); // monospace widths are whole pixels here
    // Turns the result into plain values, with -1 in each place when there is no segment, so a
    // missing one fails the comparison instead of being read.
    const auto at = [&](int32_t x) {
        const auto s = l.line.LocalSegmentForXPos(l.buffer, g, false, x);
        return s ? std::make_tuple(s->offset(), s->length(), s->width) : std::make_tuple(-1, -1, -1.0);
    };
    EXPECT_EQ(at(0), std::make_tuple(0, 2, w(QStringLiteral("ab"))));
    // The right edge still belongs to the segment on its left; one pixel further the blank begins.
    // Past the end of the line the last segment answers.
    EXPECT_EQ(at(boundary), std::make_tuple(0, 2, w(QStringLiteral("ab"))));
    EXPECT_EQ(at(boundary + 1), std::make_tuple(2, 1, w(QStringLiteral(" "))));
    EXPECT_EQ(at(9999), std::make_tuple(3, 2, w(QStringLiteral("cd"))));
    EXPECT_EQ(g.font(), font); // the painter is left as it was

    // A placeholder's segment is the placeholder itself.
    StubDefinition def;
    Line p(QStringLiteral("a <#xy#>"), 0);
    p.line.Highlight(&def, p.buffer, nullptr, 0);
    // Five columns in: two for "a " and three of the placeholder's five, so the position is well
    // inside it.
    const auto placeholder = p.line.LocalSegmentForXPos(p.buffer, g, false, int32_t(w(QStringLiteral("a    "))));
    ASSERT_TRUE(p.line.HasPlaceholders());
    // Compares addresses, not contents: the caller gets the line's own placeholder, and the width
    // measured here is stored in that object.
    EXPECT_EQ(placeholder, p.line.placeholderList()[0]);
    EXPECT_DOUBLE_EQ(placeholder->width, w(QStringLiteral("  y  ")));
}

} // namespace
