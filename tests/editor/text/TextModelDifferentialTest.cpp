// Random edits applied to GapBuffer + LineManager and to a plain reference
// string must agree after every step. ORVANE_SOAK_SEED / ORVANE_SOAK_STEPS run
// it long ("random" as the seed picks a fresh one).
#include "editor/text/GapBuffer.h"
#include "editor/text/LineManager.h"
#include "editor/text/TextCodec.h"
#include "LineReference.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

std::u32string randomText(std::mt19937 &rng, int maxLen)
{
    static const char32_t alphabet[] = {U'a', U'b', U'{', U' ', U'\t', U'\r', U'\n', U'\r', U'\n', U'\u00e9', U'\U0001F600'};
    std::uniform_int_distribution<int> len(0, maxLen);
    std::uniform_int_distribution<size_t> pick(0, std::size(alphabet) - 1);
    std::u32string s(size_t(len(rng)), U'a');
    for (auto &c : s)
        c = alphabet[pick(rng)];
    return s;
}

uint32_t soakSeed()
{
    const QByteArray env = qgetenv("ORVANE_SOAK_SEED");
    if (env.isEmpty())
        return 20261216u;
    if (env == "random")
        return std::random_device{}();
    return env.toUInt();
}

int soakSteps()
{
    const QByteArray env = qgetenv("ORVANE_SOAK_STEPS");
    return env.isEmpty() ? 3000 : env.toInt();
}

void expectSameLines(const GapBuffer &buffer, const LineManager &lines, const std::u32string &ref, int step,
                     uint32_t seed)
{
    ASSERT_EQ(buffer.getText32(0, buffer.Length()), ref) << "step " << step << " seed " << seed;
    const std::vector<RefLine> expected = referenceLines(ref);
    ASSERT_EQ(lines.Count(), int32_t(expected.size())) << "step " << step << " seed " << seed;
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

TEST(TextModelDifferential, RandomEditsKeepBufferAndLinesEqualToAReferenceString)
{
    const uint32_t seed = soakSeed();
    const int steps = soakSteps();
    std::mt19937 rng(seed);
    GapBuffer buffer;
    LineManager lines(&buffer, 4);
    std::u32string ref = randomText(rng, 40);
    buffer.setText(TextCodec::toQString(ref));
    lines.setText(buffer.Length());
    expectSameLines(buffer, lines, ref, -1, seed);

    for (int step = 0; step < steps; ++step) {
        const int32_t len = int32_t(ref.size());
        std::uniform_int_distribution<int32_t> at(0, len);
        const int32_t offset = at(rng);
        std::uniform_int_distribution<int> kind(0, 9);
        const int k = kind(rng);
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
        ref.replace(size_t(offset), size_t(removed), inserted);
        const QString text = TextCodec::toQString(inserted);
        buffer.replace(offset, removed, text);
        lines.replace(offset, removed, text);
        expectSameLines(buffer, lines, ref, step, seed);
        if (::testing::Test::HasFatalFailure())
            return;
        // Keep the document small enough that every step checks all of it.
        if (ref.size() > 700) {
            ref = randomText(rng, 40);
            buffer.setText(TextCodec::toQString(ref));
            lines.setText(buffer.Length());
        }
    }
}

} // namespace
