/*
 * Decides whether a text holds a match of one pattern, in one go with matches() or in bounded
 * steps with begin() and repeated advance(). use() must set the pattern first, and it must not
 * change while a search is under way, since advance() reads the marker's compiled pattern. Both
 * ways look for the required characters first, then search, and fall back on QRegularExpression
 * where the direct engine gives no answer.
 */
#include "BlockMarker.h"

#include "AlternationSearch.h"
#include "PatternStart.h"
#include "PcrePattern.h"
#include "RegexScanner.h"

#include <algorithm>

namespace {

// Units looked through for a needed character per unit of a search stretch:
// a look costs far less than the search.
constexpr qsizetype kLookedPerSearched = 32;

} // namespace

void BlockMarker::use(const QString &pattern)
{
    if (m_compiled && pattern == m_pattern)
        return;
    m_pattern = pattern;
    m_compiled = true;
    try {
        m_regex = RegexScanner::compile(pattern, true, false);
        m_direct = RegexScanner::compileDirect(pattern, true, false);
    } catch (const RegexError &) {
        // A null m_direct marks a pattern that did not compile; m_regex may then still hold an
        // earlier one, so matches() and begin() check m_direct first.
        m_direct.reset();
    }
    const PatternStart reading = PatternStart::analyze(pattern, true);
    m_required = reading.required;
    m_inStretches = m_direct && StretchMatch::suits(reading, *m_direct);
}

bool BlockMarker::holdsRequired(const QString &text) const
{
    if (!AlternationSearch::enabled())
        return true;
    for (QChar c : m_required)
        if (!text.contains(c))
            return false;
    return true;
}

bool BlockMarker::matches(const QString &text, bool valid) const
{
    if (!m_direct || !holdsRequired(text))
        return false;
    const PcrePattern::Outcome direct = matchDirectly(text, valid);
    if (direct != PcrePattern::Unanswered)
        return direct == PcrePattern::Matched;
    // Stretches get a try before QRegularExpression, and any state but a definite yes or no falls
    // through to it.
    if (m_inStretches) {
        const StretchMatch::State state = StretchMatch(m_direct, text, !valid).finish();
        if (state == StretchMatch::Matched || state == StretchMatch::Missed)
            return state == StretchMatch::Matched;
    }
    return matchesByRegularExpression(text, valid);
}

PcrePattern::Outcome BlockMarker::matchDirectly(const QString &text, bool valid) const
{
    static PcrePattern::Groups groups; // event-loop thread only; reused for its capacity
    return m_direct->match(text, 0, !valid, groups);
}

bool BlockMarker::matchesByRegularExpression(const QString &text, bool valid) const
{
    return m_regex
        .match(text, 0, QRegularExpression::NormalMatch,
            valid ? QRegularExpression::DontCheckSubjectStringMatchOption : QRegularExpression::NoMatchOption)
        .hasMatch();
}

bool BlockMarker::matchesByBacktracking(const QString &text, bool valid) const
{
    const PcrePattern::Outcome direct = matchDirectly(text, valid);
    return direct == PcrePattern::Unanswered ? matchesByRegularExpression(text, valid) : direct == PcrePattern::Matched;
}

BlockMarker::Search BlockMarker::begin(const QString &text, bool valid) const
{
    Search search;
    search.text = text;
    search.valid = valid;
    search.finished = !m_direct;
    if (AlternationSearch::enabled())
        search.missing = m_required;
    return search;
}

bool BlockMarker::advance(Search &search, qsizetype units) const
{
    if (search.finished)
        return true;
    const QString &text = search.text;
    // Even a call with 0 units or fewer moves the search on.
    units = std::max<qsizetype>(units, 1);
    if (!search.missing.isEmpty()) {
        // With units at 100 this looks through 3200, so a text of 5000 takes at most two calls.
        const QStringView piece = QStringView(text).mid(search.looked, units * kLookedPerSearched);
        search.looked += piece.size();
        search.missing.removeIf([&](QChar c) { return piece.contains(c); });
        if (search.looked < text.size() && !search.missing.isEmpty())
            return false;
        // The whole text was read and a character is still missing, so no match is possible.
        if (!search.missing.isEmpty()) {
            search.finished = true;
            return true;
        }
        // All were found; the search itself waits for the next call, so no call does both.
        return false;
    }
    if (!m_inStretches) {
        // No search in stretches for this pattern: at once, as before.
        search.found = matchesByBacktracking(text, search.valid);
        search.finished = true;
        return true;
    }
    if (!search.stretches)
        search.stretches = std::make_unique<StretchMatch>(m_direct, text, !search.valid);
    switch (search.stretches->advance(units)) {
    case StretchMatch::Searching:
        return false;
    case StretchMatch::Matched:
        search.found = true;
        break;
    case StretchMatch::Missed:
        break;
    case StretchMatch::Unanswered:
        // Skips the stretches, which have just failed to answer, and takes the whole text in this
        // call whatever units says.
        search.found = matchesByBacktracking(text, search.valid);
        break;
    }
    search.stretches.reset();
    search.finished = true;
    return true;
}
