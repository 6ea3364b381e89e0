/*
 * Pins down the rules by which line ranges and coloured character marks are combined when they are
 * added to their managers. Line ranges merge when they overlap or leave a one-line gap, and the
 * manager hands them out again last first, each with a cursor that walks its lines. Character
 * marks merge only within one colour; a mark of another colour cuts away what it covers. Both
 * lists keep their own order, which the comparisons include.
 */
#include "editor/text/CharSelection.h"
#include "editor/text/CharSelectionManager.h"
#include "editor/text/ModifiedLineRange.h"
#include "editor/text/ModifiedLineRangeManager.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

TEST(ModifiedLineRange, OverlapCodes)
{
    const struct {
        int32_t ao, al, bo, bl, code;
    } cases[] = {
        {5, 3, 5, 3, 7},
        {5, 5, 7, 3, 1},
        {7, 3, 5, 5, 3},
        {5, 2, 5, 5, 6},
        {5, 5, 5, 2, 4},
        {6, 2, 4, 6, 2},
        {4, 6, 6, 2, 5},
        {2, 3, 6, 2, 8},
        {6, 2, 2, 3, 9},
        {2, 3, 5, 2, 0},
        {2, 3, 9, 2, 0},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ModifiedLineRange(c.ao, c.al).OverlapsRange(ModifiedLineRange(c.bo, c.bl)), c.code)
            << c.ao << "," << c.al << " vs " << c.bo << "," << c.bl;
    }
}

TEST(ModifiedLineRange, CursorWalksOnceAndRestartsOnRequest)
{
    ModifiedLineRange r(10, 3);
    std::vector<int32_t> walked;
    // NextIndex only asks whether a line is left; CurrentIndex returns it and steps on. After the
    // last line it gives -1.
    while (r.NextIndex())
        walked.push_back(r.CurrentIndex());
    EXPECT_EQ(walked, (std::vector<int32_t> {10, 11, 12}));
    EXPECT_EQ(r.CurrentIndex(), -1);
    r.setLength(3); // storing the same length does not restart
    EXPECT_EQ(r.CurrentIndex(), -1);

    r.ResetIndex();
    r.ResetIndex(); // two requests, one restart
    EXPECT_EQ(r.CurrentIndex(), 10);
    EXPECT_EQ(r.CurrentIndex(), 11);

    // The cursor holds a line number, not a distance from the offset: after 10 and 11 it still
    // gives 12 although the range now begins at 20. Only the changed length sends it to the new
    // start.
    r.setOffset(20); // moving never restarts
    EXPECT_EQ(r.CurrentIndex(), 12);
    r.setLength(2);
    EXPECT_EQ(r.CurrentIndex(), 20);

    // An empty range still answers 0, which looks like a real line, so a walk has to ask NextIndex
    // first.
    ModifiedLineRange empty;
    EXPECT_EQ(empty.CurrentIndex(), 0);
    EXPECT_FALSE(empty.NextIndex());
}

std::vector<std::pair<int32_t, int32_t>> spans(const ModifiedLineRangeManager &m)
{
    std::vector<std::pair<int32_t, int32_t>> out;
    for (const auto &r : m.ranges())
        out.emplace_back(r->offset(), r->length());
    return out;
}

TEST(ModifiedLineRangeManager, MergesOverlapsAndOneLineGapsButNotTouchingRanges)
{
    ModifiedLineRangeManager m;
    m.AddRange(std::make_shared<ModifiedLineRange>(2, 3));
    m.AddRange(std::make_shared<ModifiedLineRange>(6, 2));
    EXPECT_EQ(spans(m), (std::vector<std::pair<int32_t, int32_t>> {{2, 6}}));

    ModifiedLineRangeManager touching;
    touching.AddRange(std::make_shared<ModifiedLineRange>(2, 3));
    touching.AddRange(std::make_shared<ModifiedLineRange>(5, 2));
    EXPECT_EQ(touching.RangeCount(), 2);

    // One pass: a waiting range passed while the new one was small is not looked at again.
    ModifiedLineRangeManager single;
    single.AddRange(std::make_shared<ModifiedLineRange>(0, 3));
    // AddRange returns the stored range, so moving it afterwards bypasses the merging and leaves
    // two ranges one line apart. The new (6,4) is three lines from (0,3) and passes it, then joins
    // (4,4) into (4,6). Only now is (0,3) near enough, but it is not revisited.
    single.AddRange(std::make_shared<ModifiedLineRange>(20, 4))->setOffset(4); // the list is now (0,3), (4,4)
    single.AddRange(std::make_shared<ModifiedLineRange>(6, 4));
    EXPECT_EQ(spans(single), (std::vector<std::pair<int32_t, int32_t>> {{0, 3}, {4, 6}}));

    EXPECT_TRUE(single.containsLine(9));
    EXPECT_FALSE(single.containsLine(3));

    ModifiedLineRangeManager same;
    same.AddRange(std::make_shared<ModifiedLineRange>(5, 3));
    // An equal range takes the place of the waiting one: the list then holds the new object, so a
    // pointer to the old one no longer refers to a listed range.
    auto equal = std::make_shared<ModifiedLineRange>(5, 3);
    EXPECT_EQ(same.AddRange(equal), equal);
    EXPECT_EQ(same.RangeCount(), 1);
    EXPECT_EQ(same.ranges().back(), equal);
    EXPECT_EQ(same.AddRange(std::make_shared<ModifiedLineRange>(40, 0)), nullptr);
    EXPECT_EQ(same.RangeCount(), 1);
}

TEST(ModifiedLineRangeManager, HandsOutTheLastRangeFirstAndAGrownRangeRestarts)
{
    ModifiedLineRangeManager m;
    for (int32_t first : {0, 20, 40})
        m.AddRange(std::make_shared<ModifiedLineRange>(first, 2));
    std::vector<int32_t> order;
    // The loop ends only because NextRange takes the range out of the list.
    while (m.RangeCount() > 0)
        order.push_back(m.NextRange()->offset());
    EXPECT_EQ(order, (std::vector<int32_t> {40, 20, 0}));

    auto walking = std::make_shared<ModifiedLineRange>(5, 3);
    walking->CurrentIndex();
    m.AddRange(std::make_shared<ModifiedLineRange>(2, 4));
    m.AddRange(walking);
    EXPECT_EQ(walking->CurrentIndex(), 2);
}

using Mark = std::tuple<int32_t, int32_t, int32_t, int32_t, QRgb>;
constexpr QRgb red = 0xFF0000, blue = 0x0000FF;

// Flattens the marks in list order, so a comparison also fixes where the remainders and the new
// mark stand.
std::vector<Mark> marks(const CharSelectionManager &m)
{
    std::vector<Mark> out;
    for (const auto &s : m.selections())
        out.emplace_back(s->offset(), s->length(), s->StartLine, s->EndLine, s->SelectionColor);
    return out;
}

TEST(CharSelectionManager, MergesTrimsAndSplitsMarks)
{
    const struct {
        const char *name;
        Mark existing, added;
        std::vector<Mark> result;
    } cases[] = {
        {"same colour overlapping merges", {12, 10, 1, 2, red}, {10, 5, 1, 1, red}, {{10, 12, 1, 2, red}}},
        {"same colour touching stays apart", {15, 3, 1, 1, red}, {10, 5, 1, 1, red},
            {{15, 3, 1, 1, red}, {10, 5, 1, 1, red}}},
        {"inside another colour splits it", {10, 10, 1, 2, red}, {12, 4, 1, 1, blue},
            {{10, 2, 1, 1, red}, {16, 4, 1, 2, red}, {12, 4, 1, 1, blue}}},
        {"over another colour's end trims it", {10, 10, 1, 2, red}, {12, 20, 1, 3, blue},
            {{10, 2, 1, 1, red}, {12, 20, 1, 3, blue}}},
        {"over another colour's start trims it", {10, 10, 1, 2, red}, {5, 10, 0, 1, blue},
            {{15, 5, 1, 2, red}, {5, 10, 0, 1, blue}}},
        {"covering another colour removes it", {10, 10, 1, 2, red}, {10, 10, 1, 2, blue}, {{10, 10, 1, 2, blue}}},
        {"covering more removes it too", {10, 10, 1, 2, red}, {8, 14, 1, 2, blue}, {{8, 14, 1, 2, blue}}},
    };
    for (const auto &c : cases) {
        CharSelectionManager m;
        auto mark = [](const Mark &k) {
            return std::make_shared<CharSelection>(
                std::get<0>(k), std::get<1>(k), std::get<2>(k), std::get<3>(k), std::get<4>(k));
        };
        m.AddSelection(mark(c.existing));
        m.AddSelection(mark(c.added));
        EXPECT_EQ(marks(m), c.result) << c.name;
        EXPECT_EQ(m.SelectionCount(), int32_t(c.result.size())) << c.name;
    }
}

TEST(CharSelectionManager, SplitPartsKeepTheirFlagsAndZeroLengthIsIgnored)
{
    CharSelectionManager m;
    auto rounded = std::make_shared<CharSelection>(10, 10, 1, 2, red);
    rounded->Rounded = true;
    rounded->LosesFocus = false;
    m.AddSelection(rounded);
    m.AddSelection(std::make_shared<CharSelection>(12, 4, 1, 1, blue));
    ASSERT_EQ(m.SelectionCount(), 3);
    // Index 1 is the back part, an object made by the split, so its flags are right only if they
    // were copied.
    EXPECT_TRUE(m.selections()[1]->Rounded);
    EXPECT_FALSE(m.selections()[1]->LosesFocus);

    EXPECT_EQ(m.AddSelection(std::make_shared<CharSelection>(11, 0, 1, 1, red)), nullptr);
    EXPECT_EQ(m.SelectionCount(), 3);
    m.Clear();
    EXPECT_EQ(m.SelectionCount(), 0);
}

TEST(CharSelectionManager, SelectionsForLineListsMarksTouchingIt)
{
    CharSelectionManager m;
    m.AddSelection(std::make_shared<CharSelection>(0, 5, 0, 1, red));
    m.AddSelection(std::make_shared<CharSelection>(10, 5, 1, 3, red));
    m.AddSelection(std::make_shared<CharSelection>(30, 5, 2, 2, red));
    const auto found = m.SelectionsForLine(2);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->offset(), 10);
    EXPECT_EQ(found[1]->offset(), 30);

    // The constructor with values turns LosesFocus on, the default one leaves it off.
    const CharSelection five(1, 2, 3, 4, red), none;
    EXPECT_TRUE(five.LosesFocus);
    EXPECT_FALSE(five.Rounded);
    EXPECT_FALSE(none.LosesFocus);
    EXPECT_FALSE(none.Rounded);
}

} // namespace
