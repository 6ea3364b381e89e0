#pragma once

#include "AlternationSearch.h"

#include <QRegularExpression>
#include <QString>
#include <stdexcept>

// Raised by a search whose pattern the engine rejects. Patterns are stored
// unchecked; this is the first point where a broken one shows.
class RegexError : public std::runtime_error
{
public:
    RegexError(const QString &pattern, const QString &message);
    QString pattern;
};

// A reusable search over one target text, in the manner of a Perl-compatible
// search object: a pattern, two options (case sensitivity, '.' matching line
// ends), a target and a start position.
//
// Positions ("units") are UTF-16 offsets into the target; charOffset() turns
// them into character offsets, where a character outside the Basic
// Multilingual Plane counts once, as in the 32-bit text buffer.
//
// A pattern that is an alternation of contexts' or symbol kinds' patterns can
// come with its AlternationSearch; the search then takes that route where it
// gives the same match, and the group accessors answer in the joined
// pattern's numbering either way.
//
// Invariants: a successful search moves the start position to the end of the
// match; setting the pattern keeps target and position; a search that follows
// an empty match starts one character further, so no pattern can stall a loop.
class RegexScanner
{
public:
    RegexScanner();

    void setPattern(const QString &pattern);
    // `pattern` is `alternation`'s patterns joined by appendAlternative.
    void setPattern(const QString &pattern, AlternationSearch *alternation);
    const QString &pattern() const { return m_pattern; }
    AlternationSearch *alternation() const { return m_alternation; }
    void setCaseSensitive(bool on);
    bool caseSensitive() const { return m_caseSensitive; }
    void setDotMatchesLineEnds(bool on);
    bool dotMatchesLineEnds() const { return m_dotAll; }

    // A new target, searched from its start or from `startUnit`.
    bool search(const QString &target, qsizetype startUnit = 0);
    // Continues in the current target from the start position.
    bool search();
    // Makes `target` the current target with the start position at 0, without searching.
    void setTarget(const QString &target);
    // Checks up to `units` more of the target for surrogates, as the first
    // search would check all of it at once; true once the whole target is
    // checked. For a long target, a stretch per step.
    bool prepareTarget(qsizetype units);

    // How far a search that may stop at a limit got.
    enum class Reach { Match, End, Limit };
    // Continues as search() does, but only as far as a match that starts at
    // or before the UTF-16 offset `limit`: Limit when there is none before
    // the end of the target, with the start position moved past `limit`, so
    // that searching on finds what search() would have found. Patterns that
    // cannot be resumed so (\G, backtracking verbs) and targets with an
    // unpaired surrogate are searched to the end: Match or End.
    Reach searchUpTo(qsizetype limit);

    const QString &target() const { return m_target; }
    // The whole target is checked and has no unpaired surrogate.
    bool targetIsValid() const { return m_surrogatesKnown && !m_targetHasUnpaired; }
    qsizetype startPosition() const { return m_start; }
    void setStartPosition(qsizetype unit)
    {
        m_start = unit;
        m_lastWasEmpty = false;
    }

    // Continues as after an empty match at `unit`: the next search starts one
    // character further, and finds nothing when `unit` is the end of the target.
    void resumeAfterEmptyMatch(qsizetype unit)
    {
        m_start = unit;
        m_lastWasEmpty = true;
    }

    bool hasMatch() const { return m_hasMatch; }
    // The last match was empty: the next continuing search starts one character on.
    bool lastMatchWasEmpty() const { return m_lastWasEmpty; }
    // One more than the highest group that took part in the last match.
    int groupCount() const;
    // The alternative of the alternation that made the last match, when the
    // alternation's own search made it; else -1.
    int matchedAlternative() const { return m_hasMatch && m_fromAlternation ? m_alternative.alternative : -1; }
    // The joined pattern's number of that alternative's wrapping group.
    int matchedAlternativeGroup() const { return m_alternative.groupBase + 1; }
    // The group's text; empty for a group that took no part.
    QString groupText(int group) const;
    qsizetype groupLength(int group) const;
    qsizetype groupStart(int group) const;
    QString matchText() const { return groupText(0); }
    qsizetype matchStart() const { return groupStart(0); }
    qsizetype matchLength() const { return groupLength(0); }

    // Characters of the target before the UTF-16 offset `unit`.
    qsizetype charOffset(qsizetype unit) const
    {
        if (m_surrogatesKnown && !m_targetHasSurrogates)
            return unit;
        return charOffsetCounted(unit);
    }

    // Compiles `pattern` with the scanner's current options; throws RegexError.
    static QRegularExpression compile(const QString &pattern, bool caseSensitive, bool dotAll);
    // The same pattern for direct matching, shared; call compile() first, which
    // throws for a pattern the engine rejects.
    // With `limited`, compiled so that a match may be limited in where it starts.
    static std::shared_ptr<PcrePattern> compileDirect(
        const QString &pattern, bool caseSensitive, bool dotAll, bool limited = false);

private:
    // Searches from `from` for a match starting at or before `limit`.
    Reach run(qsizetype from, qsizetype limit);
    // The start position of a search that continues the last one.
    qsizetype continueFrom() const;
    void scanTarget() const;
    void scanTargetUpTo(qsizetype end) const;
    qsizetype charOffsetCounted(qsizetype unit) const;
    // The group of the alternative's match standing for the joined pattern's `group`; -1 for none.
    int localGroup(int group) const;

    QString m_pattern;
    AlternationSearch *m_alternation = nullptr;
    bool m_caseSensitive = false;
    bool m_dotAll = false;

    // The few patterns a scanner alternates between within one line (its
    // search pattern and the end patterns of start/end contexts), compiled.
    struct Compiled {
        QString pattern;
        int options = -1;
        QRegularExpression regex;
        // The same for direct matching, made on the first search that needs the
        // engine: a joined pattern that the alternation's search always answers
        // for (all keywords of a definition) is never compiled twice.
        std::shared_ptr<PcrePattern> direct;
        // The same compiled to take a limit, made on the first search with one.
        std::shared_ptr<PcrePattern> limited;
        // The pattern holds nothing whose match depends on where a search
        // starts (\G, backtracking verbs): a search may stop and go on.
        bool resumable = false;
    };
    Compiled &regex();
    static constexpr int RecentCount = 4;
    Compiled m_recent[RecentCount];
    int m_current = -1;
    int m_nextSlot = 0;

    QString m_target;
    mutable bool m_targetHasSurrogates = false;
    mutable bool m_targetHasUnpaired = false;
    mutable bool m_surrogatesKnown = true; // for the empty target
    mutable qsizetype m_checkedUnits = 0; // units checked for surrogates, until all are
    // The last charOffset counted: characters before unit m_countedUnit.
    mutable qsizetype m_countedUnit = 0;
    mutable qsizetype m_countedChars = 0;
    qsizetype m_start = 0;
    bool m_lastWasEmpty = false;

    PcrePattern::Groups m_match; // the joined pattern's match
    bool m_hasMatch = false;
    bool m_fromAlternation = false;
    AlternationSearch::Match m_alternative;
};

// Characters in `text` before the UTF-16 offset `unit`.
qsizetype charCount(QStringView text, qsizetype unit);
