#include "editor/text/LineRuns.h"
#include "editor/text/RunStyle.h"
#include "editor/text/TextPlaceholder.h"

#include <gtest/gtest.h>

#include <climits>
#include <tuple>
#include <vector>

namespace {

// offset, length, type, text colour, background, bold, italic, underline
using Added = std::tuple<int32_t, int32_t, int32_t, QRgb, QRgb, bool, bool, bool>;

std::vector<Added> readBack(const LineRuns &runs)
{
    std::vector<Added> out;
    LineRuns::Run r;
    for (LineRuns::Cursor c(runs); c.next(r);) {
        const RunStyle &s = RunStyle::at(r.style);
        out.emplace_back(r.offset, r.length, r.type, s.textColor, s.backgroundColor, s.bold, s.italic, s.underline);
    }
    return out;
}

LineRuns pack(const std::vector<Added> &added)
{
    LineRuns runs;
    LineRuns::Builder b;
    for (const auto &[o, l, t, c, bg, bold, italic, underline] : added)
        b.addRun(o, l, t, c, bg, bold, italic, underline);
    b.finishInto(runs);
    return runs;
}

std::vector<Added> indentedWord(int32_t blanks, int32_t at = 0)
{
    std::vector<Added> out;
    for (int32_t i = 0; i < blanks; ++i)
        out.emplace_back(at + i, 1, 1, 0x808080, 0, false, false, false);
    out.emplace_back(at + blanks, 4, 0, 0x0000FF, 0, true, false, false);
    return out;
}

// Whatever colouring adds comes back run for run, however it is packed.
TEST(LineRuns, ReadBackIsExactlyWhatWasAdded)
{
    const std::vector<std::vector<Added>> cases = {
        {},
        indentedWord(16),
        indentedWord(1),
        indentedWord(3, 7), // a gap before the first run
        // Blanks of one kind but alternating styles, then tabs, then a two-character line end.
        {{0, 1, 1, 1, 0, false, false, false}, {1, 1, 1, 2, 0, false, false, false},
            {2, 1, 1, 1, 0, false, false, false}, {3, 1, 2, 1, 0, false, false, false},
            {4, 1, 2, 1, 0, false, false, false}, {5, 2, 3, 1, 0, false, false, false}},
        // One-character words side by side, some with a background or a style.
        {{0, 1, 0, 7, 0, false, false, false}, {1, 1, 0, 7, 0, false, false, false},
            {2, 1, 0, 7, 0x00FF00, false, false, false}, {3, 1, 0, 7, 0x00FF00, false, true, true},
            {4, 1, 0, 7, 0x00FF00, false, true, true}},
        // Gaps, overlaps, empty and negative runs, kinds outside the enum.
        {{5, 0, 0, 1, 0, false, false, false}, {5, 3, 9, 1, 0, false, false, false},
            {2, 1, -1, 1, 0, false, false, false}, {3, -2, 0, 1, 0, false, false, false},
            {-4, 1, 1, 1, 0, false, false, false}, {-3, 1, 1, 1, 0, false, false, false}},
        // Lines far longer than 16 bits count.
        {{0, 70000, 0, 0xFFFFFF, 0xFFFFFF, true, true, true}, {70000, 1, 1, 0, 0, false, false, false},
            {70001, 1, 1, 0, 0, false, false, false}, {INT32_MAX - 1, 1, 0, 0xFF000000u, 0, false, false, false},
            {INT32_MIN, INT32_MAX, 0, 0, 0, false, false, false}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const LineRuns runs = pack(cases[i]);
        EXPECT_EQ(readBack(runs), cases[i]) << "case " << i;
        EXPECT_EQ(runs.empty(), cases[i].empty()) << "case " << i;
    }
}

// A long line's runs packed as they come, a stretch at a time, read back as
// the same runs packed at once, to the byte: stretches of blanks longer than
// a packing step, one-character words and blanks that alternate, and a
// background across the points where packing stopped, the last run taken back
// at the end.
TEST(LineRuns, RunsPackedAsTheyComeReadBackAsPackedAtOnce)
{
    std::vector<Added> added;
    int32_t at = 0;
    for (int i = 0; at < 200000; ++i) {
        const int32_t blanks = i % 97 == 0 ? 5000 : i % 3;
        for (int32_t k = 0; k < blanks; ++k)
            added.emplace_back(at++, 1, 1, 0x808080, 0, false, false, false);
        if (i % 89 == 0) {
            for (int32_t k = 0; k < 3000; ++k)
                added.emplace_back(at++, 1, k % 2, k % 2 ? 0x808080 : 0x0000FF, 0, false, false, false);
        }
        const int32_t word = 1 + i % 7;
        added.emplace_back(at, word, 0, 0x0000FF, i == 2000 ? 0x00FF00 : 0, i % 5 == 0, false, false);
        at += word;
    }
    LineRuns runs;
    LineRuns::Builder b;
    for (size_t i = 0; i < added.size(); ++i) {
        const auto &[o, l, t, c, bg, bold, italic, underline] = added[i];
        b.addRun(o, l, t, c, bg, bold, italic, underline);
        if (i % 1000 == 999)
            b.packSoFar();
    }
    b.dropLast();
    b.finishInto(runs);
    added.pop_back();
    EXPECT_EQ(readBack(runs), added);
    EXPECT_EQ(readBack(runs), readBack(pack(added)));
    EXPECT_EQ(runs.packedBytes(), pack(added).packedBytes());
    EXPECT_TRUE(runs.hasBackgroundColours());
    EXPECT_LT(runs.packedBytes(), added.size() * 3);

    // Copies share the block; the last one gone frees it (the sanitizers tell).
    LineRuns copy = runs;
    EXPECT_TRUE(copy.sharesPackedBlockWith(runs));
    runs.clear();
    EXPECT_EQ(readBack(copy), added);
}

// A stretch of one-character runs added in one step packs to the very bytes
// the same runs added one at a time do, whatever stands beside it.
TEST(LineRuns, OneCharacterRunsAddedTogetherPackAsAddedOneByOne)
{
    struct Stretch {
        int32_t offset, count, type;
        QRgb colour;
    };
    const std::vector<std::vector<Stretch>> cases = {
        {{0, 12, 1, 0x808080}}, {{0, 1, 1, 0x808080}},
        {{0, 3, 1, 0x808080}, {3, 2, 1, 0x808080}, {5, 1, 1, 0x808080}}, // stretches that join up
        {{0, 4, 1, 0x808080}, {4, 4, 2, 0x808080}, {8, 4, 2, 0x123456}}, // that do not: kind, style
        {{2, 4, 1, 0x808080}, {7, 3, 1, 0x808080}}, // gaps
        {{0, 0, 1, 0x808080}, {0, 2, 1, 0x808080}}, // an empty stretch adds nothing
    };
    // Each stretch, then one more run of its kind after it; the last one or two runs dropped.
    const auto pack = [](const std::vector<Stretch> &stretches, bool together, int dropped) {
        LineRuns runs;
        LineRuns::Builder b;
        b.addRun(0, 0, 0, 7, 0, false, false, false);
        for (const Stretch &s : stretches) {
            if (together)
                b.addOneCharacterRuns(s.offset, s.count, s.type, s.colour, 0, false, false, false);
            else
                for (int32_t k = 0; k < s.count; ++k)
                    b.addRun(s.offset + k, 1, s.type, s.colour, 0, false, false, false);
            if (s.count > 0)
                b.addRun(s.offset + s.count, 1, s.type, s.colour, 0, false, false, false);
        }
        for (int k = 0; k < dropped; ++k)
            b.dropLast();
        b.finishInto(runs);
        return runs;
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        for (const int dropped : {0, 2}) {
            const LineRuns together = pack(cases[i], true, dropped);
            const LineRuns oneByOne = pack(cases[i], false, dropped);
            EXPECT_EQ(readBack(together), readBack(oneByOne)) << "case " << i << " dropped " << dropped;
            EXPECT_TRUE(together.sharesPackedBlockWith(oneByOne)) << "case " << i << " dropped " << dropped;
        }
    }
}

TEST(LineRuns, PlaceholdersKeepTheirPlaceAmongTheRuns)
{
    LineRuns runs;
    LineRuns::Builder b;
    const auto first = std::make_shared<TextPlaceholder>(2, 5, 4, 1, 0x0000FF, 0, true, false, false);
    const auto second = std::make_shared<TextPlaceholder>(8, 5, 10, 1, 0x00FF00, 0x123456, false, false, true);
    b.addRun(0, 1, 1, 0, 0, false, false, false);
    b.addRun(1, 1, 1, 0, 0, false, false, false);
    b.addPlaceholder(first);
    b.addRun(7, 1, 1, 0, 0, false, false, false);
    b.addPlaceholder(second);
    b.addRun(13, 1, 3, 0, 0, false, false, false);
    b.dropLast(); // the caller's own line end
    b.finishInto(runs);

    std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t>> seen; // offset, length, type, placeholder
    LineRuns::Run r;
    for (LineRuns::Cursor c(runs); c.next(r);)
        seen.emplace_back(r.offset, r.length, r.type, r.placeholder);
    EXPECT_EQ(seen, (decltype(seen) {{0, 1, 1, -1}, {1, 1, 1, -1}, {2, 5, 4, 0}, {7, 1, 1, -1}, {8, 5, 4, 1}}));
    ASSERT_TRUE(runs.hasPlaceholders());
    EXPECT_EQ(runs.placeholder(0), first);
    EXPECT_EQ(runs.placeholder(1), second);
    // A placeholder's run takes the placeholder's text style; its box colour stays on the placeholder.
    EXPECT_EQ(readBack(runs)[4], Added(8, 5, 4, 0x00FF00, 0, false, false, true));

    // Copies are deep and independent; a move leaves the source empty.
    LineRuns copy = runs;
    LineRuns moved = std::move(runs);
    EXPECT_TRUE(runs.empty());
    EXPECT_FALSE(runs.hasPlaceholders());
    EXPECT_EQ(readBack(copy), readBack(moved));
    copy.clear();
    EXPECT_TRUE(copy.empty());
    EXPECT_FALSE(copy.hasPlaceholders());
    EXPECT_EQ(moved.placeholders().size(), 2u);
}

TEST(LineRuns, BuildersNestAndRebuildingReplacesTheRuns)
{
    LineRuns outer, inner;
    LineRuns::Builder a;
    a.addRun(0, 3, 0, 1, 0, false, false, false);
    {
        LineRuns::Builder b;
        b.addRun(0, 1, 1, 2, 0, false, false, false);
        b.finishInto(inner);
    }
    a.addRun(3, 1, 1, 1, 0, false, false, false);
    a.finishInto(outer);
    EXPECT_EQ(readBack(outer),
        (std::vector<Added> {{0, 3, 0, 1, 0, false, false, false}, {3, 1, 1, 1, 0, false, false, false}}));
    EXPECT_EQ(readBack(inner), (std::vector<Added> {{0, 1, 1, 2, 0, false, false, false}}));

    // The builder starts empty again; finishing with nothing empties the target.
    a.finishInto(outer);
    EXPECT_TRUE(outer.empty());
    EXPECT_EQ(outer.packedBytes(), 0u);
}

// Lines with the same runs share one packed block; each keeps reading its own
// runs whatever the others do, through many lines made and dropped in any order.
TEST(LineRuns, EqualRunsAreKeptOnceAndOutliveEachOther)
{
    LineRuns a = pack(indentedWord(12));
    LineRuns b = pack(indentedWord(12));
    const LineRuns other = pack(indentedWord(11));
    EXPECT_TRUE(a.sharesPackedBlockWith(b));
    EXPECT_FALSE(a.sharesPackedBlockWith(other));
    LineRuns copy = a;
    EXPECT_TRUE(copy.sharesPackedBlockWith(b));
    a.clear();
    b = pack(indentedWord(13));
    EXPECT_EQ(readBack(copy), indentedWord(12));
    EXPECT_EQ(readBack(b), indentedWord(13));

    std::vector<std::vector<Added>> wanted;
    std::vector<LineRuns> lines;
    uint32_t seed = 12345;
    const auto random = [&seed](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 3000; ++i) {
            wanted.push_back(indentedWord(int32_t(random(40)), int32_t(random(300))));
            lines.push_back(pack(wanted.back()));
        }
        for (int i = 0; i < 2000; ++i) {
            const size_t k = random(uint32_t(lines.size()));
            lines.erase(lines.begin() + ptrdiff_t(k));
            wanted.erase(wanted.begin() + ptrdiff_t(k));
        }
        for (size_t k = 0; k < lines.size(); ++k)
            ASSERT_EQ(readBack(lines[k]), wanted[k]) << "round " << round << " line " << k;
        // Packing the same runs again finds the block that is already there.
        for (size_t k = 0; k < lines.size(); k += 97)
            EXPECT_TRUE(pack(wanted[k]).sharesPackedBlockWith(lines[k]));
    }
}

TEST(RunStyle, EqualStylesShareOneIndex)
{
    const uint32_t a = RunStyle::intern(0x102030, 0, true, false, false);
    EXPECT_EQ(RunStyle::intern(0x102030, 0, true, false, false), a);
    EXPECT_NE(RunStyle::intern(0x102030, 0, false, false, false), a);
    EXPECT_NE(RunStyle::intern(0x102030, 1, true, false, false), a);
    EXPECT_NE(RunStyle::intern(0xFF102030, 0, true, false, false), a); // alpha bits count too
    const RunStyle &s = RunStyle::at(a);
    for (QRgb c = 0; c < 500; ++c) // many more styles than the lookup cache holds
        RunStyle::intern(c, c, c & 1, c & 2, c & 4);
    EXPECT_EQ(&RunStyle::at(a), &s);
    EXPECT_EQ(s, (RunStyle {0x102030, 0, true, false, false}));
    EXPECT_EQ(RunStyle::intern(0x102030, 0, true, false, false), a);
    // The all-zero style is a style like any other, not an empty cache slot.
    EXPECT_EQ(RunStyle::at(RunStyle::intern(0, 0, false, false, false)), RunStyle {});
}

} // namespace
