#include "editor/text/LineColourCache.h"

#include <QString>
#include <gtest/gtest.h>

#include <map>

namespace {

HighlightContext *context(uintptr_t n)
{
    return reinterpret_cast<HighlightContext *>(n * 16);
}

// A colouring told apart by its end context and marks.
LineColourCache::Colouring colouringNumber(uintptr_t n)
{
    LineColourCache::Colouring c;
    c.end = context(n);
    c.blockStart = n % 2 == 0;
    c.blockEnd = n % 3 == 0;
    return c;
}

QString textNumber(int n)
{
    return QStringLiteral("    Name (N%1, 0x%2) // line").arg(n).arg(n, 4, 16, QLatin1Char('0'));
}

// What a caller does for one line: look it up, and hold it on a miss.
// Returns whether it was found; a found colouring must be the one held for
// exactly that text and starting context.
bool colourOne(LineColourCache &cache, const QString &text, HighlightContext *start, uintptr_t expected)
{
    if (const LineColourCache::Colouring *known = cache.find(text, start)) {
        EXPECT_EQ(known->end, context(expected)) << text.toStdString();
        EXPECT_EQ(known->blockStart, expected % 2 == 0);
        EXPECT_EQ(known->blockEnd, expected % 3 == 0);
        return true;
    }
    cache.insert(text, start, colouringNumber(expected));
    return false;
}

} // namespace

TEST(LineColourCache, StopsHoldingLinesThatDoNotRepeatAndStartsAgainWhenTheyDo)
{
    LineColourCache cache;
    // Lines that never repeat: after a window of misses only one in
    // kSparseStep is looked up and held.
    const int unique = 20000;
    for (int i = 0; i < unique; ++i)
        EXPECT_FALSE(colourOne(cache, textNumber(i), nullptr, uintptr_t(i) + 1));
    EXPECT_TRUE(cache.sparse());
    EXPECT_LT(cache.size(), size_t(LineColourCache::kFullWindow + unique / LineColourCache::kSparseStep + 64));

    // A stretch of a few lines repeated over and over is caught by the
    // sampled lookups, and the cache goes back to every line.
    int found = 0;
    const int repeats = 4000;
    for (int i = 0; i < repeats; ++i) {
        const int n = 100000 + i % 7;
        found += colourOne(cache, textNumber(n), nullptr, uintptr_t(n)) ? 1 : 0;
    }
    EXPECT_FALSE(cache.sparse());
    EXPECT_GT(found, repeats * 3 / 4);

    // The same texts from another context are other entries.
    EXPECT_FALSE(colourOne(cache, textNumber(100000), context(3), 77));
    EXPECT_TRUE(colourOne(cache, textNumber(100000), context(3), 77));
    EXPECT_TRUE(colourOne(cache, textNumber(100000), nullptr, 100000));
}

TEST(LineColourCache, ForgettingAtItsBoundsNeverAnswersFromTheOldGeneration)
{
    // Small bounds: entries, and units of text.
    for (const auto &[entries, units] : {std::pair<size_t, size_t> {5, 1 << 20}, {1000, 200}}) {
        LineColourCache cache(entries, units);
        std::map<int, bool> held;
        for (int round = 0; round < 3; ++round) {
            for (int i = 0; i < 40; ++i) {
                const int n = (i * 7 + round) % 23;
                colourOne(cache, textNumber(n), nullptr, uintptr_t(n) + 1);
                EXPECT_LE(cache.size(), entries);
            }
        }
        // Whatever is found is the right colouring (checked in colourOne), and
        // the most recent line is always held.
        const QString last = textNumber(5);
        cache.insert(last, nullptr, colouringNumber(6));
        const LineColourCache::Colouring *known = cache.find(last, nullptr);
        ASSERT_NE(known, nullptr);
        EXPECT_EQ(known->end, context(6));
    }

    // A text longer than the unit bound is never held.
    LineColourCache tiny(10, 16);
    const QString longer(20, QLatin1Char('x'));
    tiny.insert(longer, nullptr, colouringNumber(1));
    EXPECT_EQ(tiny.size(), 0u);
    EXPECT_EQ(tiny.find(longer, nullptr), nullptr);
}

// Giving a cache back in steps: from the first step nothing is found, each
// step takes a bounded share, and the cache serves again afterwards. A cache
// that held many entries also gives its pages back, in further steps; one
// that held few (a keystroke's run) keeps them for the next run.
TEST(LineColourCache, GivesItsMemoryBackInBoundedSteps)
{
    struct Case {
        int distinct;
        bool pagesToo;
    };
    for (const Case &c : {Case {100, false}, Case {400, true}}) {
        LineColourCache cache;
        for (int i = 0; i < c.distinct; ++i)
            colourOne(cache, textNumber(i), nullptr, uintptr_t(i) + 1);
        ASSERT_TRUE(colourOne(cache, textNumber(7), nullptr, 8));

        int steps = 0;
        while (cache.releaseSome(30)) {
            ++steps;
            EXPECT_EQ(cache.size(), 0u);
            EXPECT_EQ(cache.find(textNumber(7), nullptr), nullptr);
        }
        // The entries 30 at a time, then (a run that held many) the blocks' pages a share at a time.
        const int entrySteps = (c.distinct + 29) / 30 - 1;
        if (c.pagesToo)
            EXPECT_GT(steps, entrySteps) << c.distinct;
        else
            EXPECT_EQ(steps, entrySteps) << c.distinct;
        EXPECT_FALSE(cache.releaseSome(30)) << "an empty cache has nothing left to give";

        EXPECT_FALSE(colourOne(cache, textNumber(7), nullptr, 8));
        EXPECT_TRUE(colourOne(cache, textNumber(7), nullptr, 8));
        cache.forget();
        EXPECT_FALSE(colourOne(cache, textNumber(7), nullptr, 8)) << "forgotten, memory kept";
    }
}
