// Random edits applied to GapBuffer + LineManager and to a plain reference
// string must agree after every step. ORVANE_SOAK_SEED (a seed, a range "1-200"
// or "random") and ORVANE_SOAK_STEPS run it long. Every document starts with
// Latin-1 characters only (one-byte cells) and widens at the first edit that
// brings a character above U+00FF; edits are undone now and then, across the
// widening too.
#include "LineReference.h"
#include "editor/text/GapBuffer.h"
#include "editor/text/LineManager.h"
#include "editor/text/TextCodec.h"
#include "support/SoakSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// Latin-1 characters, and one in 40 (when `wide`) above U+00FF.
std::u32string randomText(std::mt19937 &rng, int maxLen, bool wide = true)
{
    static const char32_t latin1[]
        = {U'a', U'b', U'{', U' ', U'\t', U'\r', U'\n', U'\r', U'\n', U'\u00e9', U'\u00ff', U'\0'};
    static const char32_t beyond[] = {U'\u0141', U'\U0001F600'};
    std::uniform_int_distribution<int> len(0, maxLen);
    std::uniform_int_distribution<size_t> pick(0, std::size(latin1) - 1);
    std::uniform_int_distribution<int> rare(0, 39);
    std::u32string s(size_t(len(rng)), U'a');
    for (auto &c : s)
        c = wide && rare(rng) == 0 ? beyond[size_t(rare(rng)) % std::size(beyond)] : latin1[pick(rng)];
    return s;
}

bool beyondLatin1(const std::u32string &s)
{
    return std::any_of(s.begin(), s.end(), [](char32_t c) { return c > 0xFF; });
}

void expectSameLines(
    const GapBuffer &buffer, const LineManager &lines, const std::u32string &ref, int step, uint32_t seed)
{
    ASSERT_EQ(buffer.getText32(0, buffer.Length()), ref) << "step " << step << " seed " << seed;
    // Each part of the line table keeps its own invariant.
    ASSERT_EQ(lines.check(), "") << "step " << step << " seed " << seed;
    const std::vector<RefLine> expected = referenceLines(ref);
    ASSERT_EQ(lines.Count(), int32_t(expected.size())) << "step " << step << " seed " << seed;
    // The longest line is a line of the greatest length (none when every line is empty).
    const int32_t longest = std::max_element(expected.begin(), expected.end(), [](const RefLine &a, const RefLine &b) {
        return a.length < b.length;
    })->length;
    if (longest > 0) {
        ASSERT_GE(lines.LongestLineIdx(), 0) << "step " << step << " seed " << seed;
        ASSERT_EQ(lines.lineLength(lines.LongestLineIdx()), longest) << "step " << step << " seed " << seed;
    }
    for (int32_t i = 0; i < lines.Count(); ++i) {
        const auto line = lines.getLine(i);
        ASSERT_EQ(line->offset(), expected[size_t(i)].offset) << "line " << i << " step " << step << " seed " << seed;
        ASSERT_EQ(line->length(), expected[size_t(i)].length) << "line " << i << " step " << step << " seed " << seed;
        ASSERT_EQ(line->delimiterLength, expected[size_t(i)].delimiter)
            << "line " << i << " step " << step << " seed " << seed;
        // Every offset inside the line, its start included, maps back to it.
        for (int32_t o = std::max(line->offset(), 1); o < line->offset() + line->length(); ++o)
            ASSERT_EQ(lines.getLineNumberForOffset(o, 0), i) << "offset " << o << " step " << step << " seed " << seed;
    }
}

void runSeed(uint32_t seed, int steps)
{
    std::mt19937 rng(seed);
    GapBuffer buffer;
    LineManager lines(&buffer, 4);
    std::u32string ref = randomText(rng, 40, false);
    buffer.setText(TextCodec::toQString(ref));
    lines.setText(buffer.Length());
    expectSameLines(buffer, lines, ref, -1, seed);
    // Edits since the document was set, to undo: offset, the text removed, the length inserted.
    struct Edit {
        int32_t offset;
        std::u32string removed;
        int32_t inserted;
    };
    std::vector<Edit> history;
    bool widened = false;
    int widenings = 0, undosAcrossWidening = 0;
    size_t widenedAt = 0; // history entries before the edit that widened
    const auto apply = [&](int32_t offset, int32_t removed, const std::u32string &inserted) {
        ref.replace(size_t(offset), size_t(removed), inserted);
        const QString text = TextCodec::toQString(inserted);
        buffer.replace(offset, removed, text);
        lines.replace(offset, removed, text);
    };

    for (int step = 0; step < steps; ++step) {
        const int32_t len = int32_t(ref.size());
        std::uniform_int_distribution<int32_t> at(0, len);
        const int32_t offset = at(rng);
        std::uniform_int_distribution<int> kind(0, 11);
        const int k = kind(rng);
        if (k >= 10 && !history.empty()) { // undo the last edit, or all of them
            for (size_t n = k == 10 ? 1 : history.size(); n > 0; --n) {
                const Edit e = history.back();
                history.pop_back();
                undosAcrossWidening += widened && history.size() == widenedAt;
                apply(e.offset, e.inserted, e.removed);
            }
            expectSameLines(buffer, lines, ref, step, seed);
            ASSERT_EQ(buffer.CellBytes(), widened ? 4 : 1) << "step " << step << " seed " << seed;
            if (::testing::Test::HasFatalFailure())
                return;
            continue;
        }
        int32_t removed = 0;
        std::u32string inserted;
        if (k <= 4) { // one character typed or deleted: the fast paths
            if (k <= 2 || len == offset)
                inserted = randomText(rng, 1).substr(0, 1);
            else
                removed = 1;
            if (inserted.empty() && removed == 0)
                inserted = U"x";
        } else {
            std::uniform_int_distribution<int32_t> cut(0, std::min(len - offset, 6));
            removed = cut(rng);
            inserted = randomText(rng, 6);
        }
        history.push_back({offset, ref.substr(size_t(offset), size_t(removed)), int32_t(inserted.size())});
        if (!widened && beyondLatin1(inserted)) {
            widened = true;
            ++widenings;
            widenedAt = history.size() - 1;
        }
        apply(offset, removed, inserted);
        expectSameLines(buffer, lines, ref, step, seed);
        // Wide from the first character that needs it on, whatever is removed later.
        ASSERT_EQ(buffer.CellBytes(), widened ? 4 : 1) << "step " << step << " seed " << seed;
        if (::testing::Test::HasFatalFailure())
            return;
        // Keep the document small enough that every step checks all of it, and
        // start a narrow one now and then.
        if (ref.size() > 700 || step % 150 == 149) {
            ref = randomText(rng, 40, false);
            buffer.setText(TextCodec::toQString(ref));
            lines.setText(buffer.Length());
            history.clear();
            widened = false;
            ASSERT_EQ(buffer.CellBytes(), 1);
        }
    }
    // The default run's seed reaches both: a widening in the middle of a
    // document's edits, and undos back across it.
    if (seed == 20261216u && steps == 3000) {
        EXPECT_GT(widenings, 3);
        EXPECT_GT(undosAcrossWidening, 0);
    }
}

} // namespace

TEST(TextModelDifferential, RandomEditsKeepBufferAndLinesEqualToAReferenceString)
{
    const int steps = orvane::test::soakSteps(3000);
    for (uint32_t seed : orvane::test::soakSeeds({20261216u, 1, 2, 3}))
        ASSERT_NO_FATAL_FAILURE(runSeed(seed, steps)) << "seed " << seed;
}
