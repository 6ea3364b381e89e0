#pragma once

#include "PcrePattern.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <array>
#include <limits>
#include <memory>

// The search for the leftmost match of an alternation "(p1)|(p2)|...", made
// one alternative at a time: at each position, in order, each alternative
// that can begin there (by PatternStart) is matched anchored at that
// position, and the first that matches is the match. That is the engine's own
// rule for an alternation, so the result is the same match; what it saves is
// the attempts that cannot succeed and, for word lists and the built-in
// whitespace pattern, the engine itself.
//
// Only used where the equivalence is certain: every alternative separable,
// compiling alone, and numbering its groups as the joined pattern does
// (as counted by countCapturingGroups). Otherwise find() only answers NoMatch
// where no alternative can begin anywhere, and Unusable (search the joined
// pattern) elsewhere. The caller keeps texts with unpaired surrogates to the
// joined pattern, which the engine rejects as a whole.
class AlternationSearch
{
public:
    void append(const QString &pattern);
    const QStringList &patterns() const { return m_patterns; }

    struct Match {
        int alternative = -1;
        int groupBase = 0; // the engine's number of the alternative's wrapping group, minus one
        qsizetype start = 0;
        qsizetype length = 0;
        // From the engine: the alternative compiled alone inside one wrapping
        // group, so its group j is group groupBase + j of the joined pattern.
        bool fromEngine = false;
        PcrePattern::Groups groups;
        // Otherwise its groups 1 .. wholeGroups all span the whole match.
        int wholeGroups = 0;
    };
    enum Outcome { NoMatch, Found, Unusable };

    // The leftmost match at or after the UTF-16 offset `from` that starts at
    // or before `limit`; NoMatch when none starts there.
    Outcome find(const QString &text, qsizetype from, bool caseSensitive, bool dotAll, Match &out,
        qsizetype limit = std::numeric_limits<qsizetype>::max());
    // True when no alternative can match anywhere in `text`: it is all ASCII
    // and lacks, for every alternative, a character that alternative's matches
    // consume or that its lookbehind strings hold. One pass over the text, so
    // that most lines skip the search (symbol kinds) outright. False when unsure.
    bool cannotMatch(const QString &text, bool caseSensitive, bool dotAll);

    // The characters a text holds, as cannotMatch reads them; taken a stretch
    // at a time, for a text too long to read at once.
    struct Presence {
        std::array<uchar, 128> present {}; // of ASCII units
        char16_t bits = 0; // of all units: 128 or more once one is not ASCII
        void add(QStringView text);
    };
    // cannotMatch for the text whose every stretch `presence` has taken.
    bool cannotMatch(const Presence &presence, bool caseSensitive, bool dotAll);

    // Off: every search uses the joined pattern (and block markers skip no
    // line). For tests comparing the two.
    static void setEnabled(bool on);
    static bool enabled();

private:
    struct Prepared;
    Prepared &prepared(bool caseSensitive, bool dotAll);

    QStringList m_patterns;
    std::array<std::shared_ptr<Prepared>, 4> m_prepared; // by case sensitivity and dot-all
};
