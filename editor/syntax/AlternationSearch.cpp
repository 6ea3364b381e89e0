#include "AlternationSearch.h"

#include "GroupCounting.h"
#include "HighlightContext.h"
#include "PatternStart.h"
#include "RegexScanner.h"

#include <algorithm>
#include <bit>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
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

// ASCII characters an all-ASCII text must hold for the pattern `start` reads to
// match in it: those every match consumes, and those every fixed string of a
// lookbehind before the match holds. Only single-character positions count,
// so caseless letters (a position of two) never do.
PatternStart::CharSet neededCharacters(const PatternStart &start)
{
    PatternStart::CharSet needed;
    for (QChar c : start.required)
        if (c.unicode() < 128)
            needed.set(c.unicode());
    for (const std::vector<PatternStart::Sequence> &strings : start.behind) {
        PatternStart::CharSet common;
        bool first = true;
        for (const PatternStart::Sequence &string : strings) {
            PatternStart::CharSet singles;
            for (const PatternStart::CharSet &position : string)
                if (position.count() == 1)
                    singles |= position;
            common = first ? singles : common & singles;
            first = false;
        }
        needed |= common;
    }
    return needed;
}

qsizetype longestWord(const QStringList &words)
{
    qsizetype longest = 0;
    for (const QString &w : words)
        longest = qMax(longest, w.size());
    return longest;
}

// The words of every word-list alternative, each with the alternatives that
// list it (bit k for alternative k), for lookups without allocation: the
// words live in `storage`, the map holds views of them.
struct WordTable {
    std::vector<std::string> storage;
    std::unordered_map<std::string_view, quint64> words;
    qsizetype longest = 0;
};

} // namespace

struct AlternationSearch::Prepared {
    enum Kind { Engine, Words, Whitespace };
    struct Alternative {
        Kind kind = Engine;
        QString anchored; // \G(?:(pattern))
        // Compiled when first needed: word lists and whitespace seldom need it.
        mutable QRegularExpression regex;
        mutable std::shared_ptr<PcrePattern> direct; // the same, matched without QRegularExpression's set-up
        mutable bool compiled = false;
        int groupBase = 0;

        const QRegularExpression &engine(bool caseSensitive, bool dotAll) const
        {
            if (!compiled) {
                regex = RegexScanner::compile(anchored, caseSensitive, dotAll);
                direct = RegexScanner::compileDirect(anchored, caseSensitive, dotAll);
                compiled = true;
            }
            return regex;
        }
    };

    bool usable = false; // the search one alternative at a time gives the joined pattern's matches
    bool screens = false; // every alternative needs some character (`needs`)
    // By alternative: the characters of neededCharacters(), rarest-looking first.
    std::vector<std::vector<char>> needs;
    bool filters = false; // the tables below are filled
    bool caseSensitive = true;
    bool dotAll = true;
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
    WordTable words;

    // The alternatives of `mask` whose strings before do not end at `at`.
    quint64 failingBehind(quint64 mask, const char16_t *d, qsizetype at) const;
    // The word-list alternatives that match at `at`, and the length of the
    // match; `undecided` when a non-ASCII character leaves it to the engine.
    quint64 wordsAt(const char16_t *d, qsizetype n, qsizetype at, qsizetype &length, bool &undecided) const;
    bool tryAt(int k, const QString &text, qsizetype at, Match &out) const;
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
    p.dotAll = dotAll;
    if (m_patterns.isEmpty() || m_patterns.size() > 64)
        return p;

    bool separable = true;
    p.screens = true;
    for (qsizetype k = 0; k < m_patterns.size(); ++k) {
        const PatternStart start = PatternStart::analyze(m_patterns[k], caseSensitive);
        separable = separable && start.separable;
        const PatternStart::CharSet needed = neededCharacters(start);
        std::vector<char> characters;
        // Capitals first: a line lacks them more often than lower case or punctuation.
        for (const auto &[from, to] : {std::pair {int('A'), int('Z')}, std::pair {0, 127}})
            for (int c = from; c <= to; ++c)
                if (needed.test(size_t(c))
                    && std::find(characters.begin(), characters.end(), char(c)) == characters.end())
                    characters.push_back(char(c));
        p.needs.push_back(std::move(characters));
        p.screens = p.screens && needed.any();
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
        std::map<std::string, quint64> words;
        for (qsizetype k = 0; k < m_patterns.size(); ++k) {
            const QString &pattern = m_patterns[k];
            if (group != expectedIndex[k])
                return p;
            Prepared::Alternative a;
            // Anchored by \G rather than by a match option, which the engine's
            // compiled (JIT) code does not take.
            a.anchored = QLatin1String("\\G(?:(") + pattern + QLatin1String("))");
            a.groupBase = group - 1;
            if (pattern == HighlightContext::WhitespacePattern) {
                a.kind = Prepared::Whitespace;
                group += 2; // the wrapping group and the pattern's own
            } else if (const QStringList list = plainWordList(pattern); !list.isEmpty() && longestWord(list) <= 128) {
                for (const QString &w : list)
                    words[(caseSensitive ? w : w.toLower()).toStdString()] |= quint64(1) << k;
                p.words.longest = qMax(p.words.longest, longestWord(list));
                a.kind = Prepared::Words;
                group += 2; // the wrapping group and the one around the words
            } else {
                group += a.engine(caseSensitive, dotAll).captureCount();
            }
            p.alternatives.push_back(std::move(a));
        }
        p.words.storage.reserve(words.size());
        for (const auto &[word, alternatives] : words) {
            p.words.storage.push_back(word);
            p.words.words.emplace(p.words.storage.back(), alternatives);
        }
        p.usable = group - 1 == expectedGroups;
    } catch (const RegexError &) {
        p.alternatives.clear();
    }
    return p;
}

AlternationSearch::Outcome AlternationSearch::find(
    const QString &text, qsizetype from, bool caseSensitive, bool dotAll, Match &out, qsizetype limit)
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
    for (qsizetype at = from, last = std::min(n, limit); at <= last; ++at) {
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
            return Unusable; // some alternative may match: the joined pattern decides
        bool wordsKnown = false;
        bool wordsUndecided = false;
        quint64 wordHits = 0;
        qsizetype wordLength = 0;
        while (mask) {
            const int k = std::countr_zero(mask);
            mask &= mask - 1;
            if (p.alternatives[size_t(k)].kind == Prepared::Words) {
                if (!wordsKnown) {
                    wordHits = p.wordsAt(d, n, at, wordLength, wordsUndecided);
                    wordsKnown = true;
                }
                if (!wordsUndecided) {
                    if (!(wordHits >> k & 1))
                        continue;
                    out.alternative = k;
                    out.groupBase = p.alternatives[size_t(k)].groupBase;
                    out.start = at;
                    out.length = wordLength;
                    out.fromEngine = false;
                    out.wholeGroups = 2;
                    return Found;
                }
            }
            if (p.tryAt(k, text, at, out))
                return Found;
        }
    }
    return NoMatch;
}

bool AlternationSearch::cannotMatch(const QString &text, bool caseSensitive, bool dotAll)
{
    if (!g_enabled || !prepared(caseSensitive, dotAll).screens)
        return false;
    Presence presence;
    presence.add(text);
    return cannotMatch(presence, caseSensitive, dotAll);
}

void AlternationSearch::Presence::add(QStringView text)
{
    const qsizetype n = text.size();
    const char16_t *d = text.utf16();
    for (qsizetype i = 0; i < n; ++i) { // a non-ASCII unit only shows in `bits`
        bits |= d[i];
        present[d[i] & 127] = 1;
    }
}

bool AlternationSearch::cannotMatch(const Presence &presence, bool caseSensitive, bool dotAll)
{
    if (!g_enabled)
        return false;
    const Prepared &p = prepared(caseSensitive, dotAll);
    if (!p.screens)
        return false;
    if (presence.bits >= 128)
        return false; // caseless folding and surrogates: leave it to the search
    for (const std::vector<char> &needed : p.needs) {
        bool all = true;
        for (char c : needed)
            if (!presence.present[size_t(c)]) {
                all = false;
                break;
            }
        if (all)
            return false;
    }
    return true;
}

namespace {

// The units before `at` can be `sequence`'s string. Read from `at` backwards:
// up to the first non-ASCII unit the units are the characters; past it they
// no longer line up, so that counts as yes.
bool endsWith(const char16_t *d, qsizetype at, const PatternStart::Sequence &sequence)
{
    const qsizetype length = qsizetype(sequence.size());
    for (qsizetype i = 1; i <= length; ++i) {
        if (at - i < 0)
            return false;
        const char16_t c = d[at - i];
        if (c >= 128)
            return true;
        if (!sequence[size_t(length - i)].test(c))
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
    // The caller keeps texts with unpaired surrogates away and `at` is never
    // inside a pair: the engine's check of the whole text each time is not needed.
    const QRegularExpression &regex = a.engine(caseSensitive, dotAll);
    switch (a.direct->match(text, at, false, out.groups)) {
    case PcrePattern::NoMatch:
        return false;
    case PcrePattern::Matched:
        break;
    case PcrePattern::Unanswered:
        out.groups.assign(regex.match(
            text, at, QRegularExpression::NormalMatch, QRegularExpression::DontCheckSubjectStringMatchOption));
        if (out.groups.count == 0)
            return false;
        break;
    }
    out.start = out.groups.start(0);
    out.length = out.groups.length(0);
    out.fromEngine = true;
    return true;
}

// \b(w1|w2|...)\b at `at` with ASCII words: with no word character before,
// only a whole ASCII word can match, so the match is a lookup of that word.
quint64 AlternationSearch::Prepared::wordsAt(
    const char16_t *d, qsizetype n, qsizetype at, qsizetype &length, bool &undecided) const
{
    undecided = false;
    if (at >= n)
        return 0;
    if (d[at] >= 128) {
        undecided = true;
        return 0;
    }
    if (!isWord(d[at]) || (at > 0 && isWord(d[at - 1])))
        return 0;
    qsizetype end = at;
    while (end < n && isWord(d[end]))
        ++end;
    if (end < n && d[end] >= 128) {
        undecided = true;
        return 0;
    }
    length = end - at;
    if (length > words.longest)
        return 0;
    char key[128]; // no longer than the longest word
    for (qsizetype i = 0; i < length; ++i) {
        char c = char(d[at + i]);
        if (!caseSensitive && c >= 'A' && c <= 'Z')
            c = char(c + ('a' - 'A'));
        key[i] = c;
    }
    const auto it = words.words.find(std::string_view(key, size_t(length)));
    return it == words.words.end() ? 0 : it->second;
}
