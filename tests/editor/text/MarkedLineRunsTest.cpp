// Runs of marked lines against a plain vector of marks: random inserts,
// removals, markings and stretches marked line by line, every answer compared after each step.
// ORVANE_SOAK_SEED and ORVANE_SOAK_STEPS run it long.
#include "editor/text/MarkedLineRuns.h"
#include "support/SoakSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// Walks the plain vector once and builds the expected count, unmarked lines and runs as it goes,
// asking the runs about each line on the way. It returns void because a failed ASSERT leaves only
// this function, so the caller has to test for a fatal failure itself.
void expectSameAs(const MarkedLineRuns &runs, const std::vector<bool> &marks, const std::string &where)
{
    ASSERT_EQ(runs.check(), "") << where;
    const int32_t n = int32_t(marks.size());
    ASSERT_EQ(runs.lines(), n) << where;
    int32_t marked = 0;
    std::vector<int32_t> unmarked;
    std::vector<MarkedLineRuns::Run> markedRuns;
    for (int32_t i = 0; i < n; ++i) {
        ASSERT_EQ(runs.markedBefore(i), marked) << where << " line " << i;
        ASSERT_EQ(runs.isMarked(i), marks[size_t(i)]) << where << " line " << i;
        // The run holding the line reaches exactly as far as equal marks do.
        const MarkedLineRuns::Run run = runs.runAt(i);
        ASSERT_TRUE(run.first <= i && i < run.end && run.marked == marks[size_t(i)]) << where << " line " << i;
        ASSERT_TRUE(run.first == 0 || marks[size_t(run.first - 1)] != run.marked) << where << " line " << i;
        ASSERT_TRUE(run.end == n || marks[size_t(run.end)] != run.marked) << where << " line " << i;
        if (marks[size_t(i)]) {
            ++marked;
            // A marked line lengthens the last run only if that run ended right here; otherwise a
            // gap lies between and a new run starts. Marks 1,1,0,1 give the runs 0 to 2 and 3 to
            // 4, ends excluded.
            if (markedRuns.empty() || markedRuns.back().end != i)
                markedRuns.push_back({i, i + 1, true});
            else
                ++markedRuns.back().end;
        } else {
            unmarked.push_back(i);
        }
    }
    ASSERT_EQ(runs.marked(), marked) << where;
    ASSERT_EQ(runs.markedBefore(n), marked) << where;
    // Lines outside the range are legal questions: past the end the count stays at the total,
    // before the start it is 0, and neither side is marked.
    ASSERT_EQ(runs.markedBefore(n + 5), marked) << where;
    ASSERT_EQ(runs.markedBefore(-3), 0) << where;
    ASSERT_FALSE(runs.isMarked(-1)) << where;
    ASSERT_FALSE(runs.isMarked(n)) << where;
    for (size_t k = 0; k < unmarked.size(); ++k)
        ASSERT_EQ(runs.unmarkedLine(int32_t(k)), unmarked[k]) << where << " unmarked " << k;
    ASSERT_EQ(runs.unmarkedLine(int32_t(unmarked.size())), -1) << where;
    ASSERT_EQ(runs.unmarkedLine(-1), -1) << where;
    const std::vector<MarkedLineRuns::Run> got = runs.markedRuns();
    ASSERT_EQ(got.size(), markedRuns.size()) << where;
    for (size_t k = 0; k < got.size(); ++k)
        ASSERT_TRUE(got[k].first == markedRuns[k].first && got[k].end == markedRuns[k].end) << where << " run " << k;
}

TEST(MarkedLineRuns, RandomInsertsRemovalsAndMarksAgreeWithAPlainVector)
{
    for (const uint32_t seed : orvane::test::soakSeeds({1, 2, 3, 4})) {
        std::mt19937 rng(seed);
        MarkedLineRuns runs;
        // The start may have no lines at all, so the empty case is reached as well.
        std::vector<bool> marks(size_t(std::uniform_int_distribution<int>(0, 30)(rng)), false);
        runs.reset(int32_t(marks.size()));
        const int steps = orvane::test::soakSteps(600);
        for (int step = 0; step < steps; ++step) {
            const int32_t n = int32_t(marks.size());
            // Both bounds are inclusive, and the draws share the one generator, so a seed replays
            // the same steps.
            const auto pick
                = [&](int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); };
            // Short stretches mostly, so that runs stay many; now and then a long one.
            const int32_t span = pick(0, 7) == 0 ? pick(0, 60) : pick(0, 4);
            // Out of ten draws, three insert, three erase, one assigns a listed stretch, two mark
            // and one clears.
            const int kind = pick(0, 9);
            std::string what;
            if (kind < 3) {
                // Positions reach two lines past either end. An insert there is clamped: -2 goes
                // in front, n + 2 goes at the end.
                const int32_t at = pick(-2, n + 2);
                runs.insert(at, span);
                marks.insert(marks.begin() + std::clamp(at, 0, n), size_t(span), false);
                what = "insert " + std::to_string(span) + " at " + std::to_string(at);
            } else if (kind < 6) {
                const int32_t from = pick(-2, n);
                runs.erase(from, from + span);
                const int32_t a = std::clamp(from, 0, n);
                const int32_t b = std::clamp(from + span, a, n);
                marks.erase(marks.begin() + a, marks.begin() + b);
                what = "erase " + std::to_string(span) + " at " + std::to_string(from);
            } else if (kind == 6) {
                // A stretch given its marks line by line, as lines noted in order are written.
                const int32_t from = pick(-2, n);
                // The list may name lines before the start or past the end; these must have no
                // effect. Lines of the stretch that are not listed lose their mark.
                std::vector<int32_t> listed;
                for (int32_t i = from; i < from + span; ++i) {
                    if (pick(0, 2) == 0)
                        listed.push_back(i);
                }
                runs.assign(from, from + span, listed);
                for (int32_t i = std::max(from, 0); i < std::min(from + span, n); ++i)
                    marks[size_t(i)] = std::find(listed.begin(), listed.end(), i) != listed.end();
                what = "assign " + std::to_string(span) + " at " + std::to_string(from);
            } else {
                const int32_t from = pick(-2, n);
                const bool value = kind < 9;
                runs.mark(from, from + span, value);
                for (int32_t i = std::max(from, 0); i < std::min(from + span, n); ++i)
                    marks[size_t(i)] = value;
                what = "mark " + std::to_string(span) + " at " + std::to_string(from);
            }
            expectSameAs(runs, marks, "seed " + std::to_string(seed) + " step " + std::to_string(step) + " " + what);
            // Stop at the first difference: later steps would only repeat it, and its message
            // already names the seed and step.
            if (HasFatalFailure())
                return;
            // About once in 200 steps the marks are dropped with the line count kept, so the
            // following edits start from one unmarked run.
            if (pick(0, 199) == 0) {
                runs.reset(n);
                marks.assign(size_t(n), false);
            }
        }
    }
}

} // namespace
