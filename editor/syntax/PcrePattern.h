#pragma once

#include <QRegularExpressionMatch>
#include <QString>
#include <memory>
#include <vector>

struct pcre2_real_code_16;
struct pcre2_real_match_data_16;
struct pcre2_real_match_context_16;

// A pattern compiled directly by the engine behind QRegularExpression (PCRE2,
// 16-bit units) with the options QRegularExpression gives it, so that a match
// here is the match QRegularExpression::match makes. What it saves is that
// call's set-up, about as costly as the matching itself on a short line: a
// match context, match data and a result object every time. The match data
// is made once and reused.
//
// Anything but a match or a plain miss (a text that is not valid UTF-16, the
// engine's stack or match limits) is left unanswered, for QRegularExpression
// to decide. Event-loop thread only.
class PcrePattern
{
public:
    // The groups of one match: group g spans offsets[2g] .. offsets[2g + 1]
    // (UTF-16 units), both -1 for a group that took no part.
    struct Groups {
        int count = 0; // one more than the highest group that took part
        std::vector<qsizetype> offsets;

        qsizetype start(int group) const { return group >= 0 && group < count ? offsets[size_t(2 * group)] : -1; }
        qsizetype length(int group) const
        {
            const qsizetype s = start(group);
            return s < 0 ? 0 : offsets[size_t(2 * group + 1)] - s;
        }
        // The groups of QRegularExpression's own match.
        void assign(const QRegularExpressionMatch &match);
    };
    enum Outcome { NoMatch, Matched, Unanswered };

    // Compiles as QRegularExpression(pattern, options).optimize() does; an
    // invalid pattern leaves every match unanswered. With `limited`, a match
    // may be given a limit on where it starts.
    PcrePattern(const QString &pattern, bool caseSensitive, bool dotAll, bool limited = false);
    ~PcrePattern();
    PcrePattern(const PcrePattern &) = delete;
    PcrePattern &operator=(const PcrePattern &) = delete;

    bool isValid() const { return m_code != nullptr; }

    // The leftmost match at or after the UTF-16 offset `offset`. With
    // `checkText` the engine first checks that `text` is valid UTF-16, as
    // QRegularExpression::match does unless told not to.
    Outcome match(const QString &text, qsizetype offset, bool checkText, Groups &out) const;
    // The same for a match that starts at or before `limit` (a pattern compiled `limited`).
    Outcome match(const QString &text, qsizetype offset, bool checkText, Groups &out, qsizetype limit) const;

private:
    Outcome matchWithContext(const QString &text, qsizetype offset, bool checkText, Groups &out) const;

    pcre2_real_code_16 *m_code = nullptr;
    pcre2_real_match_data_16 *m_data = nullptr;
    pcre2_real_match_context_16 *m_context = nullptr; // a limited pattern's, for its limit
    bool m_jit = false; // compiled to machine code
};
