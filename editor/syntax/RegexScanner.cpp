#include "RegexScanner.h"

#include <QHash>

#include <algorithm>

namespace {

struct CacheKey {
    QString pattern;
    int options;
    bool operator==(const CacheKey &o) const { return options == o.options && pattern == o.pattern; }
};

size_t qHash(const CacheKey &k, size_t seed = 0)
{
    return ::qHash(k.pattern, seed) ^ size_t(k.options);
}

// Compiled patterns live for the process; a syntax definition has a few dozen.
QHash<CacheKey, QRegularExpression> &cache()
{
    static QHash<CacheKey, QRegularExpression> c;
    return c;
}

QHash<CacheKey, std::shared_ptr<PcrePattern>> &directCache()
{
    static QHash<CacheKey, std::shared_ptr<PcrePattern>> c;
    return c;
}

int optionBits(bool caseSensitive, bool dotAll)
{
    return (caseSensitive ? 0 : 1) | (dotAll ? 2 : 0);
}

// A match found from a later start is the one a search from an earlier start
// finds, as long as no match starts in between: the engine tries each start in
// turn, and only \G and the backtracking verbs ((*SKIP), (*COMMIT), ...) see
// where the search began. The text is read plainly: a literal backslash before
// a G counts as \G too, which only costs that pattern its stops.
bool isResumable(const QString &pattern)
{
    return !pattern.contains(QLatin1String("\\G")) && !pattern.contains(QLatin1String("(*"));
}

} // namespace

RegexError::RegexError(const QString &p, const QString &message)
    : std::runtime_error(("invalid pattern: " + message + " in " + p).toStdString()), pattern(p)
{
}

qsizetype charCount(QStringView text, qsizetype unit)
{
    unit = qBound<qsizetype>(0, unit, text.size());
    qsizetype n = unit;
    const QChar *d = text.constData();
    for (qsizetype i = 0; i + 1 < unit; ++i)
        if (d[i].isHighSurrogate() && d[i + 1].isLowSurrogate()) {
            --n;
            ++i;
        }
    return n;
}

RegexScanner::RegexScanner() = default;

QRegularExpression RegexScanner::compile(const QString &pattern, bool caseSensitive, bool dotAll)
{
    QRegularExpression::PatternOptions opts = QRegularExpression::NoPatternOption;
    if (!caseSensitive)
        opts |= QRegularExpression::CaseInsensitiveOption;
    if (dotAll)
        opts |= QRegularExpression::DotMatchesEverythingOption;
    CacheKey key {pattern, int(opts)};
    auto &c = cache();
    auto it = c.constFind(key);
    if (it != c.constEnd())
        return *it;
    QRegularExpression re(pattern, opts);
    if (!re.isValid())
        throw RegexError(pattern, re.errorString() + " at " + QString::number(re.patternErrorOffset()));
    re.optimize();
    c.insert(key, re);
    return re;
}

std::shared_ptr<PcrePattern> RegexScanner::compileDirect(
    const QString &pattern, bool caseSensitive, bool dotAll, bool limited)
{
    std::shared_ptr<PcrePattern> &slot
        = directCache()[CacheKey {pattern, optionBits(caseSensitive, dotAll) | (limited ? 4 : 0)}];
    if (!slot)
        slot = std::make_shared<PcrePattern>(pattern, caseSensitive, dotAll, limited);
    return slot;
}

void RegexScanner::setPattern(const QString &pattern)
{
    setPattern(pattern, nullptr);
}

void RegexScanner::setPattern(const QString &pattern, AlternationSearch *alternation)
{
    m_alternation = alternation;
    if (!m_pattern.isSharedWith(pattern)) {
        m_pattern = pattern;
        m_current = -1;
    }
}

void RegexScanner::setCaseSensitive(bool on)
{
    if (on != m_caseSensitive) {
        m_caseSensitive = on;
        m_current = -1;
    }
}

void RegexScanner::setDotMatchesLineEnds(bool on)
{
    if (on != m_dotAll) {
        m_dotAll = on;
        m_current = -1;
    }
}

RegexScanner::Compiled &RegexScanner::regex()
{
    if (m_current >= 0)
        return m_recent[m_current];
    const int options = (m_caseSensitive ? 1 : 0) | (m_dotAll ? 2 : 0);
    for (int i = 0; i < RecentCount; ++i) {
        Compiled &c = m_recent[i];
        if (c.options == options
            && (c.pattern.isSharedWith(m_pattern)
                || (c.pattern.size() == m_pattern.size() && c.pattern == m_pattern))) {
            m_current = i;
            return c;
        }
    }
    Compiled &slot = m_recent[m_nextSlot];
    slot.regex = compile(m_pattern, m_caseSensitive, m_dotAll);
    slot.direct.reset();
    slot.limited.reset();
    slot.resumable = isResumable(m_pattern);
    slot.pattern = m_pattern;
    slot.options = options;
    m_current = m_nextSlot;
    m_nextSlot = (m_nextSlot + 1) % RecentCount;
    return slot;
}

void RegexScanner::setTarget(const QString &target)
{
    if (!m_target.isSharedWith(target)) {
        m_target = target;
        m_surrogatesKnown = false;
        m_checkedUnits = 0;
        m_targetHasSurrogates = false;
        m_targetHasUnpaired = false;
        m_countedUnit = 0;
        m_countedChars = 0;
    }
    m_start = 0;
    m_lastWasEmpty = false;
    m_hasMatch = false;
}

bool RegexScanner::search(const QString &target, qsizetype startUnit)
{
    setTarget(target);
    return run(startUnit, m_target.size()) == Reach::Match;
}

qsizetype RegexScanner::continueFrom() const
{
    qsizetype from = m_start;
    if (m_lastWasEmpty && from < m_target.size())
        from += (m_target.at(from).isHighSurrogate() && from + 1 < m_target.size()) ? 2 : 1;
    else if (m_lastWasEmpty)
        from = m_target.size() + 1;
    return from;
}

bool RegexScanner::search()
{
    return run(continueFrom(), m_target.size()) == Reach::Match;
}

RegexScanner::Reach RegexScanner::searchUpTo(qsizetype limit)
{
    return run(continueFrom(), std::max<qsizetype>(limit, 0));
}

bool RegexScanner::prepareTarget(qsizetype units)
{
    if (!m_surrogatesKnown)
        scanTargetUpTo(m_checkedUnits + units);
    return m_surrogatesKnown;
}

RegexScanner::Reach RegexScanner::run(qsizetype from, qsizetype limit)
{
    Compiled &re = regex();
    m_hasMatch = false;
    if (from > m_target.size())
        return Reach::End;
    // The check reads the whole target: a search that stops at a limit does without it.
    if (m_alternation && from == 0 && limit >= m_target.size()
        && m_alternation->cannotMatch(m_target, m_caseSensitive, m_dotAll))
        return Reach::End;
    if (!m_surrogatesKnown)
        scanTarget();
    // A target with an unpaired surrogate goes to the engine whole (below),
    // which answers for all of it at once.
    const bool limited = limit < m_target.size() && re.resumable && !m_targetHasUnpaired;
    if (!limited)
        limit = m_target.size();
    // Where no match starts up to the limit, the next search goes on after it
    // (never inside a surrogate pair, where the engine starts no match).
    const auto stop = [&] {
        qsizetype next = limit + 1;
        if (next < m_target.size() && m_target.at(next).isLowSurrogate() && m_target.at(limit).isHighSurrogate())
            ++next;
        setStartPosition(next);
        return Reach::Limit;
    };
    if (m_alternation) {
        // The engine rejects a text with an unpaired surrogate whole; only the
        // joined pattern's search answers for it exactly.
        if (!m_targetHasUnpaired) {
            switch (m_alternation->find(m_target, from, m_caseSensitive, m_dotAll, m_alternative, limit)) {
            case AlternationSearch::NoMatch:
                return limited ? stop() : Reach::End;
            case AlternationSearch::Found:
                m_hasMatch = true;
                m_fromAlternation = true;
                m_start = m_alternative.start + m_alternative.length;
                m_lastWasEmpty = m_alternative.length == 0;
                return Reach::Match;
            case AlternationSearch::Unusable:
                break;
            }
        }
    }
    m_fromAlternation = false;
    // The target was checked for unpaired surrogates once; the engine's own
    // check would read the whole target again on every search of a line,
    // which makes colouring a long line quadratic. A text that fails the check
    // goes to the engine with it, and so to QRegularExpression, as before.
    PcrePattern::Outcome outcome;
    if (limited) {
        if (!re.limited)
            re.limited = compileDirect(m_pattern, m_caseSensitive, m_dotAll, true);
        outcome = re.limited->match(m_target, from, false, m_match, limit);
        if (outcome == PcrePattern::NoMatch)
            return stop();
    } else {
        if (!re.direct)
            re.direct = compileDirect(m_pattern, m_caseSensitive, m_dotAll);
        outcome = re.direct->match(m_target, from, m_targetHasUnpaired, m_match);
    }
    // Unanswered: QRegularExpression searches to the end, which finds the
    // same first match (past the limit, if that is where it starts).
    if (outcome == PcrePattern::Unanswered)
        m_match.assign(re.regex.match(m_target, from));
    m_hasMatch = m_match.count > 0;
    if (!m_hasMatch)
        return Reach::End;
    m_start = m_match.start(0) + m_match.length(0);
    m_lastWasEmpty = m_match.length(0) == 0;
    return Reach::Match;
}

int RegexScanner::localGroup(int group) const
{
    if (group == 0)
        return 0;
    if (group <= m_alternative.groupBase)
        return -1;
    return group - m_alternative.groupBase;
}

int RegexScanner::groupCount() const
{
    if (!m_hasMatch)
        return 0;
    if (!m_fromAlternation)
        return m_match.count;
    const int last = m_alternative.fromEngine ? m_alternative.groups.count - 1 : m_alternative.wholeGroups;
    return m_alternative.groupBase + last + 1;
}

QString RegexScanner::groupText(int group) const
{
    if (!m_hasMatch)
        return QString();
    const qsizetype start = groupStart(group);
    return start < 0 ? QString() : m_target.mid(start, groupLength(group));
}

qsizetype RegexScanner::groupLength(int group) const
{
    if (!m_hasMatch)
        return 0;
    if (!m_fromAlternation)
        return m_match.length(group);
    const int local = localGroup(group);
    if (local < 0)
        return 0;
    if (m_alternative.fromEngine)
        return m_alternative.groups.length(local);
    return local <= m_alternative.wholeGroups ? m_alternative.length : 0;
}

qsizetype RegexScanner::groupStart(int group) const
{
    if (!m_hasMatch)
        return -1;
    if (!m_fromAlternation)
        return m_match.start(group);
    const int local = localGroup(group);
    if (local < 0)
        return -1;
    if (m_alternative.fromEngine)
        return m_alternative.groups.start(local);
    return local <= m_alternative.wholeGroups ? m_alternative.start : -1;
}

void RegexScanner::scanTarget() const
{
    scanTargetUpTo(m_target.size());
}

void RegexScanner::scanTargetUpTo(qsizetype end) const
{
    const qsizetype n = m_target.size();
    end = std::min(end, n);
    qsizetype i = m_checkedUnits;
    const char16_t *units = reinterpret_cast<const char16_t *>(m_target.constData());
    char16_t bits = 0;
    for (qsizetype k = i; k < end; ++k) // a plain reduction, so the compiler vectorizes it
        bits |= units[k];
    bool any = false;
    if (bits >= 0xD800) { // else no unit reaches the surrogates
        for (qsizetype k = i; k < end; ++k)
            any |= (units[k] & 0xF800) == 0xD800;
    }
    if (any) {
        const QChar *d = m_target.constData();
        for (; i < end; ++i) {
            if (!d[i].isSurrogate())
                continue;
            m_targetHasSurrogates = true;
            // A pair across `end` is taken whole.
            if (d[i].isHighSurrogate() && i + 1 < n && d[i + 1].isLowSurrogate())
                ++i;
            else
                m_targetHasUnpaired = true;
        }
    }
    m_checkedUnits = std::max(i, end);
    m_surrogatesKnown = m_checkedUnits >= n;
}

qsizetype RegexScanner::charOffsetCounted(qsizetype unit) const
{
    if (!m_surrogatesKnown)
        scanTarget();
    if (!m_targetHasSurrogates)
        return unit;
    // Colouring asks for offsets further along the line, one match after the
    // other: counting on from the last answer keeps a line's colouring linear.
    unit = qBound<qsizetype>(0, unit, m_target.size());
    if (unit < m_countedUnit || (m_countedUnit > 0 && m_target.at(m_countedUnit - 1).isHighSurrogate())) {
        m_countedUnit = 0;
        m_countedChars = 0;
    }
    m_countedChars += charCount(QStringView(m_target).mid(m_countedUnit), unit - m_countedUnit);
    // A pair cut at `unit` counts its high half once, as charCount does; the
    // next count starts afresh there rather than count the pair twice.
    m_countedUnit = unit;
    return m_countedChars;
}
