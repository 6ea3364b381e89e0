#pragma once

#include <QString>

class GapBuffer;

// The partner search of bracket matching. Pairs are taken by position from
// "([{" and ")]}"; a search counts only the two characters of its own pair,
// wherever they stand, so other brackets, strings and comments do not matter.
// Offsets are character offsets of the document. The searches read the
// buffer's cells in place (no copy, no call per character).
class BracketMatcher
{
public:
    static const QString &openingChars();
    static const QString &closingChars();

    // True when the text holds one of the six bracket characters.
    static bool IsBlockChar(const QString &text);

    // The partner of the closing bracket at `offset`, searched before it, or -1.
    // `opening` receives the partner character ("" when `closing` is no closing bracket).
    static int PreviousBlockChar(const GapBuffer &text, const QString &closing, int offset, QString &opening);
    // The partner of the opening bracket at `offset`, searched after it up to
    // `end` (exclusive; a negative `end` means the end of the text), or -1.
    static int NextBlockChar(const GapBuffer &text, const QString &opening, int offset, QString &closing, int end = -1);
};
