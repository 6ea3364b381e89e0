/*
 * Builds the patterns by which syntax contexts are found and turns their matches into coloured
 * runs. Each added subcontext becomes one alternative of its parent's search pattern, and
 * alternativeForMatch() leads from a match's group number back to that subcontext. highlight()
 * hands the colouring itself to a ContextStack. Patterns are copied into the parent on adding, so
 * a context must have its own pattern before it is added.
 */
#include "HighlightContext.h"

#include "ContextStack.h"
#include "GroupCounting.h"
#include "HighlightSink.h"
#include "StepBudget.h"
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
    // Groups are tried from the lowest, so a wrapping group is met before the groups inside it.
    // With index 1, 3 and a match from the second alternative, groups 1 and 2 took no part, group
    // 3 fits, and the result is 1.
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
    // The binary search relies on the index rising strictly, as appendAlternative() builds it.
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
        // The second `false` stops the whitespace context from creating a whitespace context of
        // its own, which would recurse without end.
        auto ws = std::make_shared<HighlightContext>(false, false);
        ws->setEntryRegEx(WhitespacePattern);
        ws->setName(WhitespaceName);
        addSubContext(ws);
    }
}

void HighlightContext::setBackgroundColor(QRgb v)
{
    // The top byte is dropped: 0xFF102030 is kept as 0x102030. A value of 0 after that counts as
    // having no background.
    v &= 0xFFFFFF;
    m_backgroundColor = v;
    if (!m_subContexts.isEmpty() && isWhitespaceName(m_subContexts.first()->Name()))
        m_subContexts.first()->setBackgroundColor(v);
    m_hasBackgroundColor = v != 0;
}

void HighlightContext::setPlaceholderContextDef(const Ptr &v)
{
    // The first definition stays, and a context reached a second time returns here at once.
    if (m_placeholderContextDef)
        return;
    m_placeholderContextDef = v;
    // With this second subcontext splitsAtBlanksOnly() turns false, so spans that were split at
    // blanks are searched from now on.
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
    // An empty pattern gets its alternative too, so position k in the index keeps meaning
    // subcontext k.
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
    // Start and entry patterns are read afresh on each call, ahead of the cache. Below them
    // keywords come before regexes, and "if" and "else" give "\b(if|else)\b".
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
    // This empty result is not cached, so a subcontext added later is still taken up.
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
    // The end search puts its own pattern on this scanner, and run() can throw, so the old pattern
    // is saved before the stack starts.
    PatternRestore restore {searcher, searcher.pattern(), searcher.alternation()};
    // A target that already shares this text's data is kept, along with its start position.
    if (!searcher.target().isSharedWith(sourceText)) {
        searcher.setTarget(sourceText);
        searcher.setStartPosition(unitStart + matchText.size());
    }
    ContextStack stack(false);
    stack.push(*this, searcher, unitStart, matchText.size(), charStart);
    StepBudget noLimit(-1, 1, 2);
    bool open = false;
    stack.run(sink, noLimit, open);
    return open;
}

bool HighlightContext::startPatternHasText() const
{
    // A start pattern of nothing but blanks counts as none, so such a context does not run on to
    // its end pattern.
    return std::any_of(m_startRegex.cbegin(), m_startRegex.cend(), [](QChar c) { return !c.isSpace(); });
}

void HighlightContext::emitPlaceholder(const RegexScanner &scanner, int position, int base, HighlightSink &sink) const
{
    const QString match = scanner.matchText();
    const int last = scanner.groupCount() - 1;
    const QString label = scanner.groupText(last);
    // Group starts are units into the target, while the sink takes characters of the line. With
    // base 10 and a label at unit 5 after one surrogate pair, charOffset() gives 4 and the label
    // starts at 14.
    const int labelStart = base + int(scanner.charOffset(scanner.groupStart(last)));
    sink.addPlaceholder(position, int(charCount(match, match.size())), labelStart, int(charCount(label, label.size())),
        m_color, m_backgroundColor, m_bold, m_italic, m_underline);
}

QList<HighlightContext::Ptr> HighlightContext::Contexts() const
{
    QList<Ptr> out;
    // Whitespace contexts are told by name, wherever they stand. The list is new, but it shares
    // the contexts themselves.
    for (const Ptr &c : m_subContexts)
        if (!isWhitespaceName(c->Name()))
            out.append(c);
    return out;
}

void HighlightContext::ListKeywords(QStringList &into) const
{
    // Duplicates stay: a context held by two parents adds its keywords twice.
    into += m_keywords;
    for (const Ptr &c : m_subContexts)
        c->ListKeywords(into);
}
