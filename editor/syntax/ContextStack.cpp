#include "ContextStack.h"

#include "HighlightContext.h"
#include "HighlightSink.h"
#include "RegexScanner.h"
#include "StepBudget.h"

ContextStack::ContextStack(bool ownScanners) : m_ownScanners(ownScanners) { }
ContextStack::~ContextStack() = default;
ContextStack::ContextStack(ContextStack &&) noexcept = default;
ContextStack &ContextStack::operator=(ContextStack &&) noexcept = default;

void ContextStack::clear()
{
    m_frames.clear();
}

RegexScanner &ContextStack::scannerFor(HighlightContext &context)
{
    if (!m_ownScanners)
        return context.m_scanner;
    for (auto &[owner, scanner] : m_scanners)
        if (owner == &context)
            return *scanner;
    auto scanner = std::make_unique<RegexScanner>();
    scanner->setDotMatchesLineEnds(true);
    scanner->setCaseSensitive(context.caseSensitive());
    return *m_scanners.emplace_back(&context, std::move(scanner)).second;
}

void ContextStack::push(
    HighlightContext &context, RegexScanner &searcher, qsizetype matchStart, qsizetype matchLength, int charStart)
{
    Frame &f = m_frames.emplace_back();
    f.context = &context;
    f.searcher = &searcher;
    f.matchStart = matchStart;
    f.matchLength = matchLength;
    f.charStart = charStart;
    if (context.closesAtEndMatch())
        f.step = Step::StartEndSearch;
    else
        beginSpan(f, matchStart + matchLength);
}

void ContextStack::beginSpan(Frame &f, qsizetype end)
{
    f.span = QString::fromRawData(f.searcher->target().constData() + f.matchStart, end - f.matchStart);
    const HighlightContext &c = *f.context;
    if (c.m_searchPattern.isEmpty()) {
        f.step = Step::Whole;
    } else if (c.m_onlyBuiltinWhitespace && c.m_subContexts.size() == 1
               && c.m_subContexts.first()->m_subContexts.isEmpty()) {
        f.step = Step::Split;
    } else {
        f.scanner = &scannerFor(*f.context);
        f.scanner->setTarget(f.span);
        f.step = Step::CheckSpan;
    }
}

bool ContextStack::run(HighlightSink &sink, StepBudget &budget, bool &open)
{
    while (true) {
        Frame &f = m_frames.back();
        HighlightContext &c = *f.context;
        switch (f.step) {
        case Step::StartEndSearch:
            f.searcher->setPattern(c.m_endRegex);
            f.searcher->setStartPosition(f.matchStart + f.matchLength);
            f.step = Step::EndSearch;
            [[fallthrough]];
        case Step::EndSearch: {
            RegexScanner &s = *f.searcher;
            const RegexScanner::Reach reach = budget.search(s);
            if (reach == RegexScanner::Reach::Limit) {
                if (budget.spentAfterStretch())
                    return false;
                continue;
            }
            if (reach == RegexScanner::Reach::Match) {
                beginSpan(f, s.matchStart() + s.matchLength());
            } else {
                s.setStartPosition(s.target().size());
                f.open = true;
                beginSpan(f, s.target().size());
            }
            if (budget.spentAfterTurn())
                return false;
            continue;
        }
        case Step::Whole:
            if (!f.span.isEmpty()) {
                int length = 0;
                const int type = HighlightContext::whitespaceRunAt(f.span, 0, length);
                if (type >= 0 && length == f.span.size())
                    sink.addRun(f.charStart, length, type, c.m_color, c.m_backgroundColor, false, false, false);
                else
                    sink.addRun(f.charStart, int(charCount(f.span, f.span.size())), HighlightSink::Word, c.m_color,
                        c.m_backgroundColor, c.m_bold, c.m_italic, c.m_underline);
            }
            break;
        case Step::Split:
            if (splitOn(f, sink, budget))
                break;
            if (budget.spentAfterStretch())
                return false;
            continue;
        case Step::CheckSpan:
            if (!budget.checkTarget(*f.scanner))
                return false;
            f.scanner->setPattern(c.m_searchPattern, &c.m_alternation);
            f.step = Step::Search;
            continue;
        case Step::AfterSubcontext: {
            RegexScanner &s = *f.scanner;
            f.coloured = int(s.charOffset(s.startPosition()));
            if (f.subEmpty && s.startPosition() <= f.subStart)
                s.resumeAfterEmptyMatch(f.subStart);
            s.setPattern(c.m_searchPattern, &c.m_alternation);
            f.step = Step::Search;
            [[fallthrough]];
        }
        case Step::Search: {
            RegexScanner &s = *f.scanner;
            const RegexScanner::Reach reach = budget.search(s);
            if (reach == RegexScanner::Reach::Limit) {
                if (budget.spentAfterStretch())
                    return false;
                continue;
            }
            const int k = reach == RegexScanner::Reach::Match ? alternativeForMatch(s, c.m_subExpressionIndex) : -1;
            if (k < 0) {
                f.step = Step::Finish;
                continue;
            }
            const qsizetype matchStart = s.matchStart();
            const int at = int(s.charOffset(matchStart));
            if (at > f.coloured)
                sink.addRun(f.charStart + f.coloured, at - f.coloured, HighlightSink::Word, c.m_color,
                    c.m_backgroundColor, c.m_bold, c.m_italic, c.m_underline);
            f.coloured = at;
            f.subStart = matchStart;
            f.subEmpty = s.matchLength() == 0;
            f.step = Step::AfterSubcontext;
            HighlightContext &sub = *c.m_subContexts[k];
            if (sub.isPlaceholder)
                sub.emitPlaceholder(s, f.charStart + at, f.charStart, sink);
            else
                push(sub, s, matchStart, s.matchLength(), f.charStart + at); // `f` is gone from here on
            if (budget.spentAfterTurn())
                return false;
            continue;
        }
        case Step::Finish: {
            const int spanChars = int(f.scanner->charOffset(f.span.size()));
            if (spanChars > f.coloured)
                sink.addRun(f.charStart + f.coloured, spanChars - f.coloured, HighlightSink::Word, c.m_color,
                    c.m_backgroundColor, c.m_bold, c.m_italic, c.m_underline);
            f.scanner->setTarget(QString()); // no view of the line is left behind
            break;
        }
        }
        // The frame's context is coloured.
        const bool wasOpen = f.open;
        m_frames.pop_back();
        if (m_frames.empty()) {
            open = wasOpen;
            return true;
        }
    }
}

// What splitting the span at its matches of the built-in whitespace context
// gives, without a search per word: blanks, tabs and line ends through that
// context, the rest as gaps in this context's style.
bool ContextStack::splitOn(Frame &f, HighlightSink &sink, StepBudget &budget)
{
    const HighlightContext &c = *f.context;
    const HighlightContext &ws = *c.m_subContexts.first();
    const QStringView span = f.span;
    const qsizetype n = span.size();
    const qsizetype stop = budget.limited() ? std::min(n, f.splitUnit + budget.stretch()) : n;
    const QChar *d = span.constData();
    qsizetype i = f.splitUnit;
    int chars = f.splitChars;
    int &p = f.coloured;
    while (i < stop) {
        int len = 0;
        const int type = HighlightContext::whitespaceRunAt(span, i, len);
        if (type >= 0) {
            if (chars > p)
                sink.addRun(f.charStart + p, chars - p, HighlightSink::Word, c.m_color, c.m_backgroundColor, c.m_bold,
                    c.m_italic, c.m_underline);
            const int count = len == 1 && AlternationSearch::enabled() ? HighlightContext::equalBlanksAt(span, i) : 1;
            if (count > 1) {
                sink.addOneCharacterRuns(
                    f.charStart + chars, count, type, ws.m_color, ws.m_backgroundColor, false, false, false);
                len = count;
            } else {
                sink.addRun(f.charStart + chars, len, type, ws.m_color, ws.m_backgroundColor, false, false, false);
            }
            i += len;
            chars += len;
            p = chars;
            continue;
        }
        i += (d[i].isHighSurrogate() && i + 1 < n && d[i + 1].isLowSurrogate()) ? 2 : 1;
        ++chars;
    }
    f.splitUnit = i;
    f.splitChars = chars;
    if (i < n)
        return false;
    if (chars > p)
        sink.addRun(f.charStart + p, chars - p, HighlightSink::Word, c.m_color, c.m_backgroundColor, c.m_bold,
            c.m_italic, c.m_underline);
    return true;
}
