#pragma once

#include <QString>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Conversions between Qt's UTF-16 strings and the 32-bit cells of the text buffer.
// An unpaired surrogate becomes one cell holding the surrogate's own code, so
// every UTF-16 unit is kept and the character count stays predictable.
class TextCodec
{
public:
    static std::u32string toUtf32(const QString &text);
    // Number of code points `text` occupies as cells.
    static int32_t cellCount(const QString &text);
    // What an edit needs to know of the text it inserts, read in one pass
    // when it is Latin-1 (and in three at most otherwise).
    struct Measure {
        int32_t cells; // cellCount
        bool latin1; // fitsLatin1
    };
    static Measure measure(const QString &text);
    // Writes the cells of `text` to `out`, which holds at least cellCount(text) cells.
    static void writeCells(const QString &text, char32_t *out);
    // As writeCells, in one pass over a text without surrogates, for `out`
    // holding text.size() cells; returns how many cells it wrote. Lists every
    // CR and LF in `lineEnds` as (index << 1) | (unit is CR), in text order,
    // when it wrote text.size() cells; else (surrogate pairs joined, so unit
    // indices are not cell indices) leaves `lineEnds` empty.
    static int32_t writeAllCells(const QString &text, char32_t *out, std::vector<uint32_t> &lineEnds);
    // Whether every character of `text` is Latin-1 (U+0000 to U+00FF), so
    // that it fits one-byte cells.
    static bool fitsLatin1(const QString &text);
    // As writeAllCells for a text that fitsLatin1, one byte per character.
    static int32_t writeAllLatin1(const QString &text, uint8_t *out, std::vector<uint32_t> &lineEnds);
    static QString toQString(const char32_t *cells, int32_t count);
    static QString toQString(std::u32string_view cells) { return toQString(cells.data(), int32_t(cells.size())); }
    // The two runs' text as one string, made at its final size.
    static QString toQString(std::u32string_view first, std::u32string_view second);
};
