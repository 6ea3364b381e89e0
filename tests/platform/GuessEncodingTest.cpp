/*
 * Runs GuessEncoding over a table of byte strings and checks both the encoding it returns and what
 * it does to the flag passed by reference. Each row is tried with the flag starting false and
 * starting true.
 */
#include "platform/GuessEncoding.h"

#include <QSysInfo>
#include <gtest/gtest.h>

namespace {

// Expected flags are written in terms of this, so the table holds on either kind of machine: a
// big-endian mark expects true on a little-endian one and false on a big-endian one.
constexpr bool kBig = QSysInfo::ByteOrder == QSysInfo::BigEndian;

struct Case {
    const char *what;
    QByteArray bytes;
    GuessedEncoding expected;
    int flag; // -1: left as it was
};

} // namespace

// Byte-order marks first, then the bytes themselves. The flag is written only
// for UTF-16 and UTF-32, true when the text's byte order is not this machine's.
TEST(GuessEncoding, MarksThenAsciiZerosAndUtf8Shape)
{
    // Lengths are given wherever a row contains a zero byte, which would otherwise end the string
    // early. FF FE 00 00 also begins with the UTF-16 mark, so the longer UTF-32 mark has to be
    // tried first; with only one zero after it, the same start is UTF-16.
    const Case cases[] = {
        {"empty", QByteArray(), GuessedEncoding::Ascii, -1},
        {"plain ASCII", "Device (SATA)", GuessedEncoding::Ascii, -1},
        {"UTF-32 big-endian mark", QByteArray("\x00\x00\xFE\xFF", 4), GuessedEncoding::Ucs4, !kBig},
        {"UTF-32 little-endian mark", QByteArray("\xFF\xFE\x00\x00", 4), GuessedEncoding::Ucs4, kBig},
        {"UTF-16 big-endian mark", QByteArray("\xFE\xFF", 2), GuessedEncoding::Utf16, !kBig},
        {"UTF-16 little-endian mark, two bytes", QByteArray("\xFF\xFE", 2), GuessedEncoding::Utf16, kBig},
        {"UTF-16 mark and one zero", QByteArray("\xFF\xFE\x00", 3), GuessedEncoding::Utf16, kBig},
        {"UTF-8 mark before bad bytes", QByteArray("\xEF\xBB\xBF\xFF\xFE", 5), GuessedEncoding::Utf8, -1},
        {"zeros at even offsets", QByteArray("\x00\x41\x00\x42\x00\xE9", 6), GuessedEncoding::Utf16, !kBig},
        {"zeros at odd offsets", QByteArray("\x41\x00\x42\x00\xE9\x00", 6), GuessedEncoding::Utf16, kBig},
        {"cut two-byte character", QByteArray("\x41\xE9", 2), GuessedEncoding::SystemDefault, -1},
        {"two-byte character", QByteArray("\x41\xC3\xA9", 3), GuessedEncoding::Utf8, -1},
        {"ED takes any continuation", QByteArray("\x41\xED\xA0\x80", 4), GuessedEncoding::Utf8, -1},
        {"E0 needs A0 or more", QByteArray("\xE0\x80\x80", 3), GuessedEncoding::SystemDefault, -1},
        {"four bytes", QByteArray("\xF0\x9F\x98\x80", 4), GuessedEncoding::Utf8, -1},
        {"F4 above the last code point", QByteArray("\xF4\x90\x80\x80", 4), GuessedEncoding::SystemDefault, -1},
        {"overlong lead C0", QByteArray("\xC0\xAF", 2), GuessedEncoding::SystemDefault, -1},
        {"Mac Roman text",
            "Can\xAB"
            "t",
            GuessedEncoding::SystemDefault, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // With one starting value, a flag wrongly written with that same value would pass as
        // untouched.
        for (const bool before : {false, true}) {
            bool flag = before;
            EXPECT_EQ(GuessEncoding(c.bytes, flag), c.expected);
            EXPECT_EQ(flag, c.flag < 0 ? before : bool(c.flag));
        }
    }
}
