/*
 * Pins down which offsets a range covers and when it reports a new length, using a subclass that
 * counts the notifications.
 */
#include "editor/text/DataRange.h"
#include "editor/text/ModifiedLineRange.h"

#include <gtest/gtest.h>

namespace {

struct CountingRange : DataRange {
    using DataRange::DataRange;
    int calls = 0;
    int32_t seen = 0;
    void LengthChanged() override
    {
        ++calls;
        // Reading the length inside the hook shows whether the new value was stored before the
        // call.
        seen = length();
    }
};

TEST(DataRange, ContainsItsHalfOpenSpan)
{
    const DataRange r(5, 3);
    EXPECT_EQ(r.EndOffset(), 8);
    for (int32_t i : {5, 6, 7})
        EXPECT_TRUE(r.inRange(i)) << i;
    for (int32_t i : {4, 8})
        EXPECT_FALSE(r.inRange(i)) << i;
    EXPECT_FALSE(DataRange(5, 0).inRange(5));
    const DataRange negative(5, -2);
    // 5 + -2 = 3: the end lies before the start, so no offset is inside.
    EXPECT_EQ(negative.EndOffset(), 3);
    for (int32_t i : {3, 4, 5})
        EXPECT_FALSE(negative.inRange(i)) << i;
}

TEST(DataRange, LengthChangedFiresOnceOnARealChangeAfterTheStore)
{
    CountingRange r(2, 4);
    EXPECT_EQ(r.calls, 0); // constructing never notifies
    r.setLength(4);
    r.setOffset(9);
    EXPECT_EQ(r.calls, 0);
    r.setLength(7);
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(r.seen, 7);
}

} // namespace
