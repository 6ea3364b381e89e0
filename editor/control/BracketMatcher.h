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

    // A partner search that runs in steps: each step scans at most a given
    // number of characters, and the bracket depth carries over to the next, so
    // the steps together find what one scan of the whole range finds.
    struct Search {
        char32_t self = 0;
        char32_t partner = 0;
        bool forward = true;
        // Forward: the first offset still to scan; backward: the offset after it.
        int next = 0;
        // Where the scan stops: forward, the end of the range (exclusive); backward, its start.
        int limit = 0;
        int depth = 0;
        int found = -1;
        bool finished() const { return found >= 0 || next == limit; }
        // Scans at most `count` more characters; true once the search has ended
        // (`found` is then the partner's offset, or -1).
        bool step(const GapBuffer &text, int count);
    };

    // The search for the partner of the closing bracket at `offset`, before it.
    // `opening` receives the partner character ("" when `closing` is no closing
    // bracket, and the search has then ended).
    static Search searchBefore(const GapBuffer &text, const QString &closing, int offset, QString &opening);
    // The search for the partner of the opening bracket at `offset`, after it up
    // to `end` (exclusive; a negative `end` means the end of the text).
    static Search searchAfter(
        const GapBuffer &text, const QString &opening, int offset, QString &closing, int end = -1);

    // The two searches in one go: the partner's offset, or -1.
    static int PreviousBlockChar(const GapBuffer &text, const QString &closing, int offset, QString &opening);
    static int NextBlockChar(const GapBuffer &text, const QString &opening, int offset, QString &closing, int end = -1);
};
