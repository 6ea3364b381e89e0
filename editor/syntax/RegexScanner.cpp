#include "RegexScanner.h"

#include <QHash>

namespace {

struct CacheKey {
    QString pattern;
    int options;
    bool operator==(const CacheKey &o) const { return options == o.options && pattern == o.pattern; }
};

size_t qHash(const CacheKey &k, size_t seed = 0) { return ::qHash(k.pattern, seed) ^ size_t(k.options); }

// Compiled patterns live for the process; a syntax definition has a few dozen.
QHash<CacheKey, QRegularExpression> &cache()
{
    static QHash<CacheKey, QRegularExpression> c;
    return c;
}

bool hasSurrogates(const QString &s)
{
    for (QChar c : s)
        if (c.isHighSurrogate())
            return true;
    return false;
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
    CacheKey key{pattern, int(opts)};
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

void RegexScanner::setPattern(const QString &pattern)
{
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

const QRegularExpression &RegexScanner::regex()
{
    if (m_current >= 0)
        return m_recent[m_current].regex;
    const int options = (m_caseSensitive ? 1 : 0) | (m_dotAll ? 2 : 0);
    for (int i = 0; i < RecentCount; ++i) {
        Compiled &c = m_recent[i];
        if (c.options == options
            && (c.pattern.isSharedWith(m_pattern)
                || (c.pattern.size() == m_pattern.size() && c.pattern == m_pattern))) {
            m_current = i;
            return c.regex;
        }
    }
    Compiled &slot = m_recent[m_nextSlot];
    slot.regex = compile(m_pattern, m_caseSensitive, m_dotAll);
    slot.pattern = m_pattern;
    slot.options = options;
    m_current = m_nextSlot;
    m_nextSlot = (m_nextSlot + 1) % RecentCount;
    return slot.regex;
}

void RegexScanner::setTarget(const QString &target)
{
    if (!m_target.isSharedWith(target)) {
        m_target = target;
        m_surrogatesKnown = false;
    }
    m_start = 0;
    m_lastWasEmpty = false;
    m_hasMatch = false;
    m_match = QRegularExpressionMatch();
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

void RegexScanner::setStartPosition(qsizetype unit)
{
    m_start = unit;
    m_lastWasEmpty = false;
}

bool RegexScanner::run(qsizetype from)
{
    const QRegularExpression &re = regex();
    if (from > m_target.size()) {
        m_hasMatch = false;
        m_match = QRegularExpressionMatch();
        return false;
    }
    m_match = re.match(m_target, from);
    m_hasMatch = m_match.hasMatch();
    if (m_hasMatch) {
        m_start = m_match.capturedEnd(0);
        m_lastWasEmpty = m_match.capturedLength(0) == 0;
    }
    return m_hasMatch;
}

int RegexScanner::groupCount() const
{
    return m_hasMatch ? m_match.lastCapturedIndex() + 1 : 0;
}

QString RegexScanner::groupText(int group) const
{
    return m_hasMatch ? m_match.captured(group) : QString();
}

qsizetype RegexScanner::groupLength(int group) const
{
    return m_hasMatch ? qMax<qsizetype>(0, m_match.capturedLength(group)) : 0;
}

qsizetype RegexScanner::groupStart(int group) const
{
    return m_hasMatch ? m_match.capturedStart(group) : -1;
}

qsizetype RegexScanner::charOffset(qsizetype unit) const
{
    if (!m_surrogatesKnown) {
        m_targetHasSurrogates = hasSurrogates(m_target);
        m_surrogatesKnown = true;
    }
    return m_targetHasSurrogates ? charCount(m_target, unit) : unit;
}
