/*
 * Colours a line's nested syntax contexts with an explicit stack of frames in place of recursion,
 * so that the work can stop at a spent budget and go on later. push() opens a frame for a match,
 * beginSpan() fixes its span and picks the next step, and run() works on the top frame, where a
 * subcontext's match is either coloured on the spot or pushed as a new frame. A child searches for
 * its end pattern on its parent's scanner, so the parent takes from that scanner's start position
 * where the child ended.
 */
#include "ContextStack.h"

#include "RegexScanner.h"
#include "StepBudget.h"

ContextStack::ContextStack(bool ownScanners) : m_ownScanners(ownScanners) { }
ContextStack::~ContextStack() = default;
ContextStack::ContextStack(ContextStack &&) noexcept = default;
ContextStack &ContextStack::operator=(ContextStack &&) noexcept = default;

RegexScanner &ContextStack::scannerFor(HighlightContext &context)
{
    if (!m_ownScanners)
        return context.m_scanner;
    // Scanners are keyed by the context's address and stay when frames are popped or cleared, so a
    // context met again reuses its own.
    for (auto &[owner, scanner] : m_scanners)
        if (owner == &context)
            return *scanner;
    auto scanner = std::make_unique<RegexScanner>();
    scanner->setDotMatchesLineEnds(true);
    scanner->setCaseSensitive(context.caseSensitive());
    // The unique_ptr keeps the scanner in place when m_scanners grows, so the pointers held in
    // frames stay valid.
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
    } else if (c.splitsAtBlanksOnly()) {
        f.step = Step::Split;
    } else {
        f.scanner = &scannerFor(*f.context);
        f.scanner->setTarget(f.span);
        f.step = Step::CheckSpan;
    }
}

// What splitting the span at its matches of the built-in whitespace context
// gives, without a search per word: blanks, tabs and line ends through that
// context, the rest as gaps in this context's style.
// Inlined in both callers: most matches of a line are split at once, and a
// call that passes its state by reference costs a share of a short match.
Q_ALWAYS_INLINE bool ContextStack::split(const HighlightContext &c, QStringView span, int charStart, qsizetype &unit,
    int &chars, int &coloured, qsizetype stop, HighlightSink &sink)
{
    const HighlightContext &ws = *c.m_subContexts.first();
    const qsizetype n = span.size();
    const QChar *d = span.constData();
    qsizetype i = unit;
    int at = chars; // characters before unit i
    int p = coloured;
    while (i < stop) {
        int len = 0;
        const int type = HighlightContext::whitespaceRunAt(span, i, len);
        if (type >= 0) {
            // A blank first emits the gap before it. For "ab  c" at charStart 10, the blank at
            // unit 2 gives a word run at 10 of length 2, the blanks follow at 12 and 13, and "c"
            // is left for the end as a run at 14.
            if (at > p)
                sink.addRun(charStart + p, at - p, HighlightSink::Word, c.m_color, c.m_backgroundColor, c.m_bold,
                    c.m_italic, c.m_underline);
            // equalBlanksAt() gives 0 for a line end, so a lone LF takes the addRun() branch, as
            // CR LF does with its length of 2.
            const int count = len == 1 && AlternationSearch::enabled() ? HighlightContext::equalBlanksAt(span, i) : 1;
            if (count > 1) {
                sink.addOneCharacterRuns(
                    charStart + at, count, type, ws.m_color, ws.m_backgroundColor, false, false, false);
                len = count;
            } else {
                sink.addRun(charStart + at, len, type, ws.m_color, ws.m_backgroundColor, false, false, false);
            }
            i += len;
            at += len;
            p = at;
            continue;
        }
        // A surrogate pair is two units but one character, so unit and character positions drift
        // apart from here on.
        i += (d[i].isHighSurrogate() && i + 1 < n && d[i + 1].isLowSurrogate()) ? 2 : 1;
        ++at;
    }
    // i can lie past `stop`: a CR LF, a surrogate pair or a row of equal blanks that begins before
    // it is taken whole, so a stretch never cuts one in two.
    unit = i;
    chars = at;
    coloured = p;
    // A gap still running at the stop is not emitted yet. `coloured` stays at its start, so the
    // next call emits it as one run.
    if (i < n)
        return false;
    if (at > p)
        sink.addRun(charStart + p, at - p, HighlightSink::Word, c.m_color, c.m_backgroundColor, c.m_bold, c.m_italic,
            c.m_underline);
    return true;
}

bool ContextStack::run(HighlightSink &sink, StepBudget &budget, bool &open)
{
    // Within the switch, `continue` takes another turn with whichever frame is then on top, while
    // `break` means that the frame is done and leads to the pop below.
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
                // The end match belongs to the span: a match at unit 4 whose end pattern matches 2
                // units at 10 gives the span from 4 up to 12.
                beginSpan(f, s.matchStart() + s.matchLength());
            } else {
                // With no end found the span takes the rest of the target, so the parent must find
                // nothing more to search after it.
                s.setStartPosition(s.target().size());
                f.open = true;
                beginSpan(f, s.target().size());
            }
            if (budget.spentAfterTurn())
                return false;
            continue;
        }
        case Step::Whole:
            colourWhole(c, f.span, f.charStart, sink);
            break;
        case Step::Split:
            if (split(c, f.span, f.charStart, f.splitUnit, f.splitChars, f.coloured,
                    budget.limited() ? std::min(f.span.size(), f.splitUnit + budget.stretch()) : f.span.size(), sink))
                break;
            if (budget.spentAfterStretch())
                return false;
            continue;
        case Step::CheckSpan:
            // The step stays CheckSpan when the budget runs out, so the next run() comes back to
            // this check before any search.
            if (!budget.checkTarget(*f.scanner))
                return false;
            f.scanner->setPattern(c.m_searchPattern, &c.m_alternation);
            f.step = Step::Search;
            continue;
        case Step::AfterSubcontext: {
            RegexScanner &s = *f.scanner;
            f.coloured = int(s.charOffset(s.startPosition()));
            // After an empty match that moved nothing forward, searching from the same place could
            // find it again without end.
            if (f.subEmpty && s.startPosition() <= f.subStart)
                s.resumeAfterEmptyMatch(f.subStart);
            // A child with an end pattern has put that pattern on this scanner, so the search
            // pattern must be set again before the next search.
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
            // A match whose group is not in the index ends the search just as no match does, and
            // the rest of the span gets this context's own style.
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
            // All that AfterSubcontext needs is stored before push(), which may reallocate
            // m_frames and leave `f` dangling.
            f.subStart = matchStart;
            f.subEmpty = s.matchLength() == 0;
            f.step = Step::AfterSubcontext;
            HighlightContext &sub = *c.m_subContexts[k];
            const QStringView match = QStringView(f.span).mid(matchStart, s.matchLength());
            // Under a budget, a match longer than one stretch gets a frame even if it is plain, so
            // that splitting it can pause midway.
            const qsizetype most = budget.limited() ? budget.stretch() : match.size();
            if (sub.isPlaceholder)
                sub.emitPlaceholder(s, f.charStart + at, f.charStart, sink);
            else if (!colourMatchAtOnce(sub, match, f.charStart + at, most, sink))
                push(sub, s, matchStart, match.size(), f.charStart + at); // `f` is gone from here on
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
        // The flag is read before the pop because `f` refers to the frame that goes. Only the
        // outermost frame's flag reaches the caller.
        m_frames.pop_back();
        if (m_frames.empty()) {
            open = wasOpen;
            return true;
        }
    }
}

bool ContextStack::splitWhole(const HighlightContext &c, QStringView span, int charStart, HighlightSink &sink)
{
    qsizetype unit = 0;
    int chars = 0;
    int coloured = 0;
    return split(c, span, charStart, unit, chars, coloured, span.size(), sink);
}
