#include "StretchMatch.h"

#include "PatternStart.h"

#include <algorithm>

namespace {

// Ints of workspace to start with (enough for the shipped markers many times
// over), and the most it may grow to before the search gives up.
constexpr size_t kFirstWorkspace = 4096;
constexpr size_t kLargestWorkspace = size_t(1) << 22;

// A line end in one of the engine's conventions (or NUL, a convention of its
// own): '$' and '\Z' match before a final one, and a CR may begin a CR LF.
bool endsLines(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == 0x0B || c == 0x0C || c == 0x85 || c == 0x2028 || c == 0x2029 || c == 0;
}

} // namespace

bool StretchMatch::suits(const PatternStart &reading, const PcrePattern &compiled)
{
    return reading.separable && !reading.cuts && !reading.readsAhead && compiled.searchesInStretches();
}

StretchMatch::StretchMatch(std::shared_ptr<const PcrePattern> pattern, const QString &text, bool checkText)
    : m_pattern(std::move(pattern)), m_text(text), m_checkText(checkText), m_workspace(kFirstWorkspace)
{
    if (!m_pattern || !m_pattern->searchesInStretches())
        m_state = Unanswered;
}

qsizetype StretchMatch::stretchEnd(qsizetype wanted) const
{
    const qsizetype size = m_text.size();
    qsizetype end = std::min(size, std::max(wanted, m_next + 1));
    while (end < size
        && (endsLines(m_text.at(end - 1).unicode())
            || (m_text.at(end - 1).isHighSurrogate() && m_text.at(end).isLowSurrogate())))
        ++end;
    return end;
}

StretchMatch::State StretchMatch::advance(qsizetype units)
{
    if (m_state != Searching)
        return m_state;
    const qsizetype end = stretchEnd(m_next + units);
    switch (m_pattern->searchStretch(m_text, m_next, end, m_checkText, m_workspace)) {
    case PcrePattern::StretchMissed:
        m_state = Missed;
        break;
    case PcrePattern::StretchMatched:
        m_state = Matched;
        break;
    case PcrePattern::StretchNeedsMore:
        m_next = end;
        // The last stretch always decides; this guards against an engine that would not.
        if (end >= m_text.size())
            m_state = Unanswered;
        break;
    case PcrePattern::StretchUnanswered:
        m_state = Unanswered;
        break;
    case PcrePattern::StretchWorkspaceFull:
        // What the workspace held is lost: from the start, with more room.
        if (m_workspace.size() >= kLargestWorkspace) {
            m_state = Unanswered;
            break;
        }
        m_workspace.assign(m_workspace.size() * 4, 0);
        m_next = 0;
        break;
    }
    return m_state;
}

StretchMatch::State StretchMatch::finish()
{
    // In stretches still: the engine's limits (calls per search) then hold
    // for a stretch, not for the whole text.
    constexpr qsizetype kStretch = 65536;
    while (advance(kStretch) == Searching) { }
    return m_state;
}
