#include "PcrePattern.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <algorithm>

namespace {

// What the callout after the pattern needs: whole matches that end before
// `deferFrom` are found; one that ends there may rest on a zero-width test
// made without the text after the stretch (\b), and is found again when the
// next stretch goes on from there.
struct WholeMatchCallout {
    PCRE2_SIZE deferFrom;
};

// Returned by the callout to end the search at the first whole match; below
// every error code of the engine.
constexpr int kWholeMatch = -1000000;

int onWholeMatch(pcre2_callout_block *block, void *data)
{
    return block->current_position < static_cast<const WholeMatchCallout *>(data)->deferFrom ? kWholeMatch : 0;
}

} // namespace

PcrePattern::PcrePattern(const QString &pattern, bool caseSensitive, bool dotAll, bool limited)
{
    // QRegularExpression's compilation: UTF mode always, the two options as
    // they map, the default compile context; then the JIT, as optimize() does.
    uint32_t options = PCRE2_UTF;
    if (!caseSensitive)
        options |= PCRE2_CASELESS;
    if (dotAll)
        options |= PCRE2_DOTALL;
    m_pattern = pattern;
    m_options = options;
    if (limited)
        options |= PCRE2_USE_OFFSET_LIMIT;
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    m_code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.utf16()), PCRE2_SIZE(pattern.size()), options, &error,
        &errorOffset, nullptr);
    if (!m_code)
        return;
    m_jit = pcre2_jit_compile(m_code, PCRE2_JIT_COMPLETE) == 0;
    m_data = pcre2_match_data_create_from_pattern(m_code, nullptr);
    if (limited)
        m_context = pcre2_match_context_create(nullptr);
    if (!m_data || (limited && !m_context)) {
        pcre2_code_free(m_code);
        m_code = nullptr;
    }
}

PcrePattern::~PcrePattern()
{
    pcre2_match_context_free(m_stretchContext);
    pcre2_code_free(m_stretchCode);
    pcre2_match_context_free(m_context);
    pcre2_match_data_free(m_data);
    pcre2_code_free(m_code);
}

PcrePattern::Outcome PcrePattern::match(const QString &text, qsizetype offset, bool checkText, Groups &out) const
{
    if (m_context)
        pcre2_set_offset_limit(m_context, PCRE2_UNSET);
    return matchWithContext(text, offset, checkText, out);
}

PcrePattern::Outcome PcrePattern::match(
    const QString &text, qsizetype offset, bool checkText, Groups &out, qsizetype limit) const
{
    if (!m_context)
        return Unanswered;
    pcre2_set_offset_limit(m_context, PCRE2_SIZE(std::max<qsizetype>(limit, 0)));
    return matchWithContext(text, offset, checkText, out);
}

PcrePattern::Outcome PcrePattern::matchWithContext(
    const QString &text, qsizetype offset, bool checkText, Groups &out) const
{
    if (!m_code || offset < 0)
        return Unanswered;
    out.count = 0;
    if (offset > text.size())
        return NoMatch; // as QRegularExpression: no search at all
    const auto subject = reinterpret_cast<PCRE2_SPTR>(text.utf16());
    // Without the text check the compiled code is entered directly: what
    // pcre2_match adds before it is that check and checks of its arguments,
    // all known to pass here, at about the cost of a short match.
    const int rc = !checkText && m_jit ? pcre2_jit_match(
                       m_code, subject, PCRE2_SIZE(text.size()), PCRE2_SIZE(offset), 0, m_data, m_context)
                                       : pcre2_match(m_code, subject, PCRE2_SIZE(text.size()), PCRE2_SIZE(offset),
                                           checkText ? 0 : PCRE2_NO_UTF_CHECK, m_data, m_context);
    if (rc == PCRE2_ERROR_NOMATCH)
        return NoMatch;
    if (rc <= 0)
        return Unanswered;
    const PCRE2_SIZE *vector = pcre2_get_ovector_pointer(m_data);
    out.count = rc;
    out.offsets.resize(size_t(2 * rc));
    for (size_t i = 0; i < size_t(2 * rc); ++i)
        out.offsets[i] = vector[i] == PCRE2_UNSET ? -1 : qsizetype(vector[i]);
    return Matched;
}

bool PcrePattern::compileForStretches() const
{
    if (m_stretchTried)
        return m_stretchCode != nullptr;
    m_stretchTried = true;
    if (!m_code)
        return false;
    // The callout stands after a whole match of the pattern, wherever it ends.
    const QString wrapped = QStringLiteral("(?:") + m_pattern + QStringLiteral(")(?C1)");
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    m_stretchCode = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(wrapped.utf16()), PCRE2_SIZE(wrapped.size()),
        m_options, &error, &errorOffset, nullptr);
    uint32_t all = 0;
    if (m_stretchCode)
        pcre2_pattern_info(m_stretchCode, PCRE2_INFO_ALLOPTIONS, &all);
    // Only an anchored search is linear: unanchored, every start is tried anew.
    if (m_stretchCode && (all & PCRE2_ANCHORED) != 0)
        m_stretchContext = pcre2_match_context_create(nullptr);
    if (!m_stretchContext) {
        pcre2_code_free(m_stretchCode);
        m_stretchCode = nullptr;
    }
    return m_stretchCode != nullptr;
}

bool PcrePattern::searchesInStretches() const
{
    return compileForStretches();
}

PcrePattern::StretchOutcome PcrePattern::searchStretch(
    const QString &text, qsizetype from, qsizetype to, bool checkText, std::vector<int> &workspace) const
{
    if (!compileForStretches() || from < 0 || to < from || to > text.size())
        return StretchUnanswered;
    const bool last = to == text.size();
    WholeMatchCallout callout {last ? ~PCRE2_SIZE(0) : PCRE2_SIZE(to)};
    pcre2_set_callout(m_stretchContext, onWholeMatch, &callout);
    // Before the last stretch, the search reports the text's end as a place
    // where more text could change the answer; it then goes on from the
    // states it left in the workspace, and looks back into the whole text.
    uint32_t options = checkText ? 0 : PCRE2_NO_UTF_CHECK;
    if (!last)
        options |= PCRE2_PARTIAL_HARD;
    if (from > 0)
        options |= PCRE2_DFA_RESTART;
    const int rc = pcre2_dfa_match(m_stretchCode, reinterpret_cast<PCRE2_SPTR>(text.utf16()), PCRE2_SIZE(to),
        PCRE2_SIZE(from), options, m_data, m_stretchContext, workspace.data(), PCRE2_SIZE(workspace.size()));
    pcre2_set_callout(m_stretchContext, nullptr, nullptr);
    if (rc == kWholeMatch)
        return StretchMatched;
    if (rc == PCRE2_ERROR_PARTIAL)
        return StretchNeedsMore;
    // Before the last stretch, only a match deferred to the stretch's end:
    // the search stopped there, and the next stretch tries it again.
    if (rc >= 0)
        return last ? StretchMatched : StretchNeedsMore;
    if (rc == PCRE2_ERROR_NOMATCH)
        return StretchMissed;
    if (rc == PCRE2_ERROR_DFA_WSSIZE)
        return StretchWorkspaceFull;
    return StretchUnanswered;
}

void PcrePattern::Groups::assign(const QRegularExpressionMatch &match)
{
    count = match.hasMatch() ? match.lastCapturedIndex() + 1 : 0;
    offsets.resize(size_t(2 * count));
    for (int g = 0; g < count; ++g) {
        const qsizetype start = match.capturedStart(g);
        offsets[size_t(2 * g)] = start;
        offsets[size_t(2 * g + 1)] = start < 0 ? -1 : match.capturedEnd(g);
    }
}
