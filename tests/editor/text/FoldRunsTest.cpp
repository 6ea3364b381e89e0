// Folds kept as runs against a plain vector of fold ends: random inserts,
// removals, folds and unfolds, every answer compared after each step.
// ORVANE_SOAK_SEED and ORVANE_SOAK_STEPS run it long.
#include "editor/text/FoldRuns.h"
#include "support/SoakSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// One entry per line: the end of the block its fold hides, -1 when unfolded.
struct PlainEnds {
    std::vector<int32_t> end;

    // A fold whose block holds the place grows; folds after it move.
    void insert(int32_t at, int32_t count)
    {
        for (int32_t &e : end) {
            if (e >= at)
                e += count;
        }
        end.insert(end.begin() + at, size_t(count), -1);
    }
    // Folds on the removed lines go; a fold whose end goes ends on the line before them.
    void erase(int32_t from, int32_t to)
    {
        for (int32_t &e : end) {
            if (e >= to)
                e -= to - from;
            else if (e >= from)
                e = from - 1;
        }
        end.erase(end.begin() + from, end.begin() + to);
    }
};

void expectSameAs(const FoldRuns &runs, const PlainEnds &plain, const std::string &where)
{
    ASSERT_EQ(runs.check(), "") << where;
    const int32_t n = int32_t(plain.end.size());
    ASSERT_EQ(runs.lines(), n) << where;
    std::vector<std::pair<int32_t, int32_t>> folds;
    for (int32_t i = 0; i < n; ++i) {
        ASSERT_EQ(runs.foldEnd(i), plain.end[size_t(i)]) << where << " line " << i;
        if (plain.end[size_t(i)] >= 0)
            folds.emplace_back(i, plain.end[size_t(i)]);
    }
    ASSERT_EQ(runs.allFolds(), folds) << where;
    ASSERT_EQ(runs.folds(), int32_t(folds.size())) << where;
    ASSERT_EQ(runs.foldEnd(-1), -1) << where;
    ASSERT_EQ(runs.foldEnd(n), -1) << where;
    // The next fold from every line, and within a window of a few lines.
    for (int32_t from = -1; from <= n; ++from) {
        const auto next = std::find_if(folds.begin(), folds.end(), [&](const auto &f) { return f.first >= from; });
        const int32_t expected = next == folds.end() ? -1 : next->first;
        ASSERT_EQ(runs.nextFold(from, n), expected) << where << " from " << from;
        ASSERT_EQ(runs.nextFold(from, from + 3), expected >= 0 && expected < from + 3 ? expected : -1)
            << where << " from " << from;
    }
}

} // namespace

// Lines added inside a folded block lengthen its fold, lines added after it
// move it, and removals shorten it or take it away with its line.
TEST(FoldRuns, RandomEditsAndFoldsAgreeWithAPlainVector)
{
    for (const uint32_t seed : orvane::test::soakSeeds({1, 2, 3, 4})) {
        std::mt19937 rng(seed);
        const auto pick = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
        FoldRuns runs;
        PlainEnds plain;
        const int32_t start = pick(0, 40);
        runs.reset(start);
        plain.end.assign(size_t(start), -1);
        std::string last = "reset " + std::to_string(start);
        for (int step = 0; step < orvane::test::soakSteps(400); ++step) {
            const int32_t n = int32_t(plain.end.size());
            const int kind = pick(0, 9);
            if (kind < 2) {
                const int32_t at = pick(0, n);
                const int32_t count = pick(1, 6);
                runs.insert(at, count);
                plain.insert(at, count);
                last = "insert " + std::to_string(count) + " at " + std::to_string(at);
            } else if (kind < 4 && n > 0) {
                const int32_t from = pick(0, n - 1);
                const int32_t to = std::min(n, from + pick(1, 8));
                runs.erase(from, to);
                plain.erase(from, to);
                last = "erase " + std::to_string(from) + "-" + std::to_string(to);
            } else if (kind == 4 && n > 0) {
                // Folds laid out in one go: those there and some more.
                std::vector<std::pair<int32_t, int32_t>> all;
                for (int32_t line = 0; line < n; ++line) {
                    if (plain.end[size_t(line)] < 0 && pick(0, 3) == 0)
                        plain.end[size_t(line)] = std::min(n - 1, line + pick(0, 12));
                    if (plain.end[size_t(line)] >= 0)
                        all.emplace_back(line, plain.end[size_t(line)]);
                }
                runs.assign(all);
                last = "assign " + std::to_string(all.size()) + " folds";
            } else if (kind < 8 && n > 0) {
                const int32_t line = pick(0, n - 1);
                const int32_t end = std::min(n - 1, line + pick(0, 12));
                runs.fold(line, end);
                plain.end[size_t(line)] = end;
                last = "fold " + std::to_string(line) + " to " + std::to_string(end);
            } else if (n > 0) {
                const int32_t from = pick(0, n - 1);
                const int32_t to = std::min(n, from + pick(1, 5));
                runs.unfold(from, to);
                std::fill(plain.end.begin() + from, plain.end.begin() + to, -1);
                last = "unfold " + std::to_string(from) + "-" + std::to_string(to);
            }
            ASSERT_NO_FATAL_FAILURE(expectSameAs(runs, plain,
                "seed " + std::to_string(seed) + " step " + std::to_string(step) + " after " + last));
        }
    }
}
