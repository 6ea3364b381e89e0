#pragma once

#include <QRegularExpressionMatch>
#include <QString>
#include <cstdint>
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

    // The search of every way at once (the engine's DFA matcher), for a
    // pattern anchored at the text start: it keeps no stack that grows with
    // the text, and is given the text a stretch at a time. The pattern is
    // compiled for it on first use.
    //
    // The pattern is anchored at the text start and compiles for this search.
    bool searchesInStretches() const;
    enum StretchOutcome {
        StretchMissed, // no match, whatever follows
        StretchMatched,
        StretchNeedsMore, // undecided: give the next stretch
        StretchUnanswered, // an error: a text that is not valid UTF-16, a limit, an item this search lacks
        StretchWorkspaceFull, // start again from the text start with a larger workspace
    };
    // Searches units [from, to) of `text`, `from` 0 for the first stretch
    // and the previous `to` after that; `to` at the text's end gives the last
    // one. `workspace` carries what is pending from one stretch to the next.
    // A stretch must not end inside a surrogate pair nor right after a line
    // end character (see StretchMatch).
    StretchOutcome searchStretch(
        const QString &text, qsizetype from, qsizetype to, bool checkText, std::vector<int> &workspace) const;

    // The leftmost match at or after the UTF-16 offset `offset`. With
    // `checkText` the engine first checks that `text` is valid UTF-16, as
    // QRegularExpression::match does unless told not to.
    Outcome match(const QString &text, qsizetype offset, bool checkText, Groups &out) const;
    // The same for a match that starts at or before `limit` (a pattern compiled `limited`).
    Outcome match(const QString &text, qsizetype offset, bool checkText, Groups &out, qsizetype limit) const;

private:
    Outcome matchWithContext(const QString &text, qsizetype offset, bool checkText, Groups &out) const;
    bool compileForStretches() const;

    pcre2_real_code_16 *m_code = nullptr;
    pcre2_real_match_data_16 *m_data = nullptr;
    pcre2_real_match_context_16 *m_context = nullptr; // a limited pattern's, for its limit
    bool m_jit = false; // compiled to machine code

    // The search in stretches: the pattern inside a group with a callout
    // after it, which tells each place a whole match ends.
    QString m_pattern;
    uint32_t m_options = 0;
    mutable pcre2_real_code_16 *m_stretchCode = nullptr;
    mutable pcre2_real_match_context_16 *m_stretchContext = nullptr;
    mutable bool m_stretchTried = false;
    mutable bool m_stretchAnchored = false;
};
