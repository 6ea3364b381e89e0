/*
 * Reads a regular expression once, left to right, and works out which ASCII characters a match can
 * begin with, what may stand before it and which characters it has to contain. A recursive-descent
 * parser builds a small summary for each atom and merges these upwards through item, sequence and
 * alternation, with groups recursing. The steps share one read position and a few flags that end
 * up in the result. Where a meaning is uncertain the answer widens to any character, and
 * constructs that cannot be described on their own end the reading with an exception.
 */
#include "PatternStart.h"

namespace {

using CharSet = PatternStart::CharSet;
using Sequence = PatternStart::Sequence;
using Alternatives = std::vector<Sequence>;

// Bounds on the fixed strings followed through a pattern.
constexpr size_t MaxStrings = 16;
constexpr size_t MaxStringLength = 32;

CharSet everyCharacter()
{
    CharSet s;
    s.set();
    return s;
}

CharSet makeSet(const char *chars)
{
    CharSet s;
    for (const char *c = chars; *c; ++c)
        s.set(size_t(uchar(*c)));
    return s;
}

// A condition on the character before a match start.
struct Previous {
    // False lifts the limits in set, atStart and nonAscii; behind counts even then.
    bool has = false;
    CharSet set;
    bool atStart = true;
    bool nonAscii = true;
    std::vector<Alternatives> behind; // all hold
};

// Narrows, since both conditions have to hold. Combining ^ with (?<=x) leaves an empty set, no
// start and no non-ASCII character, so nothing at all may precede.
Previous both(const Previous &a, const Previous &b)
{
    Previous r = a.has ? a : b;
    if (a.has && b.has)
        r = {true, a.set & b.set, a.atStart && b.atStart, a.nonAscii && b.nonAscii, {}};
    r.behind = a.behind;
    r.behind.insert(r.behind.end(), b.behind.begin(), b.behind.end());
    return r;
}

// Widens: a branch without a condition lets anything precede, so the pair has none. The behind
// lists are dropped too, because neither branch's list has to hold on its own.
Previous either(const Previous &a, const Previous &b)
{
    if (!a.has || !b.has)
        return {};
    return {true, a.set | b.set, a.atStart || b.atStart, a.nonAscii || b.nonAscii, {}};
}

// Every concatenation of a string of `a` and one of `b`; false past the bounds.
bool concatenate(Alternatives &a, const Alternatives &b)
{
    // Four groups like (a|b) in a row make 2 * 2 * 2 * 2 = 16 strings and still pass; a fifth
    // would make 32.
    if (a.size() * b.size() > MaxStrings)
        return false;
    // Filled aside, so a stays as it was when a length check fails midway.
    Alternatives out;
    for (const Sequence &x : a)
        for (const Sequence &y : b) {
            if (x.size() + y.size() > MaxStringLength)
                return false;
            Sequence s = x;
            s.insert(s.end(), y.begin(), y.end());
            out.push_back(std::move(s));
        }
    a = std::move(out);
    return true;
}

// What one piece of a pattern (an item, a sequence, an alternation) allows.
struct Piece {
    // ASCII characters the piece can begin with. Non-ASCII ones leave no mark here, so an empty
    // set does not mean that nothing matches.
    CharSet first;
    bool nullable = true;
    Previous previous;
    bool single = false; // exactly one character, drawn from `first`
    bool zeroWidth = false; // an assertion
    bool wordBoundary = false; // the assertion \b
    bool assertions = false; // holds an assertion somewhere
    // The piece consumes exactly one of these strings (assertions aside).
    bool isFixed = false;
    // One set per character: [ab]c is a single string of two sets. Out of date once isFixed is
    // false.
    Alternatives fixed;
};

// Raised for a construct that ties a pattern to its neighbours or that the
// reader cannot follow safely.
struct NotSeparable { };

// Good for one read: the position and the flags are never reset. The pattern is held by reference
// and has to outlive the reader.
class Reader
{
public:
    Reader(const QString &pattern, bool caseless) : m_p(pattern), m_caseless(caseless) { }

    PatternStart read()
    {
        PatternStart result;
        QString required;
        Piece top;
        try {
            top = alternation(&required);
            if (m_i < m_p.size())
                throw NotSeparable(); // an unbalanced ')': the engine rejects the pattern
        } catch (const NotSeparable &) {
            // Whatever was gathered before the throw is dropped in favour of the widest answer.
            result.separable = false;
            result.first = everyCharacter();
            result.nullable = true;
            return result;
        }
        result.separable = !m_assertionInLookbehind;
        result.cuts = m_cuts;
        result.readsAhead = m_readsAhead;
        // Only the character facts are given up here; separable, cuts and readsAhead do not rest
        // on them and stay as set above.
        if (m_unknown) {
            result.first = everyCharacter();
            result.nullable = true;
            return result;
        }
        result.first = top.first;
        result.nullable = top.nullable;
        if (top.previous.has) {
            result.hasPrevious = true;
            result.previous = top.previous.set;
            result.previousAtStart = top.previous.atStart;
            result.previousNonAscii = top.previous.nonAscii;
        }
        result.behind = top.previous.behind;
        result.required = required;
        return result;
    }

private:
    bool atEnd() const { return m_i >= m_p.size(); }
    // Gives 0 past the end, so comparing with a pattern character just fails there. Loops that
    // scan for a closing character test atEnd as well, or they would not stop.
    char16_t peek(qsizetype ahead = 0) const { return m_i + ahead < m_p.size() ? m_p.at(m_i + ahead).unicode() : 0; }

    // Everything up to an unmatched ')' or the end. `required`, when given,
    // collects the single characters a one-branch pattern always consumes.
    Piece alternation(QString *required)
    {
        QString collected;
        Piece result = sequence(required ? &collected : nullptr);
        bool branches = false;
        while (peek() == u'|') {
            ++m_i;
            branches = true;
            const Piece b = sequence(nullptr);
            result.first |= b.first;
            result.nullable = result.nullable || b.nullable;
            result.previous = either(result.previous, b.previous);
            result.single = result.single && b.single;
            result.assertions = result.assertions || b.assertions;
            // ab|c has 1 + 1 = 2 strings. Once false, this stays false and fixed is no longer kept
            // up.
            result.isFixed = result.isFixed && b.isFixed && result.fixed.size() + b.fixed.size() <= MaxStrings;
            if (result.isFixed)
                result.fixed.insert(result.fixed.end(), b.fixed.begin(), b.fixed.end());
        }
        // With branches no single character is certain: a|b can match without an a.
        if (required && !branches)
            *required = collected;
        return result;
    }

    // Folds the items from left to right. In a*bc the a can be skipped, so b still adds to first,
    // giving {a, b}; b has to be consumed, so c adds nothing.
    Piece sequence(QString *required)
    {
        Piece result;
        result.isFixed = true;
        // One empty string is the neutral start for concatenate; an empty list would pair with
        // nothing and stay empty.
        result.fixed = {Sequence()};
        Previous leading;
        bool beforeConsuming = true;
        // What \b says about the character before depends on what follows, so the verdict waits
        // until first is complete: \bfoo rules out a word character before it, \b\. does not.
        bool boundaryFirst = false;
        int consuming = 0;
        bool allSingle = true;
        while (!atEnd() && peek() != u'|' && peek() != u')') {
            const Piece it = item();
            result.isFixed = result.isFixed && it.isFixed && concatenate(result.fixed, it.fixed);
            result.assertions = result.assertions || it.assertions;
            if (it.zeroWidth) {
                // Once something may have been consumed, an assertion can be looking at characters
                // inside the match and says nothing certain about the one before it.
                if (beforeConsuming) {
                    leading = both(leading, it.previous);
                    boundaryFirst = boundaryFirst || it.wordBoundary;
                }
                continue;
            }
            ++consuming;
            allSingle = allSingle && it.single;
            if (result.nullable) {
                result.first |= it.first;
                // (^a)b takes over the group's start condition; a group that can match nothing
                // does not force its own.
                if (beforeConsuming && !it.nullable)
                    leading = both(leading, it.previous);
            }
            beforeConsuming = false;
            // A letter read without case does not count, as a becomes {a, A}, two members.
            // Quantified items are not single, so a+ adds nothing either.
            if (required && !it.nullable && it.single && it.first.count() == 1)
                for (size_t c = 0; c < 128; ++c)
                    if (it.first.test(c))
                        required->append(QChar(char16_t(c)));
            result.nullable = result.nullable && it.nullable;
        }
        // \b before word characters only: the character before must not be one.
        if (boundaryFirst && !result.nullable && result.first.any()
            && (result.first & ~PatternStart::wordCharacters()).none())
            leading = both(leading, {true, ~PatternStart::wordCharacters(), true, true, {}});
        result.previous = leading;
        // Assertions are not counted, so \ba is still single; group looks for them separately in
        // lookaheads.
        result.single = consuming == 1 && allSingle;
        return result;
    }

    Piece item()
    {
        Piece it = atom();
        int min = 1;
        bool quantified = false;
        const char16_t c = peek();
        if (c == u'*' || c == u'?') {
            ++m_i;
            min = 0;
            quantified = true;
        } else if (c == u'+') {
            ++m_i;
            quantified = true;
        } else if (c == u'{') {
            quantified = braceQuantifier(min);
        }
        if (quantified) {
            if (peek() == u'+')
                m_cuts = true;
            if (peek() == u'?' || peek() == u'+')
                ++m_i;
            // Repeats are not spelled out as strings, not even {1} or {2}.
            it.single = false;
            it.isFixed = false;
            // An item that may be skipped cannot impose its condition: (^a)?b can start anywhere.
            // Its first set stays, because the item may also be used.
            if (min == 0) {
                it.nullable = true;
                it.previous = {};
                it.wordBoundary = false;
            }
        }
        return it;
    }

    // {n}, {n,} or {n,m}; false (nothing read) when the brace is a literal.
    // A brace form that engine versions read differently makes the answer "any".
    bool braceQuantifier(int &min)
    {
        qsizetype j = m_i + 1;
        const qsizetype n = m_p.size();
        if (j < n && (m_p.at(j) == u',' || m_p.at(j) == u' ')) {
            m_unknown = true;
            return false;
        }
        int value = 0;
        qsizetype digits = 0;
        while (j < n && m_p.at(j).isDigit() && m_p.at(j).unicode() < 128) {
            // The cap keeps value * 10 + 9 near ten million, well inside int, however many digits
            // follow. The caller only asks whether the minimum is 0.
            value = qMin(value * 10 + (m_p.at(j).unicode() - u'0'), 1 << 20);
            ++j;
            ++digits;
        }
        if (digits == 0)
            return false;
        if (j < n && m_p.at(j) == u',') {
            ++j;
            while (j < n && m_p.at(j).isDigit() && m_p.at(j).unicode() < 128)
                ++j;
        }
        if (j < n && m_p.at(j) == u'}') {
            // Written only for a complete form. {0,5} makes the minimum 0; after x{a} the caller
            // keeps 1 and the brace is read as a literal next.
            min = value;
            m_i = j + 1;
            return true;
        }
        if (j < n && m_p.at(j) == u' ')
            m_unknown = true;
        return false;
    }

    Piece atom()
    {
        const char16_t c = peek();
        switch (c) {
        case u'(':
            return group();
        case u'[':
            return characterClass();
        case u'.':
            // Includes the newline as well, which is wider than the default dot.
            ++m_i;
            return setPiece(everyCharacter());
        case u'^': {
            // Without the multi-line option: the start of the subject only.
            ++m_i;
            Piece p = assertion();
            // Neither an ASCII nor a non-ASCII character may come before, only the start.
            p.previous = {true, CharSet(), true, false, {}};
            return p;
        }
        case u'$':
            ++m_i;
            return assertion();
        case u'\\': {
            ++m_i;
            return escape(false);
        }
        case u'*':
        case u'+':
        case u'?':
            throw NotSeparable(); // nothing to repeat: the engine rejects it
        default:
            // A ']' or '}' outside a class lands here, and so does a '{' that braceQuantifier
            // turned down.
            return literal(readCodePoint());
        }
    }

    // Also serves for comments and bare option settings, which consume nothing either. The single
    // empty string lets a run of fixed characters carry on: a\bb is still the string ab.
    Piece assertion()
    {
        if (m_lookbehindDepth > 0)
            m_assertionInLookbehind = true;
        Piece p;
        p.zeroWidth = true;
        p.assertions = true;
        p.isFixed = true;
        p.fixed = {Sequence()};
        return p;
    }

    // Needs at least one unit left. A surrogate without its partner comes back as it is and counts
    // as non-ASCII.
    char32_t readCodePoint()
    {
        const QChar c = m_p.at(m_i++);
        if (c.isHighSurrogate() && !atEnd() && m_p.at(m_i).isLowSurrogate())
            return QChar::surrogateToUcs4(c, m_p.at(m_i++));
        return c.unicode();
    }

    // The ASCII characters `code` matches; false when a non-ASCII character
    // may match an ASCII one without case (Unicode folds some into ASCII).
    bool addCodePoint(CharSet &set, char32_t code) const
    {
        if (code >= 128)
            return !m_caseless;
        set.set(code);
        // Bit 0x20 separates the cases in ASCII: a is 0x61, A is 0x41.
        if (m_caseless && ((code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z')))
            set.set(code ^ 0x20);
        return true;
    }

    Piece literal(char32_t code) const
    {
        CharSet set;
        // Without case, the Kelvin sign U+212A matches k, so a non-ASCII literal widens to every
        // character. With case it leaves the set empty, as no ASCII character can start it.
        if (!addCodePoint(set, code))
            set = everyCharacter();
        return setPiece(set);
    }

    Piece setPiece(const CharSet &set) const
    {
        Piece p;
        p.first = set;
        p.nullable = false;
        p.single = true;
        p.isFixed = true;
        p.fixed = {Sequence {set}};
        return p;
    }

    // One escape's meaning as a set of characters: a code point (>= 0) or
    // the set in `set` (-1) or "any character" (-2).
    enum { EscapeSet = -1, EscapeAny = -2, EscapeAssertion = -3, EscapeBoundary = -4 };
    // Starts just after the backslash and leaves the position after the whole escape. Code points
    // are never negative, so the special results cannot clash with one.
    qint64 escapeValue(bool inClass, CharSet &set)
    {
        if (atEnd())
            throw NotSeparable();
        const char16_t c = peek();
        ++m_i;
        switch (c) {
        case u't':
            return 9;
        case u'n':
            return 10;
        case u'r':
            return 13;
        case u'f':
            return 12;
        case u'e':
            return 27;
        case u'a':
            return 7;
        case u'd':
            set = makeSet("0123456789");
            return EscapeSet;
        case u'w':
            set = PatternStart::wordCharacters();
            return EscapeSet;
        case u's':
            set = makeSet(" \t\n\x0B\f\r");
            return EscapeSet;
        case u'h':
            set = makeSet(" \t");
            return EscapeSet;
        case u'v':
            set = makeSet("\n\x0B\f\r");
            return EscapeSet;
        case u'R':
            if (inClass)
                return EscapeAny;
            set = makeSet("\n\x0B\f\r");
            return EscapeSet;
        case u'x':
            return hexEscape();
        case u'o':
            return bracedNumber(8);
        case u'0': {
            qint64 v = 0;
            // Two more octal digits at most: \012 gives 1, then 1 * 8 + 2 = 10, a newline.
            for (int k = 0; k < 2 && peek() >= u'0' && peek() <= u'7'; ++k)
                v = v * 8 + (m_p.at(m_i++).unicode() - u'0');
            return v;
        }
        case u'c':
            if (!atEnd())
                ++m_i;
            return EscapeAny;
        case u'p':
        case u'P':
            if (peek() == u'{') {
                while (!atEnd() && peek() != u'}')
                    ++m_i;
                if (atEnd())
                    throw NotSeparable();
            }
            // Steps over the closing brace of \p{Lu}, or over the one letter of \pL.
            if (!atEnd())
                ++m_i;
            return EscapeAny;
        case u'N':
            if (peek() == u'{')
                skipBrace();
            return EscapeAny;
        case u'b':
            if (inClass)
                return 8;
            return EscapeBoundary;
        case u'B':
        case u'A':
        case u'z':
        case u'Z':
        case u'E':
            if (inClass)
                return EscapeAny;
            // These carry no condition on the character before, so even \A gives a looser answer
            // than ^.
            return EscapeAssertion;
        case u'X':
            // \X finds its end by looking at the character that follows.
            m_readsAhead = true;
            return EscapeAny;
        case u'G':
        case u'K':
        case u'Q':
        case u'g':
        case u'k':
            // \G and \K concern where the match starts, \Q turns off the meaning of what follows,
            // and \g and \k refer to other groups, so no piece can describe them alone.
            throw NotSeparable();
        default:
            if (c >= u'1' && c <= u'9')
                throw NotSeparable(); // a back-reference (or an octal form read like one)
            // \D, \W and \S land here too and widen to any character instead of being inverted.
            if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))
                return EscapeAny;
            if (QChar(c).isHighSurrogate() && !atEnd() && m_p.at(m_i).isLowSurrogate())
                return QChar::surrogateToUcs4(c, m_p.at(m_i++).unicode());
            return c;
        }
    }

    qint64 hexEscape()
    {
        if (peek() == u'{')
            return bracedNumber(16);
        // \x41 gives 4, then 4 * 16 + 1 = 65; without a digit the value stays 0.
        qint64 v = 0;
        for (int k = 0; k < 2; ++k) {
            const int d = hexDigit(peek());
            if (d < 0)
                break;
            v = v * 16 + d;
            ++m_i;
        }
        return v;
    }

    qint64 bracedNumber(int base)
    {
        if (peek() != u'{')
            throw NotSeparable();
        ++m_i;
        qint64 v = 0;
        while (!atEnd() && peek() != u'}') {
            const int d = hexDigit(peek());
            // A digit outside the base, such as the 9 in \o{9}, gives up the value but still moves
            // past the closing brace.
            if (d < 0 || d >= base)
                return skipBrace(), EscapeAny;
            // Held at one past the last Unicode code point, so a long run of digits cannot
            // overflow and still counts as non-ASCII.
            v = qMin<qint64>(v * base + d, 0x10FFFF + 1);
            ++m_i;
        }
        if (atEnd())
            throw NotSeparable();
        ++m_i;
        return v;
    }

    void skipBrace()
    {
        while (!atEnd() && peek() != u'}')
            ++m_i;
        if (!atEnd())
            ++m_i;
    }

    static int hexDigit(char16_t c)
    {
        if (c >= u'0' && c <= u'9')
            return c - u'0';
        if (c >= u'a' && c <= u'f')
            return c - u'a' + 10;
        if (c >= u'A' && c <= u'F')
            return c - u'A' + 10;
        return -1;
    }

    Piece escape(bool inClass)
    {
        CharSet set;
        const qint64 v = escapeValue(inClass, set);
        if (v == EscapeBoundary) {
            Piece p = assertion();
            p.wordBoundary = true;
            return p;
        }
        if (v == EscapeAssertion)
            return assertion();
        if (v == EscapeAny)
            return setPiece(everyCharacter());
        if (v == EscapeSet)
            return setPiece(set);
        // Numeric escapes are treated like typed characters, so \x41 without case also allows a.
        return literal(char32_t(v));
    }

    Piece characterClass()
    {
        ++m_i; // '['
        bool negated = false;
        if (peek() == u'^') {
            negated = true;
            ++m_i;
        }
        CharSet set;
        bool any = false;
        bool firstItem = true;
        while (true) {
            if (atEnd())
                throw NotSeparable();
            const char16_t c = peek();
            // A ']' in first place, also after '^', is a member: []a] holds ']' and 'a'.
            if (c == u']' && !firstItem) {
                ++m_i;
                break;
            }
            firstItem = false;
            if (c == u'[' && (peek(1) == u':' || peek(1) == u'.' || peek(1) == u'=')) {
                const qsizetype close = m_p.indexOf(QStringLiteral(":]"), m_i + 2);
                if (close < 0)
                    throw NotSeparable();
                m_i = close + 2;
                // The named set is not worked out; the whole class widens instead.
                any = true;
                continue;
            }
            qint64 low;
            CharSet escaped;
            if (c == u'\\') {
                ++m_i;
                if (peek() == u'Q' || peek() == u'E') {
                    if (peek() == u'Q')
                        throw NotSeparable();
                    ++m_i;
                    continue;
                }
                low = escapeValue(true, escaped);
            } else {
                low = readCodePoint();
            }
            // A set cannot open a range, so the '-' in [\d-z] is left for the next round and read
            // as a plain member.
            if (low < 0) {
                if (low == EscapeSet)
                    set |= escaped;
                else
                    any = true;
                continue;
            }
            // A '-' right before the closing bracket is a member, as in [a-]. The size test also
            // ensures that a character is there to be read as the upper end.
            if (peek() == u'-' && peek(1) != u']' && m_i + 1 < m_p.size()) {
                ++m_i;
                qint64 high;
                CharSet unused;
                if (peek() == u'\\') {
                    ++m_i;
                    high = escapeValue(true, unused);
                } else if (peek() == u'[') {
                    any = true; // a '-' before a POSIX class: read as a literal by some versions only
                    continue;
                } else {
                    high = readCodePoint();
                }
                if (high < 0 || high < low) {
                    any = true;
                    continue;
                }
                // The part above 127 may hold characters that fold to ASCII, which the loop below
                // does not look at.
                if (high >= 128 && m_caseless)
                    any = true;
                // Only the ASCII part is added: a range from x (120) to a non-ASCII character sets
                // 120 to 127. Going through addCodePoint brings in the other case of each letter.
                for (qint64 k = low; k <= qMin<qint64>(high, 127); ++k)
                    addCodePoint(set, char32_t(k));
                continue;
            }
            if (!addCodePoint(set, char32_t(low)))
                any = true;
        }
        // Tested before the negation, because the set is then incomplete and its inverse would
        // leave out characters that can match.
        if (any)
            return setPiece(everyCharacter());
        return setPiece(negated ? ~set : set);
    }

    Piece group()
    {
        ++m_i; // '('
        if (peek() == u'*')
            throw NotSeparable(); // a verb or a start-of-pattern option
        if (peek() != u'?')
            return closeGroup(alternation(nullptr));
        ++m_i;
        const char16_t k = peek();
        switch (k) {
        case u'>':
            // Backtracking cannot re-enter an atomic group once it has matched, just as with a
            // possessive quantifier, so both set this flag.
            m_cuts = true;
            [[fallthrough]];
        case u':':
        case u'|':
            ++m_i;
            return closeGroup(alternation(nullptr));
        case u'=':
        case u'!': {
            ++m_i;
            const Piece inner = closeGroup(alternation(nullptr));
            // (?=a) looks at the next character only, while (?=ab) or an assertion inside can look
            // further. The rest of the inner piece is dropped, so first is not narrowed by a
            // lookahead.
            if (!inner.single || inner.assertions)
                m_readsAhead = true;
            return assertion();
        }
        case u'<':
            if (peek(1) == u'=' || peek(1) == u'!') {
                const bool positive = peek(1) == u'=';
                m_i += 2;
                // Made before the depth rises, so a lookbehind does not count as an assertion
                // inside itself, while one nested in another does.
                Piece p = assertion();
                ++m_lookbehindDepth;
                const Piece inner = closeGroup(alternation(nullptr));
                --m_lookbehindDepth;
                // (?<=a) needs a character there, so the start is ruled out. Non-ASCII stays
                // allowed because the set cannot speak for it. A negative lookbehind adds no
                // condition.
                if (positive && inner.single)
                    p.previous = {true, inner.first, false, true, {}};
                // (?<=ab) is not single and so sets no character condition, but its text is kept
                // here as one string of two sets.
                if (positive && inner.isFixed && !inner.nullable)
                    p.previous.behind.push_back(inner.fixed);
                return p;
            }
            return namedGroup(u'>');
        case u'\'':
            return namedGroup(u'\'');
        case u'P':
            if (peek(1) == u'<') {
                // Steps from the P onto the '<', where namedGroup expects to begin.
                ++m_i;
                return namedGroup(u'>');
            }
            throw NotSeparable(); // (?P=name) and (?P>name)
        case u'#': {
            while (!atEnd() && peek() != u')')
                ++m_i;
            if (atEnd())
                throw NotSeparable();
            ++m_i;
            return assertion();
        }
        default:
            break;
        }
        // Option settings: (?i) (?-s) (?^) (?i:...).
        bool options = false;
        while (!atEnd()) {
            const char16_t o = peek();
            if (o == u'x')
                throw NotSeparable(); // extended syntax is not followed here
            if (QStringView(u"imnsJUaDSWPTr-^").contains(QChar(o))) {
                options = true;
                ++m_i;
                continue;
            }
            break;
        }
        if (!options)
            throw NotSeparable(); // recursion, subroutine calls, conditionals, callouts
        // Options can change what letters, dots and ^ match, so the sets no longer hold. Reading
        // goes on because later constructs can still throw or set the other flags.
        m_unknown = true;
        if (peek() == u')') {
            ++m_i;
            return assertion();
        }
        if (peek() == u':') {
            ++m_i;
            return closeGroup(alternation(nullptr));
        }
        // A relative call such as (?-1) ends up here: its '-' passed for an option, but neither
        // ')' nor ':' follows.
        throw NotSeparable();
    }

    Piece namedGroup(char16_t close)
    {
        ++m_i; // '<' or '\''
        while (!atEnd() && peek() != close)
            ++m_i;
        if (atEnd())
            throw NotSeparable();
        ++m_i;
        return closeGroup(alternation(nullptr));
    }

    Piece closeGroup(Piece inner)
    {
        // alternation stops at a ')' or at the end of the pattern, so anything else here means the
        // group was never closed.
        if (peek() != u')')
            throw NotSeparable();
        ++m_i;
        // A group counts as an item that may be empty even when it holds just an assertion: (^)a
        // gives no condition on the character before.
        inner.zeroWidth = false;
        inner.wordBoundary = false;
        return inner;
    }

    const QString &m_p;
    qsizetype m_i = 0;
    bool m_caseless;
    // braceQuantifier sets this as well, for brace forms it cannot settle.
    bool m_unknown = false; // an option group: the answer is "any"
    int m_lookbehindDepth = 0;
    bool m_cuts = false;
    bool m_readsAhead = false;
    // The engine (PCRE2 10.42, with and without JIT) answers an assertion inside
    // a lookbehind differently when the match attempt begins at the start
    // offset: such a pattern matches by where the search started.
    bool m_assertionInLookbehind = false;
};

} // namespace

const PatternStart::CharSet &PatternStart::wordCharacters()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const CharSet word = makeSet("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_");
    return word;
}

PatternStart PatternStart::analyze(const QString &pattern, bool caseSensitive)
{
    // The reader is a temporary that ends with this statement, so its reference to pattern does
    // not outlast the argument.
    return Reader(pattern, !caseSensitive).read();
}
