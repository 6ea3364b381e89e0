#include "HighlightContext.h"

#include "GroupCounting.h"
#include "HighlightSink.h"
#include "XmlNode.h"

#include <algorithm>

const QString HighlightContext::WhitespacePattern = QStringLiteral("([ ]|\\t|\\x0A|(?:\\x0D\\x0A?))");
const QString HighlightContext::WhitespaceName = QStringLiteral("fieldwhitespace");

namespace {

bool isWhitespaceName(const QString &name)
{
    return name.compare(HighlightContext::WhitespaceName, Qt::CaseInsensitive) == 0;
}

// Puts the scanner's pattern back however the end search leaves.
struct PatternRestore {
    RegexScanner &scanner;
    QString pattern;
    AlternationSearch *alternation;
    ~PatternRestore() { scanner.setPattern(pattern, alternation); }
};

} // namespace

int alternativeForMatch(const RegexScanner &scanner, const QList<int> &index)
{
    // The alternation's own search knows the alternative; groups before its
    // wrapping group took no part, so the loop below would find that group.
    if (const int k = scanner.matchedAlternative();
        k >= 0 && k < index.size() && index[k] == scanner.matchedAlternativeGroup())
        return k;
    const int groups = scanner.groupCount();
    const qsizetype start = scanner.matchStart();
    const qsizetype length = scanner.matchLength();
    int group = 0;
    for (int i = 1; i < groups; ++i) {
        const qsizetype s = scanner.groupStart(i);
        if (s < 0 || scanner.groupLength(i) != length)
            continue;
        if (s == start || scanner.groupText(i).compare(scanner.matchText(), Qt::CaseInsensitive) == 0) {
            group = i;
            break;
        }
    }
    if (group == 0)
        return 0;
    auto it = std::lower_bound(index.begin(), index.end(), group);
    if (it == index.end() || *it != group)
        return -1;
    return int(it - index.begin());
}

HighlightContext::HighlightContext(bool caseSensitive, bool addWhitespace) : m_caseSensitive(caseSensitive)
{
    m_scanner.setDotMatchesLineEnds(true);
    m_scanner.setCaseSensitive(caseSensitive);
    if (addWhitespace) {
        m_onlyBuiltinWhitespace = true;
        auto ws = std::make_shared<HighlightContext>(false, false);
        ws->setEntryRegEx(WhitespacePattern);
        ws->setName(WhitespaceName);
        addSubContext(ws);
    }
}

void HighlightContext::setBackgroundColor(QRgb v)
{
    v &= 0xFFFFFF;
    m_backgroundColor = v;
    if (!m_subContexts.isEmpty() && isWhitespaceName(m_subContexts.first()->Name()))
        m_subContexts.first()->setBackgroundColor(v);
    m_hasBackgroundColor = v != 0;
}

void HighlightContext::setPlaceholderContextDef(const Ptr &v)
{
    if (m_placeholderContextDef)
        return;
    m_placeholderContextDef = v;
    addSubContext(v);
    for (qsizetype i = 0; i < m_subContexts.size(); ++i)
        if (m_subContexts[i] != v)
            m_subContexts[i]->setPlaceholderContextDef(v);
}

void HighlightContext::addSubContext(const Ptr &context)
{
    if (!context)
        return;
    m_subContexts.append(context);
    const QString pattern = context->contextRegEx();
    appendAlternative(m_searchPattern, m_subExpressionCount, m_subExpressionIndex, pattern);
    m_alternation.append(pattern);
}

void HighlightContext::addKeyword(const QString &keyword)
{
    if (!keyword.isEmpty())
        m_keywords.append(keyword);
}

void HighlightContext::addRegEx(const QString &regex)
{
    if (!regex.isEmpty())
        m_regexes.append(regex);
}

QString HighlightContext::contextRegEx()
{
    if (!m_startRegex.isEmpty())
        return m_startRegex;
    if (!m_entryRegex.isEmpty())
        return m_entryRegex;
    if (!m_contextRegExCache.isEmpty())
        return m_contextRegExCache;
    if (!m_keywords.isEmpty())
        m_contextRegExCache = QLatin1String("\\b(") + m_keywords.join(QLatin1Char('|')) + QLatin1String(")\\b");
    else if (!m_regexes.isEmpty())
        m_contextRegExCache = QLatin1Char('(') + m_regexes.join(QLatin1Char('|')) + QLatin1Char(')');
    else
        m_contextRegExCache = subContextRegEx();
    return m_contextRegExCache;
}

QString HighlightContext::subContextRegEx()
{
    if (!m_subContextRegExCache.isEmpty())
        return m_subContextRegExCache;
    if (m_subContexts.isEmpty())
        return {};
    QStringList parts;
    for (const Ptr &c : std::as_const(m_subContexts))
        parts.append(c->contextRegEx());
    m_subContextRegExCache = QLatin1Char('(') + parts.join(QLatin1Char('|')) + QLatin1Char(')');
    return m_subContextRegExCache;
}

bool HighlightContext::highlight(const QString &sourceText, QStringView matchText, int charStart, qsizetype unitStart,
    RegexScanner &searcher, HighlightSink &sink)
{
    bool open = false;
    QString spanText;
    QStringView span;
    if (!m_endRegex.isEmpty() && !m_startRegex.trimmed().isEmpty()) {
        qsizetype end;
        {
            PatternRestore restore {searcher, searcher.pattern(), searcher.alternation()};
            searcher.setPattern(m_endRegex);
            if (searcher.search(sourceText, unitStart + matchText.size())) {
                end = searcher.matchStart() + searcher.matchLength();
            } else {
                end = sourceText.size();
                searcher.setStartPosition(end);
                open = true;
            }
        }
        spanText = sourceText.mid(unitStart, end - unitStart);
        span = spanText;
    } else {
        span = matchText;
    }

    if (m_searchPattern.isEmpty()) {
        if (span.isEmpty())
            return open;
        int length = 0;
        const int type = whitespaceRunAt(span, 0, length);
        if (type >= 0 && length == span.size())
            sink.addRun(charStart, length, type, m_color, m_backgroundColor, false, false, false);
        else
            sink.addRun(charStart, int(charCount(span, span.size())), HighlightSink::Word, m_color, m_backgroundColor,
                m_bold, m_italic, m_underline);
        return open;
    }

    if (m_onlyBuiltinWhitespace && m_subContexts.size() == 1 && m_subContexts.first()->m_subContexts.isEmpty()) {
        splitAtWhitespace(span, charStart, sink);
        return open;
    }

    if (spanText.isNull())
        spanText = span.toString();
    m_scanner.setPattern(m_searchPattern, &m_alternation);
    int p = 0;
    bool found = m_scanner.search(spanText);
    while (found) {
        const int k = alternativeForMatch(m_scanner, m_subExpressionIndex);
        if (k < 0)
            break;
        const qsizetype msUnit = m_scanner.matchStart();
        const int ms = int(m_scanner.charOffset(msUnit));
        if (ms > p)
            sink.addRun(
                charStart + p, ms - p, HighlightSink::Word, m_color, m_backgroundColor, m_bold, m_italic, m_underline);
        p = ms;
        const Ptr &sub = m_subContexts[k];
        const bool emptyMatch = m_scanner.matchLength() == 0;
        if (!sub->isPlaceholder)
            sub->highlight(spanText, QStringView(spanText).mid(msUnit, m_scanner.matchLength()), charStart + ms, msUnit,
                m_scanner, sink);
        else
            sub->emitPlaceholder(m_scanner, charStart + ms, charStart, sink);
        p = int(m_scanner.charOffset(m_scanner.startPosition()));
        if (emptyMatch && m_scanner.startPosition() <= msUnit)
            m_scanner.resumeAfterEmptyMatch(msUnit);
        m_scanner.setPattern(m_searchPattern, &m_alternation);
        found = m_scanner.search();
    }
    const int spanChars = int(m_scanner.charOffset(span.size()));
    if (spanChars > p)
        sink.addRun(charStart + p, spanChars - p, HighlightSink::Word, m_color, m_backgroundColor, m_bold, m_italic,
            m_underline);
    return open;
}

// What the regular-expression split gives when the built-in whitespace context
// is the only subcontext: blanks, tabs and line ends through it, the rest as
// gaps in this context's style. It saves one search per word of the line.
void HighlightContext::splitAtWhitespace(QStringView span, int charStart, HighlightSink &sink) const
{
    const HighlightContext &ws = *m_subContexts.first();
    const qsizetype n = span.size();
    const QChar *d = span.constData();
    int p = 0; // characters emitted so far
    int chars = 0; // characters before unit i
    for (qsizetype i = 0; i < n;) {
        int len = 0;
        const int type = whitespaceRunAt(span, i, len);
        if (type >= 0) {
            if (chars > p)
                sink.addRun(charStart + p, chars - p, HighlightSink::Word, m_color, m_backgroundColor, m_bold, m_italic,
                    m_underline);
            const int count = len == 1 && AlternationSearch::enabled() ? equalBlanksAt(span, i) : 1;
            if (count > 1) {
                sink.addOneCharacterRuns(
                    charStart + chars, count, type, ws.m_color, ws.m_backgroundColor, false, false, false);
                len = count;
            } else {
                sink.addRun(charStart + chars, len, type, ws.m_color, ws.m_backgroundColor, false, false, false);
            }
            i += len;
            chars += len;
            p = chars;
            continue;
        }
        i += (d[i].isHighSurrogate() && i + 1 < n && d[i + 1].isLowSurrogate()) ? 2 : 1;
        ++chars;
    }
    if (chars > p)
        sink.addRun(
            charStart + p, chars - p, HighlightSink::Word, m_color, m_backgroundColor, m_bold, m_italic, m_underline);
}

void HighlightContext::emitPlaceholder(const RegexScanner &scanner, int position, int base, HighlightSink &sink) const
{
    const QString match = scanner.matchText();
    const int last = scanner.groupCount() - 1;
    const QString label = scanner.groupText(last);
    const int labelStart = base + int(scanner.charOffset(scanner.groupStart(last)));
    sink.addPlaceholder(position, int(charCount(match, match.size())), labelStart, int(charCount(label, label.size())),
        m_color, m_backgroundColor, m_bold, m_italic, m_underline);
}

QList<HighlightContext::Ptr> HighlightContext::Contexts() const
{
    QList<Ptr> out;
    for (const Ptr &c : m_subContexts)
        if (!isWhitespaceName(c->Name()))
            out.append(c);
    return out;
}

void HighlightContext::ListKeywords(QStringList &into) const
{
    into += m_keywords;
    for (const Ptr &c : m_subContexts)
        c->ListKeywords(into);
}
