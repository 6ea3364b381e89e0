#include "AlternationSearch.h"

#include "GroupCounting.h"
#include "HighlightContext.h"
#include "PatternStart.h"
#include "RegexScanner.h"

#include <bit>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace {

bool g_enabled = true;

bool isWord(char16_t c)
{
    return c < 128 && PatternStart::wordCharacters().test(c);
}

// The words of a pattern of the form \b(w1|w2|...)\b with plain ASCII words;
// empty for any other pattern.
QStringList plainWordList(const QString &pattern)
{
    if (!pattern.startsWith(QLatin1String("\\b(")) || !pattern.endsWith(QLatin1String(")\\b")) || pattern.size() < 7)
        return {};
    const QStringList words = pattern.mid(3, pattern.size() - 6).split(QLatin1Char('|'));
    for (const QString &w : words) {
        if (w.isEmpty())
            return {};
        for (QChar c : w)
            if (!isWord(c.unicode()))
                return {};
    }
    return words;
}

qsizetype longestWord(const QStringList &words)
{
    qsizetype longest = 0;
    for (const QString &w : words)
        longest = qMax(longest, w.size());
    return longest;
}

// A word list for lookups without allocation: the words live in `storage`,
// the set holds views of them.
struct WordTable {
    std::vector<std::string> storage;
    std::unordered_set<std::string_view> words;
    qsizetype longest = 0;
};

} // namespace

struct AlternationSearch::Prepared {
    enum Kind { Engine, Words, Whitespace };
    struct Alternative {
        Kind kind = Engine;
        QRegularExpression regex;  // \G(?:(pattern))
        int groupBase = 0;
        std::shared_ptr<const WordTable> words;
    };

    bool usable = false;   // the search one alternative at a time gives the joined pattern's matches
    bool filters = false;  // the tables below are filled
    bool caseSensitive = true;
    std::vector<Alternative> alternatives;
    // Bit k: alternative k may begin at / after such a character.
    quint64 first[128] = {};
    quint64 previous[128] = {};
    quint64 previousNonAscii = 0;
    quint64 previousAtStart = 0;
    quint64 nullable = 0;
    quint64 all = 0;
    // Alternatives with fixed strings before them (PatternStart::behind), by index.
    quint64 withBehind = 0;
    std::vector<std::vector<std::vector<PatternStart::Sequence>>> behind;

    // The alternatives of `mask` whose strings before do not end at `at`.
    quint64 failingBehind(quint64 mask, const char16_t *d, qsizetype at) const;

    bool tryAt(int k, const QString &text, qsizetype at, Match &out) const;
    bool tryWords(const Alternative &a, const QString &text, qsizetype at, Match &out, bool &undecided) const;
};

void AlternationSearch::append(const QString &pattern)
{
    m_patterns.append(pattern);
    m_prepared = {};
}

void AlternationSearch::setEnabled(bool on)
{
    g_enabled = on;
}

bool AlternationSearch::enabled()
{
    return g_enabled;
}

AlternationSearch::Prepared &AlternationSearch::prepared(bool caseSensitive, bool dotAll)
{
    std::shared_ptr<Prepared> &slot = m_prepared[(caseSensitive ? 1 : 0) | (dotAll ? 2 : 0)];
    if (slot)
        return *slot;
    slot = std::make_shared<Prepared>();
    Prepared &p = *slot;
    p.caseSensitive = caseSensitive;
    if (m_patterns.isEmpty() || m_patterns.size() > 64)
        return p;

    bool separable = true;
    for (qsizetype k = 0; k < m_patterns.size(); ++k) {
        const PatternStart start = PatternStart::analyze(m_patterns[k], caseSensitive);
        separable = separable && start.separable;
        const quint64 bit = quint64(1) << k;
        p.all |= bit;
        if (start.nullable)
            p.nullable |= bit;
        for (size_t c = 0; c < 128; ++c) {
            if (start.nullable || start.first.test(c))
                p.first[c] |= bit;
            if (!start.hasPrevious || start.previous.test(c))
                p.previous[c] |= bit;
        }
        if (!start.hasPrevious || start.previousNonAscii)
            p.previousNonAscii |= bit;
        if (!start.hasPrevious || start.previousAtStart)
            p.previousAtStart |= bit;
        p.behind.push_back(start.behind);
        if (!start.behind.empty())
            p.withBehind |= bit;
    }
    p.filters = true;
    if (!separable)
        return p;

    QString joined;
    int expectedGroups = 0;
    QList<int> expectedIndex;
    for (const QString &pattern : std::as_const(m_patterns))
        appendAlternative(joined, expectedGroups, expectedIndex, pattern);
    try {
        if (RegexScanner::compile(joined, caseSensitive, dotAll).captureCount() != expectedGroups)
            return p;
        int group = 1;
        for (qsizetype k = 0; k < m_patterns.size(); ++k) {
            const QString &pattern = m_patterns[k];
            if (group != expectedIndex[k])
                return p;
            Prepared::Alternative a;
            // Anchored by \G rather than by a match option, which the engine's
            // compiled (JIT) code does not take.
            a.regex = RegexScanner::compile(QLatin1String("\\G(?:(") + pattern + QLatin1String("))"), caseSensitive,
                                            dotAll);
            a.groupBase = group - 1;
            group += a.regex.captureCount();
            if (pattern == HighlightContext::WhitespacePattern) {
                a.kind = Prepared::Whitespace;
            } else if (const QStringList words = plainWordList(pattern);
                       !words.isEmpty() && longestWord(words) <= 128) {
                auto table = std::make_shared<WordTable>();
                table->storage.reserve(size_t(words.size()));
                for (const QString &w : words)
                    table->storage.push_back((caseSensitive ? w : w.toLower()).toStdString());
                for (const std::string &w : table->storage)
                    table->words.insert(w);
                table->longest = longestWord(words);
                a.kind = Prepared::Words;
                a.words = std::move(table);
            }
            p.alternatives.push_back(std::move(a));
        }
        p.usable = group - 1 == expectedGroups;
    } catch (const RegexError &) {
        p.alternatives.clear();
    }
    return p;
}

AlternationSearch::Outcome AlternationSearch::find(const QString &text, qsizetype from, bool caseSensitive,
                                                   bool dotAll, Match &out)
{
    if (!g_enabled)
        return Unusable;
    const Prepared &p = prepared(caseSensitive, dotAll);
    const qsizetype n = text.size();
    const char16_t *d = reinterpret_cast<const char16_t *>(text.constData());
    // An offset inside a surrogate pair is an error for the engine, not a search.
    if (!p.filters || from < 0 || from > n
        || (from > 0 && from < n && QChar::isLowSurrogate(d[from]) && QChar::isHighSurrogate(d[from - 1])))
        return Unusable;
    for (qsizetype at = from; at <= n; ++at) {
        quint64 mask;
        if (at == n) {
            mask = p.nullable;
        } else if (const char16_t c = d[at]; c < 128) {
            quint64 before;
            if (at == 0)
                before = p.previousAtStart;
            else
                before = d[at - 1] < 128 ? p.previous[d[at - 1]] : p.previousNonAscii;
            mask = p.first[c] & before;
        } else if (QChar::isLowSurrogate(c) && at > 0 && QChar::isHighSurrogate(d[at - 1])) {
            continue;
        } else {
            mask = p.all;
        }
        if (mask & p.withBehind)
            mask &= ~p.failingBehind(mask & p.withBehind, d, at);
        if (mask && !p.usable)
            return Unusable;  // some alternative may match: the joined pattern decides
        while (mask) {
            const int k = std::countr_zero(mask);
            mask &= mask - 1;
            if (p.tryAt(k, text, at, out))
                return Found;
        }
    }
    return NoMatch;
}

namespace {

// The units before `at` can be `sequence`'s string; past a non-ASCII unit the
// characters no longer line up with the units, so that counts as yes.
bool endsWith(const char16_t *d, qsizetype at, const PatternStart::Sequence &sequence)
{
    const qsizetype length = qsizetype(sequence.size());
    if (at < length)
        return false;
    for (qsizetype i = 0; i < length; ++i) {
        const char16_t c = d[at - length + i];
        if (c >= 128)
            return true;
        if (!sequence[size_t(i)].test(c))
            return false;
    }
    return true;
}

} // namespace

quint64 AlternationSearch::Prepared::failingBehind(quint64 mask, const char16_t *d, qsizetype at) const
{
    quint64 failing = 0;
    while (mask) {
        const int k = std::countr_zero(mask);
        mask &= mask - 1;
        for (const auto &strings : behind[size_t(k)]) {
            bool any = false;
            for (const PatternStart::Sequence &s : strings)
                any = any || endsWith(d, at, s);
            if (!any) {
                failing |= quint64(1) << k;
                break;
            }
        }
    }
    return failing;
}

bool AlternationSearch::Prepared::tryAt(int k, const QString &text, qsizetype at, Match &out) const
{
    const Alternative &a = alternatives[size_t(k)];
    const qsizetype n = text.size();
    out.alternative = k;
    out.groupBase = a.groupBase;
    out.start = at;
    out.fromEngine = false;
    if (a.kind == Whitespace) {
        if (at >= n)
            return false;
        switch (text.at(at).unicode()) {
        case ' ':
        case '\t':
        case '\n':
            out.length = 1;
            break;
        case '\r':
            out.length = at + 1 < n && text.at(at + 1) == u'\n' ? 2 : 1;
            break;
        default:
            return false;
        }
        out.wholeGroups = 2;
        return true;
    }
    if (a.kind == Words) {
        bool undecided = false;
        const bool found = tryWords(a, text, at, out, undecided);
        if (!undecided)
            return found;
    }
    // The caller keeps texts with unpaired surrogates away and `at` is never
    // inside a pair: the engine's check of the whole text each time is not needed.
    QRegularExpressionMatch m = a.regex.match(text, at, QRegularExpression::NormalMatch,
                                              QRegularExpression::DontCheckSubjectStringMatchOption);
    if (!m.hasMatch())
        return false;
    out.start = m.capturedStart(0);
    out.length = m.capturedLength(0);
    out.fromEngine = true;
    out.match = std::move(m);
    return true;
}

// \b(w1|w2|...)\b at `at` with ASCII words: with no word character before,
// only a whole ASCII word can match, so the match is a lookup of that word.
// Non-ASCII characters at either end are left to the engine (`undecided`).
bool AlternationSearch::Prepared::tryWords(const Alternative &a, const QString &text, qsizetype at, Match &out,
                                           bool &undecided) const
{
    const qsizetype n = text.size();
    const char16_t *d = reinterpret_cast<const char16_t *>(text.constData());
    if (at >= n)
        return false;
    if (d[at] >= 128) {
        undecided = true;
        return false;
    }
    if (!isWord(d[at]) || (at > 0 && isWord(d[at - 1])))
        return false;
    qsizetype end = at;
    while (end < n && isWord(d[end]))
        ++end;
    if (end < n && d[end] >= 128) {
        undecided = true;
        return false;
    }
    const qsizetype length = end - at;
    if (length > a.words->longest)
        return false;
    char key[128];  // no longer than the longest word
    for (qsizetype i = 0; i < length; ++i) {
        char c = char(d[at + i]);
        if (!caseSensitive && c >= 'A' && c <= 'Z')
            c = char(c + ('a' - 'A'));
        key[i] = c;
    }
    if (!a.words->words.count(std::string_view(key, size_t(length))))
        return false;
    out.length = length;
    out.wholeGroups = 2;
    return true;
}
