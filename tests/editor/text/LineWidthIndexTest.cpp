#include "editor/text/LineWidthIndex.h"
#include "editor/text/GapBuffer.h"
#include "editor/text/TextLine.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <random>

namespace {

// A long line in a proportional font, after a short first line: words of
// varied lengths, blanks, runs of blanks and tabs, and characters outside the
// Basic Multilingual Plane.
struct LongLine : ::testing::Test {
    static constexpr int32_t kStart = 6; // "first\n"
    GapBuffer buffer;
    TextLine line;
    QImage image {600, 30, QImage::Format_RGB32};
    QPainter g {&image};

    void SetUp() override
    {
        QString text;
        for (int i = 0; text.size() < 9000; ++i) {
            text
                += QString(1 + i % 7, QChar(u'a' + i % 26)) + (i % 5 == 0 ? QStringLiteral("\t") : QStringLiteral(" "));
            if (i % 11 == 0)
                text += QStringLiteral("   W") + QString::fromUcs4(U"\U0001F600");
        }
        buffer.setText(QStringLiteral("first\n") + text);
        line = TextLine(kStart, buffer.Length() - kStart, 0, 4);
        line.ParseLine(buffer, 0);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(13);
        g.setFont(font);
    }

    double fullWidth(int32_t count) { return line.TextWidth(buffer, g, false, count); }

    // Widths through the index, asked in a scrambled order, against full measurements.
    void expectIndexedWidthsExact(LineWidthIndex &index, const char *when)
    {
        std::vector<int32_t> counts;
        for (int32_t c = 1; c <= line.length(); c += 97)
            counts.push_back(c);
        counts.push_back(line.length());
        std::shuffle(counts.begin(), counts.end(), std::mt19937(7));
        for (const int32_t c : counts)
            ASSERT_EQ(line.TextWidth(buffer, g, false, c, &index), fullWidth(c)) << when << ", count " << c;
    }

    // The line painted at x0 with and without the index.
    std::pair<QImage, QImage> paintBothWays(LineWidthIndex &index, double x0)
    {
        std::pair<QImage, QImage> out;
        for (LineWidthIndex *with : {static_cast<LineWidthIndex *>(nullptr), &index}) {
            image.fill(Qt::white);
            line.Paint(buffer, g, x0, 20, 0, false, 0, 0, true, with);
            (with ? out.second : out.first) = image.copy();
        }
        return out;
    }
};

TEST_F(LongLine, IndexedWidthsEqualFullMeasurementsThroughEditsAndNewRuns)
{
    LineWidthIndex index;
    expectIndexedWidthsExact(index, "fresh");

    // Text typed in the middle while the line keeps its old runs.
    const int32_t middle = line.length() / 2;
    index.textChangedAt(kStart + middle, 0, 5);
    buffer.insert(kStart + middle, QStringLiteral("xyzzy"));
    line.setLength(line.length() + 5);
    expectIndexedWidthsExact(index, "typed in the middle, old runs");

    // The line cut into runs again: boundaries before the edit carry over.
    line.ParseLine(buffer, 0);
    expectIndexedWidthsExact(index, "new runs");

    // An edit before the line moves it, boundaries and all.
    ASSERT_NE(index.last(), nullptr);
    const int32_t boundary = index.last()->end;
    buffer.insert(0, QStringLiteral("0"));
    index.textChangedAt(0, 0, 1);
    line = TextLine(kStart + 1, line.length(), 0, 4);
    line.ParseLine(buffer, 0);
    EXPECT_GE(line.measuredReach(g, false, &index), boundary);
    expectIndexedWidthsExact(index, "moved");

    // The line end before it replaced (the line may have joined the one
    // before): nothing carries over.
    buffer.replace(kStart, 1, QStringLiteral("\n"));
    index.textChangedAt(kStart, 1, 1);
    EXPECT_EQ(line.measuredReach(g, false, &index), 0);
    expectIndexedWidthsExact(index, "line end before it replaced");

    // A larger font measures anew.
    QFont bigger = g.font();
    bigger.setPixelSize(17);
    g.setFont(bigger);
    expectIndexedWidthsExact(index, "another font");
}

TEST_F(LongLine, PaintFromTheIndexLooksLikeAFullPaint)
{
    LineWidthIndex index;
    line.TextWidth(buffer, g, false, line.length(), &index);
    for (const double x0 : {40.0, -3000.0, -25000.0, -1e9}) {
        const auto [full, clipped] = paintBothWays(index, x0);
        EXPECT_TRUE(full == clipped) << "scrolled to " << x0;
    }
    // The laid-out width of a clipped paint is no measure of the line.
    line.Paint(buffer, g, -3000, 20, 0, false, 0, 0, true, &index);
    EXPECT_EQ(line.TextWidth(buffer, g, false, -1), fullWidth(line.length()));
}

// Characters typed and deleted here and there while the line keeps its old
// runs: measured and painted through the index, the line is what a full
// measurement and paint of its current text give, after each edit.
TEST_F(LongLine, IndexedWidthsAndPaintsFollowTheStaleStretch)
{
    LineWidthIndex index;
    line.TextWidth(buffer, g, false, line.length(), &index);
    const int32_t n = line.length();
    struct Edit {
        int32_t at;
        int delta; // 1: typed, -1: deleted
    };
    // In the middle, next to it, after it, before it, at the end, and back inside.
    const std::vector<Edit> edits = {{n / 2, 1}, {n / 2 + 1, 1}, {n / 2 + 2, -1}, {n / 2 + 700, 1}, {n / 2 - 900, -1},
        {n / 2 - 900, 1}, {n, 1}, {n / 2 + 300, -1}, {n / 2 + 300, -1}};
    for (const Edit &e : edits) {
        index.textChangedAt(kStart + e.at, e.delta < 0 ? 1 : 0, e.delta > 0 ? 1 : 0);
        if (e.delta > 0)
            buffer.insert(kStart + e.at, QStringLiteral("Q"));
        else
            buffer.replace(kStart + e.at, 1, QString());
        line.setLength(line.length() + e.delta);
        line.noteKeptRunsEdit(e.at, e.delta);
        const std::string when = "after " + std::to_string(e.delta) + " at " + std::to_string(e.at);
        expectIndexedWidthsExact(index, when.c_str());
        for (const double x0 : {40.0, -25000.0}) {
            const auto [full, clipped] = paintBothWays(index, x0);
            EXPECT_TRUE(full == clipped) << when << ", scrolled to " << x0;
        }
    }
    line.ParseLine(buffer, 0);
    EXPECT_TRUE(line.staleStretch().none());
    expectIndexedWidthsExact(index, "cut again");
}

} // namespace
