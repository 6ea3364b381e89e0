#pragma once

#include <QString>
#include <bitset>
#include <vector>

// What the syntax of a regular expression tells about where a match of it can
// begin, read without running the engine. Used to skip anchored match attempts
// that cannot succeed; never to decide a match.
//
// Invariant: every statement is conservative. `first` holds every ASCII
// character a non-empty match can begin with (non-ASCII subject characters
// are never excluded); `nullable` is true whenever an empty match might be
// possible; `previous` holds every ASCII character that may stand before a
// match. A construct the reader does not know widens the answer to "any".
class PatternStart
{
public:
    using CharSet = std::bitset<128>;
    // A string of fixed length: one set per character, in order.
    using Sequence = std::vector<CharSet>;

    // Reads `pattern` as the engine compiles it without extended syntax
    // (case-insensitive when `caseSensitive` is false, no Unicode classes).
    static PatternStart analyze(const QString &pattern, bool caseSensitive);

    // The pattern matches the same way compiled alone (inside one wrapping
    // group) as it does as one alternative among others: it has no
    // back-reference, subroutine call, conditional, verb, \G, \K or quoting,
    // and no option group whose syntax the reader does not follow.
    bool separable = true;

    // An atomic group or a possessive quantifier: the engine gives up ways of
    // matching that a search of every way at once would still find.
    bool cuts = false;
    // What matches at a place may rest on more than the one character after
    // it that the match does not consume: a lookahead of more than one
    // character (or one holding an assertion), or \X.
    bool readsAhead = false;

    CharSet first;
    bool nullable = false;

    // The character before the match start must be in `previous` (ASCII), may be
    // non-ASCII when previousNonAscii, may be absent (match at the text start)
    // when previousAtStart. Only meaningful when hasPrevious; it only holds for
    // matches beginning at an ASCII character.
    bool hasPrevious = false;
    CharSet previous;
    bool previousAtStart = true;
    bool previousNonAscii = true;

    // Each entry: one of its sequences ends right before the match (a
    // lookbehind of fixed strings). A non-ASCII character among the last
    // characters before the match satisfies any sequence.
    std::vector<std::vector<Sequence>> behind;

    // ASCII characters every match consumes somewhere: a subject without one of
    // them cannot match.
    QString required;

    // The ASCII characters \w stands for without Unicode classes.
    static const CharSet &wordCharacters();
};
