#include "RegexScanner.h"

#include <QHash>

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

std::shared_ptr<PcrePattern> RegexScanner::compileDirect(const QString &pattern, bool caseSensitive, bool dotAll)
{
    std::shared_ptr<PcrePattern> &slot = directCache()[CacheKey {pattern, optionBits(caseSensitive, dotAll)}];
    if (!slot)
        slot = std::make_shared<PcrePattern>(pattern, caseSensitive, dotAll);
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
    return run(startUnit);
}

bool RegexScanner::search()
{
    qsizetype from = m_start;
    if (m_lastWasEmpty && from < m_target.size())
        from += (m_target.at(from).isHighSurrogate() && from + 1 < m_target.size()) ? 2 : 1;
    else if (m_lastWasEmpty)
        from = m_target.size() + 1;
    return run(from);
}

bool RegexScanner::run(qsizetype from)
{
    Compiled &re = regex();
    m_hasMatch = false;
    if (from > m_target.size())
        return false;
    if (m_alternation) {
        if (from == 0 && m_alternation->cannotMatch(m_target, m_caseSensitive, m_dotAll))
            return false;
        if (!m_surrogatesKnown)
            scanTarget();
        // The engine rejects a text with an unpaired surrogate whole; only the
        // joined pattern's search answers for it exactly.
        if (!m_targetHasUnpaired) {
            switch (m_alternation->find(m_target, from, m_caseSensitive, m_dotAll, m_alternative)) {
            case AlternationSearch::NoMatch:
                return false;
            case AlternationSearch::Found:
                m_hasMatch = true;
                m_fromAlternation = true;
                m_start = m_alternative.start + m_alternative.length;
                m_lastWasEmpty = m_alternative.length == 0;
                return true;
            case AlternationSearch::Unusable:
                break;
            }
        }
    }
    m_fromAlternation = false;
    if (!re.direct)
        re.direct = compileDirect(m_pattern, m_caseSensitive, m_dotAll);
    // The target was checked for unpaired surrogates once; the engine's own
    // check would read the whole target again on every search of a line,
    // which makes colouring a long line quadratic. A text that fails the check
    // goes to the engine with it, and so to QRegularExpression, as before.
    if (!m_surrogatesKnown)
        scanTarget();
    if (re.direct->match(m_target, from, m_targetHasUnpaired, m_match) == PcrePattern::Unanswered)
        m_match.assign(re.regex.match(m_target, from));
    m_hasMatch = m_match.count > 0;
    if (m_hasMatch) {
        m_start = m_match.start(0) + m_match.length(0);
        m_lastWasEmpty = m_match.length(0) == 0;
    }
    return m_hasMatch;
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
    m_targetHasSurrogates = false;
    m_targetHasUnpaired = false;
    m_surrogatesKnown = true;
    const qsizetype n = m_target.size();
    const char16_t *units = reinterpret_cast<const char16_t *>(m_target.constData());
    char16_t bits = 0;
    for (qsizetype i = 0; i < n; ++i) // a plain reduction, so the compiler vectorizes it
        bits |= units[i];
    if (bits < 0xD800)
        return; // no unit reaches the surrogates
    bool any = false;
    for (qsizetype i = 0; i < n; ++i)
        any |= (units[i] & 0xF800) == 0xD800;
    if (!any)
        return;
    const QChar *d = m_target.constData();
    for (qsizetype i = 0; i < n; ++i) {
        if (!d[i].isSurrogate())
            continue;
        m_targetHasSurrogates = true;
        if (d[i].isHighSurrogate() && i + 1 < n && d[i + 1].isLowSurrogate())
            ++i;
        else
            m_targetHasUnpaired = true;
    }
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
