#include "editor/text/TextCodec.h"

#include <gtest/gtest.h>

// Cells become UTF-16 in one string however the runs are split: a character
// above U+FFFF as a surrogate pair, a lone surrogate cell as itself, a cell
// past U+10FFFF as the replacement character.
TEST(TextCodec, CellsBecomeOneStringWhereverTheRunsSplit)
{
    const std::u32string cells = {U'a', U'\U0001F600', char32_t(0xD800), char32_t(0x110000), U'b'};
    QString expected = QStringLiteral("a");
    expected += QString::fromUcs4(U"\U0001F600", 1);
    expected += QChar(char16_t(0xD800));
    expected += QChar(QChar::ReplacementCharacter);
    expected += QLatin1Char('b');
    const std::u32string_view all(cells);
    for (size_t split = 0; split <= cells.size(); ++split)
        EXPECT_EQ(TextCodec::toQString(all.substr(0, split), all.substr(split)), expected) << split;
    EXPECT_EQ(TextCodec::toQString(all), expected);
    EXPECT_EQ(TextCodec::toQString(U"plain", 5), QStringLiteral("plain"));
    EXPECT_EQ(TextCodec::toQString(U"", 0), QString());
}
