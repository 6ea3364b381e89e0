#include "windows/editor/HexConverter.h"

#include <gtest/gtest.h>

// The low 32 bits of the decimal number, read as the numeric fields read
// theirs, in upper-case hexadecimal.
TEST(HexConverter, WritesTheLowThirtyTwoBitsInUpperCaseHex)
{
    struct Case {
        const char *decimal;
        const char *hex;
    };
    const Case cases[] = {
        {"255", "FF"},
        {"10", "A"},
        {"", "0"},
        {"0", "0"},
        {"4294967295", "FFFFFFFF"},
        {"4294967296", "0"},
        {"4294967551", "FF"},
        {"-1", "FFFFFFFF"},
        {"99999999999999999999", "FFFFFFFF"},
        {"16abc", "10"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HexConverter::Calculate(QLatin1String(c.decimal)), QLatin1String(c.hex)) << c.decimal;
}
