#include "PcrePattern.h"

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

#include <algorithm>

PcrePattern::PcrePattern(const QString &pattern, bool caseSensitive, bool dotAll, bool limited)
{
    // QRegularExpression's compilation: UTF mode always, the two options as
    // they map, the default compile context; then the JIT, as optimize() does.
    uint32_t options = PCRE2_UTF;
    if (!caseSensitive)
        options |= PCRE2_CASELESS;
    if (dotAll)
        options |= PCRE2_DOTALL;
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
