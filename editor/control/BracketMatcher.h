#pragma once

#include <QString>

#include <functional>
#include <string_view>

// The partner search of bracket matching. Pairs are taken by position from
// "([{" and ")]}"; a search counts only the two characters of its own pair,
// wherever they stand, so other brackets, strings and comments do not matter.
// Offsets are character offsets of the document; `charAt` reads one character.
class BracketMatcher
{
public:
    using CharAt = std::function<char32_t(int offset)>;

    static const QString &openingChars();
    static const QString &closingChars();

    // True when the text holds one of the six bracket characters.
    static bool IsBlockChar(const QString &text);

    // The partner of the closing bracket at `offset`, searched before it, or -1.
    // `opening` receives the partner character ("" when `closing` is no closing bracket).
    static int PreviousBlockChar(const CharAt &charAt, const QString &closing, int offset,
                                 QString &opening);
    // The partner of the opening bracket at `offset`, searched up to `textLength`, or -1.
    static int NextBlockChar(const CharAt &charAt, int textLength, const QString &opening,
                             int offset, QString &closing);
    // The same search over the text after `offset`, handed over as the runs it is
    // stored in (`first` starts at offset + 1): a search through a large document
    // makes no call per character.
    static int NextBlockChar(std::u32string_view first, std::u32string_view second, const QString &opening,
                             int offset, QString &closing);
};
