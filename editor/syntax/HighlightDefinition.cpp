/*
 * Colours a line by searching it with one alternation joined from the top-level contexts, and
 * finds its symbols and block marks. Contexts and symbol kinds are added first, each extending its
 * joined pattern; the number of the matching alternative then picks the context or kind. The state
 * of a line's work sits in a pass object, so a step can stop when its time budget is spent and the
 * next call goes on from there. Colouring or scanning a line at one go runs the same loops with a
 * negative budget.
 */
#include "HighlightDefinition.h"

#include "GroupCounting.h"
#include "HighlightSink.h"
#include "StepBudget.h"

#include "editor/text/TextPlaceholder.h"

#include <algorithm>

namespace {

// Puts a line's runs into the text model's packed run list. A sink `packing`
// packs them as they come, a few thousand at a time: the runs a long line's
// step adds are then packed within the step's own budget, not all after it.
class SegmentSink : public HighlightSink
{
public:
    explicit SegmentSink(LineRuns::Builder &runs, bool packing = false) : m_runs(runs), m_packing(packing) { }

    void addRun(
        int offset, int length, int type, QRgb color, QRgb background, bool bold, bool italic, bool underline) override
    {
        m_runs.addRun(offset, length, type, color, background, bold, italic, underline);
        added();
    }
    void addOneCharacterRuns(
        int offset, int count, int type, QRgb color, QRgb background, bool bold, bool italic, bool underline) override
    {
        m_runs.addOneCharacterRuns(offset, count, type, color, background, bold, italic, underline);
        added();
    }
    void addPlaceholder(int offset, int length, int labelOffset, int labelLength, QRgb color, QRgb background,
        bool bold, bool italic, bool underline) override
    {
        m_runs.addPlaceholder(std::make_shared<TextPlaceholder>(
            offset, length, labelOffset, labelLength, color, background, bold, italic, underline));
        added();
    }

private:
    static constexpr unsigned kPackedEvery = 4096;

    void added()
    {
        // The count moves only when packing, and packSoFar() runs after the 4096th, 8192nd and so
        // on. A call of addOneCharacterRuns() counts once, however many runs it stands for.
        if (m_packing && ++m_added % kPackedEvery == 0)
            m_runs.packSoFar();
    }

    // Held by reference, so the builder must outlive the sink.
    LineRuns::Builder &m_runs;
    const bool m_packing;
    unsigned m_added = 0;
};

} // namespace

HighlightDefinition::HighlightDefinition()
{
    // Until CaseSensitive is assigned the search keeps the engine's default.
    m_scanner.setCaseSensitive(true);
    m_scanner.setDotMatchesLineEnds(true);
    m_line.stack = ContextStack(false);
    auto ws = std::make_shared<HighlightContext>(false, false);
    // The pattern has to be set before addContext(), which reads it at once and joins it to the
    // search. This context must also be the first one added, because continuePass() takes its
    // colours from m_subContexts.first().
    ws->setEntryRegEx(HighlightContext::WhitespacePattern);
    ws->setName(HighlightContext::WhitespaceName);
    addContext(ws);
}

void HighlightDefinition::setCaseSensitive(bool v)
{
    m_caseSensitive = v;
    m_scanner.setCaseSensitive(v);
}

void HighlightDefinition::addContext(const ContextPtr &context)
{
    if (!context)
        return;
    m_subContexts.append(context);
    // A context gets the placeholder context known at this moment. The placeholder context is not
    // handed to itself, which would make it hold a shared pointer to its own object.
    if (context != m_placeholderContextDef)
        context->setPlaceholderContextDef(m_placeholderContextDef);
    // Context, group index and alternation entry are appended together, so that entry k of each
    // belongs to the same context. A pattern changed on the context later would not reach the
    // joined search.
    const QString pattern = context->contextRegEx();
    appendAlternative(m_searchPattern, m_subExpressionCount, m_subExpressionIndex, pattern);
    m_alternation.append(pattern);
}

void HighlightDefinition::addSymbol(const SymbolKind &kind)
{
    if (!kind)
        return;
    // Position in m_symbols must match position in m_symbolIndex, since continueSymbolPass() uses
    // the one to look up the other.
    m_symbols.append(kind);
    appendAlternative(m_symbolPattern, m_symbolCount, m_symbolIndex, kind->EntryRegex());
    m_symbolAlternation.append(kind->EntryRegex());
}

HighlightDefinition::ContextPtr HighlightDefinition::highlight(
    const QString &text, HighlightSink &sink, const ContextPtr &open)
{
    // The pass is a shared member, so a second line must not be started from within the sink while
    // this one is being coloured.
    Pass &pass = m_line;
    // Whatever way it ends, the pass lets go of the line.
    struct Release {
        Pass &pass;
        ~Release()
        {
            // Left filled after a RegexError, the stack would make the next line go on inside a
            // context of this one.
            pass.stack.clear();
            pass.text = QString();
            pass.open = pass.result = pass.inside = nullptr;
        }
    } release {pass};
    pass.text = text;
    pass.open = open;
    pass.pending = open != nullptr;
    pass.pos = 0;
    pass.finished = false;
    continuePass(pass, m_scanner, sink, -1);
    // The return value is copied before `release` is destroyed, so clearing pass.result does not
    // affect it.
    return pass.result;
}

HighlightDefinition::Pass HighlightDefinition::beginPass(const QString &text, HighlightContext *context)
{
    Pass pass;
    pass.text = text;
    // A context that is not one of this definition's own becomes null here, and the line then
    // starts with no open context.
    pass.open = ownContext(context);
    pass.pending = pass.open != nullptr;
    pass.scanner = std::make_unique<RegexScanner>();
    pass.scanner->setCaseSensitive(m_scanner.caseSensitive());
    pass.scanner->setDotMatchesLineEnds(m_scanner.dotMatchesLineEnds());
    pass.scanner->setPattern(m_searchPattern, &m_alternation);
    pass.scanner->setTarget(pass.text);
    return pass;
}

bool HighlightDefinition::continuePass(Pass &pass, LineRuns::Builder &runs, qint64 budgetNs)
{
    // The sink lives for one step, so its count towards the next packing starts again at zero with
    // each call.
    SegmentSink sink(runs, true);
    return continuePass(pass, sink, budgetNs);
}

bool HighlightDefinition::continuePass(Pass &pass, HighlightSink &sink, qint64 budgetNs)
{
    return continuePass(pass, *pass.scanner, sink, budgetNs);
}

// The top-level loop of a line's colouring; the stack colours what a match
// of a top-level context spans. Between two turns nothing is pending but what
// `pass` and the scanners hold, so a pass with a budget stops there and goes
// on from there.
bool HighlightDefinition::continuePass(Pass &pass, RegexScanner &scanner, HighlightSink &sink, qint64 budgetNs)
{
    if (pass.finished)
        return true;
    const QString &text = pass.text;
    // The shared scanner still holds the previous line and is set up here. A pass's own scanner
    // was set up by beginPass() and has to keep its place between steps.
    if (&scanner == &m_scanner) {
        scanner.setPattern(m_searchPattern, &m_alternation);
        scanner.setTarget(text);
    }
    const HighlightContext &whitespace = *m_subContexts.first();
    const qsizetype size = text.size();
    StepBudget budget(budgetNs, pass.turnsPerClockRead, pass.stretch);
    if (!budget.checkTarget(scanner))
        return false;
    // Two scales are in use: `pos` and the sink's offsets count characters, while scanner
    // positions and match lengths count UTF-16 units. charOffset() converts from units to
    // characters.
    int &pos = pass.pos;
    // After a top-level match is coloured the search goes on where its colouring ended.
    const auto goOnAfter = [&](qsizetype matchStart, bool emptyMatch) {
        pos = int(scanner.charOffset(scanner.startPosition()));
        // A context that took nothing after an empty match (a start pattern
        // matching empty text, say) must not be found there again: the line's
        // colouring always ends.
        if (emptyMatch && scanner.startPosition() <= matchStart)
            scanner.resumeAfterEmptyMatch(matchStart);
        // The top-level pattern is set again because the colouring of the match was handed this
        // same scanner.
        scanner.setPattern(m_searchPattern, &m_alternation);
    };

    while (true) {
        // An unfinished context comes before any new search. When the budget ends inside run(),
        // the stack stays filled and the next step enters here again.
        if (!pass.stack.empty()) {
            bool open = false;
            if (!pass.stack.run(sink, budget, open))
                return false;
            // A context still open when its colouring ends becomes the line's result, which the
            // next line continues.
            if (open)
                pass.result = pass.inside;
            goOnAfter(pass.insideStart, pass.insideEmpty);
            continue;
        }
        const ContextPtr *context;
        int start = 0;
        qsizetype startUnit = 0;
        qsizetype matchLength = 0;
        // The context left open by the previous line is treated as an empty match at unit 0. If it
        // takes nothing, goOnAfter() therefore moves the scanner on instead of staying at the
        // start.
        if (pass.pending) {
            context = &pass.open;
            pass.pending = false;
        } else {
            // A blank, tab or line end where the search would start is the
            // built-in whitespace context's match there: it is the first
            // alternative and nothing can match earlier. Coloured directly, it
            // saves a search for every blank of the indentation.
            const qsizetype at = scanner.startPosition();
            int len = 0;
            // After an empty match the shortcut is off, and the scanner's own search decides how
            // to go on from there.
            const int type = scanner.lastMatchWasEmpty() ? -1 : HighlightContext::whitespaceRunAt(text, at, len);
            if (type >= 0) {
                const int startChar = int(scanner.charOffset(at));
                if (startChar > pos)
                    sink.addRun(pos, startChar - pos, HighlightSink::Word, m_defaultColor, 0, false, false, false);
                // Equal blanks after it are matched the same way, one run each.
                const int count
                    = len == 1 && AlternationSearch::enabled() ? HighlightContext::equalBlanksAt(text, at) : 1;
                // Four equal spaces at character 8 give count 4: one call covers characters 8 to
                // 11, and `pos` becomes 12.
                if (count > 1)
                    sink.addOneCharacterRuns(startChar, count, type, whitespace.HighlightColor(),
                        whitespace.BackgroundColor(), false, false, false);
                else
                    sink.addRun(startChar, len, type, whitespace.HighlightColor(), whitespace.BackgroundColor(), false,
                        false, false);
                len = count > 1 ? count : len;
                pos = startChar + len;
                // The same length is added to characters and to units, which holds because blanks
                // and line ends take one unit per character.
                scanner.setStartPosition(at + len);
                if (budget.spentAfterTurn())
                    return false;
                continue;
            }
            const RegexScanner::Reach reach = budget.search(scanner);
            // The stretch ended without a match but the text goes on, so the search is repeated
            // unless the budget is spent.
            if (reach == RegexScanner::Reach::Limit) {
                if (budget.spentAfterStretch())
                    return false;
                continue;
            }
            if (reach == RegexScanner::Reach::End)
                break;
            const int k = alternativeForMatch(scanner, m_subExpressionIndex);
            // A match that belongs to no alternative ends the search, and the rest of the line is
            // emitted as plain text below.
            if (k < 0)
                break;
            context = &m_subContexts[k];
            startUnit = scanner.matchStart();
            matchLength = scanner.matchLength();
            start = int(scanner.charOffset(startUnit));
        }
        // Text skipped between the last run and this match belongs to no context and gets the
        // default colour.
        if (start > pos)
            sink.addRun(pos, start - pos, HighlightSink::Word, m_defaultColor, 0, false, false, false);
        pos = start;
        HighlightContext &c = **context;
        const QStringView match = QStringView(text).mid(startUnit, matchLength);
        if (c.isPlaceholder) {
            c.emitPlaceholder(scanner, pos, 0, sink);
            // Without a budget the limit passed is the match's own length, so length never keeps a
            // match off this branch. With one it is the stretch, and a longer match can go to the
            // stack, where its colouring can be interrupted.
            goOnAfter(startUnit, matchLength == 0);
        } else if (ContextStack::colourMatchAtOnce(
                       c, match, pos, budget.limited() ? budget.stretch() : matchLength, sink)) {
            goOnAfter(startUnit, matchLength == 0);
        } else {
            // The match is remembered in the pass, not in locals, because goOnAfter() needs it
            // once the stack is empty, possibly in a later step.
            pass.inside = *context;
            pass.insideStart = startUnit;
            pass.insideEmpty = matchLength == 0;
            pass.stack.push(c, scanner, startUnit, matchLength, pos);
        }
        if (budget.spentAfterTurn())
            return false;
    }
    const int total = int(scanner.charOffset(size));
    if (total > pos)
        sink.addRun(pos, total - pos, HighlightSink::Word, m_defaultColor, 0, false, false, false);
    // Set only after the tail is emitted, so that another call on a finished pass returns at once
    // and emits nothing twice.
    pass.finished = true;
    return true;
}

HighlightContext *HighlightDefinition::highlight(
    const QString &text, LineRuns::Builder &runs, HighlightContext *context)
{
    SegmentSink sink(runs);
    // The plain pointer stays valid after the shared one is dropped: a result is one of the
    // contexts held by m_subContexts.
    return highlight(text, sink, ownContext(context)).get();
}

HighlightDefinition::ContextPtr HighlightDefinition::ownContext(const HighlightContext *context) const
{
    // Only addresses are compared, so the pointer may come from another definition.
    if (!context)
        return nullptr;
    for (const ContextPtr &c : m_subContexts)
        if (c.get() == context)
            return c;
    return nullptr;
}

int HighlightDefinition::blockStart(const QString &text, bool valid)
{
    if (m_blockStartDef.isEmpty())
        return 0;
    m_blockStart.use(m_blockStartDef.first().first);
    // The indent is stored as a double and cut to an int: 2.7 gives 2, while 0.5 gives 0, which
    // reads as no mark. continueMarkPass() cuts it the same way.
    return m_blockStart.matches(text, valid) ? int(m_blockStartDef.first().second) : 0;
}

bool HighlightDefinition::blockEnd(const QString &text, bool valid)
{
    if (m_blockEndDef.isEmpty())
        return false;
    m_blockEnd.use(m_blockEndDef.first());
    return m_blockEnd.matches(text, valid);
}

HighlightDefinition::MarkPass HighlightDefinition::beginMarkPass(const QString &lineText, bool validText)
{
    MarkPass pass;
    if (!m_blockStartDef.isEmpty()) {
        m_blockStart.use(m_blockStartDef.first().first);
        pass.start = m_blockStart.begin(lineText, validText);
    } else {
        // An empty table counts as already searched, so continueMarkPass() does not advance a
        // marker that was given no pattern.
        pass.start.finished = true;
    }
    if (!m_blockEndDef.isEmpty()) {
        m_blockEnd.use(m_blockEndDef.first());
        pass.end = m_blockEnd.begin(lineText, validText);
    } else {
        pass.end.finished = true;
    }
    return pass;
}

bool HighlightDefinition::continueMarkPass(MarkPass &pass, qint64 budgetNs)
{
    StepBudget budget(budgetNs, 1, pass.stretch);
    while (!pass.finished) {
        // Each turn advances one marker, the end marker only once the start marker is done. The
        // clock is read after the work, so even a tiny budget makes progress.
        if (!pass.start.finished)
            m_blockStart.advance(pass.start, budget.stretch());
        else if (!pass.end.finished)
            m_blockEnd.advance(pass.end, budget.stretch());
        pass.finished = pass.start.finished && pass.end.finished;
        if (!pass.finished && budget.spentAfterStretch())
            return false;
    }
    // As a line takes isBlockStart's answer: the marker's indent, 0 for no mark.
    pass.found.blockStart = pass.start.found && int(m_blockStartDef.first().second) != 0;
    // In the line above, first() is reached only when a start marker was found, since it must not
    // be called on an empty table.
    pass.found.blockEnd = pass.end.found;
    return true;
}

bool HighlightDefinition::SupportsCodeBlocks() const
{
    return !m_blockStartDef.isEmpty() && !m_blockEndDef.isEmpty();
}

QList<HighlightDefinition::ContextPtr> HighlightDefinition::Contexts() const
{
    QList<ContextPtr> out;
    // Contexts are left out by name, ignoring case, so one that was added later under the
    // whitespace name is dropped as well.
    for (const ContextPtr &c : m_subContexts)
        if (c->Name().compare(HighlightContext::WhitespaceName, Qt::CaseInsensitive) != 0)
            out.append(c);
    return out;
}

QStringList HighlightDefinition::Keywords() const
{
    QStringList out;
    for (const ContextPtr &c : m_subContexts)
        c->ListKeywords(out);
    // Words that differ only in case, such as "If" and "if", compare equal, and std::sort leaves
    // their order open.
    std::sort(out.begin(), out.end(),
        [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return out;
}

QString HighlightDefinition::syntaxRegEx() const
{
    QStringList parts;
    for (const ContextPtr &c : m_subContexts)
        parts.append(c->contextRegEx());
    // Patterns a and b give (a|b), in the order the contexts were added.
    return QLatin1Char('(') + parts.join(QLatin1Char('|')) + QLatin1Char(')');
}

std::shared_ptr<LineSymbolTable> HighlightDefinition::ScanSymbols(const QString &lineText)
{
    if (m_symbolPattern.isEmpty())
        return nullptr;
    SymbolPass pass;
    m_symbolScanner.setTarget(lineText);
    continueSymbolPass(pass, m_symbolScanner, -1);
    return pass.found;
}

HighlightDefinition::SymbolPass HighlightDefinition::beginSymbolPass(const QString &lineText)
{
    SymbolPass pass;
    pass.scanner = std::make_unique<RegexScanner>();
    pass.scanner->setTarget(lineText);
    // Without symbol kinds there is nothing to search for, and the pass is done before its first
    // step.
    pass.finished = m_symbolPattern.isEmpty();
    return pass;
}

bool HighlightDefinition::continueSymbolPass(SymbolPass &pass, qint64 budgetNs)
{
    return pass.finished || continueSymbolPass(pass, *pass.scanner, budgetNs);
}

bool HighlightDefinition::continueSymbolPass(SymbolPass &pass, RegexScanner &scanner, qint64 budgetNs)
{
    // Symbols are matched with case, whatever the definition's own case setting is.
    scanner.setCaseSensitive(true);
    scanner.setPattern(m_symbolPattern, &m_symbolAlternation);
    // With a budget, the text is also searched a stretch at a time: a search
    // over a stretch without a match does not read the whole text at once.
    constexpr int kMatchesPerClockRead = 64;
    StepBudget budget(budgetNs, kMatchesPerClockRead, pass.stretch);
    if (!budget.checkTarget(scanner))
        return false;
    // The search over the whole text makes the same check in one go.
    if (budget.limited() && !pass.searched) {
        const QString &text = scanner.target();
        // A text of 150000 units is read as 65536, 65536 and 18928. The clock is read after the
        // first two, and `screened` tells the next step where to go on.
        while (pass.screened < text.size()) {
            const qsizetype count = std::min(pass.stretch, text.size() - pass.screened);
            pass.presence.add(QStringView(text).mid(pass.screened, count));
            pass.screened += count;
            if (pass.screened < text.size() && budget.spentAfterStretch())
                return false;
        }
        // When the characters read rule out every symbol kind, the line is finished without a
        // search and `found` stays null.
        if (m_symbolAlternation.cannotMatch(pass.presence, scanner.caseSensitive(), scanner.dotMatchesLineEnds())) {
            pass.finished = true;
            return true;
        }
    }
    try {
        while (true) {
            RegexScanner::Reach reach;
            // At one go, only the first search hands the text over through search(); the later
            // ones go on from the scanner's position. `searched` also keeps later steps from
            // repeating the check above.
            if (budget.limited() || pass.searched)
                reach = budget.search(scanner);
            else
                reach = scanner.search(scanner.target()) ? RegexScanner::Reach::Match : RegexScanner::Reach::End;
            pass.searched = true;
            if (reach == RegexScanner::Reach::End)
                break;
            if (reach == RegexScanner::Reach::Match) {
                const int kind = alternativeForMatch(scanner, m_symbolIndex);
                if (kind < 0)
                    break;
                const QString name = scanner.matchText().trimmed();
                // A match of nothing but blanks adds no symbol but still counts as a turn. The
                // table is made for the first real name, so null means that none was found.
                if (!name.isEmpty()) {
                    const int offset = int(scanner.charOffset(scanner.matchStart()));
                    if (!pass.found)
                        pass.found = std::make_shared<LineSymbolTable>();
                    pass.found->insert(name, std::make_shared<DocumentSymbol>(name, offset, m_symbols[kind]->Type()));
                }
                if (!budget.spentAfterTurn())
                    continue;
                return false;
            }
            if (budget.spentAfterStretch())
                return false;
        }
    } catch (const RegexError &) {
        // A broken symbol pattern must not stop the colouring of the document.
    }
    // Reached after a caught error too: the pass is not tried again, and symbols found before the
    // error are kept.
    pass.finished = true;
    return true;
}
