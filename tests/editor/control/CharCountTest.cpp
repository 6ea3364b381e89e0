#include "editor/control/CharClasses.h"

#include <gtest/gtest.h>

// A surrogate pair is one character; a lone half of one counts as one too.
// unitIndex turns a character offset back into a QString index.
TEST(CharClasses, CountsCharactersAndFindsTheirUnits)
{
    const QChar high(char16_t(0xD83D)), low(char16_t(0xDE00));
    struct Case {
        QString text;
        int chars;
    };
    const Case cases[] = {
        {"", 0},
        {"abc", 3},
        {QString(high) + low, 1},
        {QString("a") + high + low + "b", 3},
        {QString(high) + high + low, 2},
        {QString(high) + low + low, 2},
        {QString(low) + high, 2},
        {QString(high), 1},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(CharClasses::charCount(c.text), c.chars) << c.text.size();
        EXPECT_EQ(CharClasses::unitIndex(c.text, c.chars), c.text.size());
        EXPECT_EQ(CharClasses::unitIndex(c.text, c.chars + 5), c.text.size());
    }
    const QString mixed = QString("a") + high + low + "b";
    EXPECT_EQ(CharClasses::unitIndex(mixed, 1), 1);
    EXPECT_EQ(CharClasses::unitIndex(mixed, 2), 3);
    EXPECT_EQ(CharClasses::unitIndex(mixed, 0), 0);
}
