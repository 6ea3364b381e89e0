#include "LineHighlighter.h"

#include "HighlightDefinition.h"
#include "HighlightHost.h"
#include "RegexScanner.h"

#include "editor/text/GapBuffer.h"
#include "editor/text/LineManager.h"
#include "editor/text/Message.h"
#include "editor/text/MessageCenter.h"
#include "editor/text/ModifiedLineRange.h"
#include "editor/text/ModifiedLineRangeManager.h"
#include "editor/text/TextLine.h"

// Every step over a long line reads or colours at most this many of its characters,
constexpr int kLongLineStretch = 65536;
// and cuts at most this many into words and blanks (a run each, some 0.3 ms).
constexpr int kPlainCutStretch = 16384;

// Without a definition the line is cut plainly, a stretch per step. With one,
// its text is read from the buffer a stretch per step, then coloured.
struct LineHighlighter::LongLine {
    int line = -1;
    HighlightContext *start = nullptr;
    std::shared_ptr<HighlightDefinition> madeWith;
    std::unique_ptr<TextLine::PlainCut> plain;
    QString text; // what was read of the line so far, until the pass takes it
    int read = 0; // characters of the line read into `text`
    bool colouring = false;
    HighlightDefinition::Pass pass;
    bool validText = false; // the pass found no unpaired surrogate in the text
    LineRuns::Builder runs;
    // Once coloured, the line's symbols are found in its text (without the line end added),
    bool findingSymbols = false;
    HighlightDefinition::SymbolPass symbols;
    // then its marks.
    bool findingMarks = false;
    HighlightDefinition::MarkPass marks;
    bool done = false;
    bool failed = false; // a pattern the engine rejects: the line shows plain
    // The run asked for the line: it is coloured as soon as this is done,
    // before another long line can take its place.
    bool waiting = false;
};

LineHighlighter::LineHighlighter(HighlightHost *owner, std::shared_ptr<HighlightDefinition> def,
    std::shared_ptr<ModifiedLineRangeManager> changed, std::shared_ptr<GapBuffer> buf,
    std::shared_ptr<LineManager> table)
    : definition(std::move(def)), buffer(std::move(buf)), lines(std::move(table)), changedLines(std::move(changed)),
      m_owner(owner)
{
    if (auto *object = dynamic_cast<QObject *>(owner)) {
        m_ownerObject = object;
        m_ownerIsObject = true;
    }
    lines->setRunsMaker(this);
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (!runSlice())
            m_timer.stop();
    });
    start();
}

LineHighlighter::~LineHighlighter()
{
    if (lines->runsMaker() == this)
        lines->setRunsMaker(nullptr);
}

bool LineHighlighter::remakeRuns(TextLine &line, HighlightContext *start, const void *madeWith)
{
    if (!definition || definition.get() != madeWith)
        return false;
    try {
        line.RemakeRuns(definition.get(), *buffer, start);
    } catch (const RegexError &) {
        return false;
    }
    return true;
}

HighlightHost *LineHighlighter::owner() const
{
    if (m_ownerIsObject && !m_ownerObject)
        return nullptr;
    return m_owner;
}

void LineHighlighter::start()
{
    if (m_running)
        return;
    m_running = true;
    m_range.reset();
    m_done.clear();
    m_screenBatch = false;
    m_colourings.forget();
    armTimer();
}

void LineHighlighter::kill()
{
    m_running = false;
    m_long.reset();
    m_releasing.clear();
    m_range.reset();
    m_done.clear();
    m_screenBatch = false;
    m_carries.clear();
    m_colourings.clear();
    m_timer.stop();
}

bool LineHighlighter::isRunning() const
{
    return m_running || !m_carries.empty();
}

void LineHighlighter::linesMoved(int after, int delta, size_t olderCarries)
{
    if (delta == 0)
        return;
    if (m_range)
        m_range->moveLines(after, delta);
    if (m_long && m_long->line > after) {
        // A line the edit removed has no colouring to finish.
        if (delta < 0 && m_long->line <= after - delta)
            dropLongLine(std::move(m_long));
        else
            m_long->line += delta;
    }
    for (size_t i = 0; i < std::min(olderCarries, m_carries.size()); ++i) {
        Carry &c = m_carries[i];
        if (c.line > after)
            c.line = std::max(after + 1, c.line + delta);
    }
    m_done.moveLines(after, delta);
}

void LineHighlighter::armTimer()
{
    if (!m_timer.isActive())
        m_timer.start();
}

bool LineHighlighter::runSlice()
{
    QElapsedTimer clock;
    clock.start();
    bool more;
    do {
        // Dropped long lines' texts go first, a stretch per step; never while
        // the screen is coloured at once.
        more = releaseSomeText() || step();
    } while (more && clock.nsecsElapsed() < m_budgetNs);
    m_longestSliceNs = qMax(m_longestSliceNs, clock.nsecsElapsed());
    return more;
}

void LineHighlighter::colourScreenNow(qint64 budgetNs)
{
    QElapsedTimer clock;
    clock.start();
    bool onScreen = false;
    while (step()) {
        // DoneWithScreenLines was sent when the screen batch ends.
        if (m_screenBatch)
            onScreen = true;
        else if (onScreen)
            break;
        // The screen's lines are few; a context one of them opens may run on
        // through the document, and only that is cut short.
        if (!m_carries.empty() && clock.nsecsElapsed() >= budgetNs)
            break;
    }
}

// One unit of work up to the next yield point.
bool LineHighlighter::step()
{
    // A long line's colouring goes before anything else, but not before the
    // rest of the lines on screen (unless a carry waits for it): a long line
    // on screen shows its old colours, or none, until it is done.
    if (m_long && !m_long->done && (!m_screenBatch || !m_carries.empty())) {
        continueLongLine();
        return true;
    }
    if (m_long && m_long->done && m_long->waiting) {
        m_long->waiting = false;
        HighlightLine(m_long->line, &m_done);
        return true;
    }
    if (!m_carries.empty()) {
        stepCarry();
        return true;
    }
    if (!m_running)
        return false;
    HighlightHost *host = owner();
    if (!host) {
        kill();
        return false;
    }
    if (!m_range) {
        if (changedLines->RangeCount() < 1) {
            // What the run kept for reuse goes a slice's worth at a time: all
            // of it at once is one long turn on a big document.
            if (m_colourings.releaseSome(kReleasedPerStep))
                return true;
            m_running = false;
            HighlightingDone();
            return false;
        }
        m_range = changedLines->NextRange();
        m_done.clear();
        m_screenBatch = false;
    }
    if (!m_range->NextIndex()) {
        m_range.reset();
        return true;
    }
    ModifiedLineRange *visible = host->VisibleLineRange();
    while (visible && visible->NextIndex()) {
        const int line = visible->CurrentIndex();
        if (line >= 0 && line < lines->Count() && !lines->lineIsVisible(line)) {
            // Only rows are screen lines: a fold's hidden lines are stepped
            // over whole, and coloured when their range comes like any other.
            const int next = lines->nextVisibleLine(line);
            visible->skipTo(next > line ? next : lines->Count());
            continue;
        }
        // A line on screen that has its colours waits for its range like any
        // other: colouring it first again would only have its row repainted
        // (every row after a scroll by one). The screen's lines are few.
        if (lines->lineIsColoured(line))
            continue;
        HighlightLine(line, &m_done);
        m_screenBatch = true;
        return true;
    }
    if (m_screenBatch) {
        m_screenBatch = false;
        DoneWithScreenLines();
    }
    HighlightLine(m_range->CurrentIndex(), &m_done);
    return true;
}

HighlightContext *LineHighlighter::colourLine(TextLine &line, HighlightContext *start)
{
    LineColourCache *known = nullptr;
    if (m_running) {
        m_colourings.useDefinition(definition.get());
        known = &m_colourings;
    }
    try {
        return line.Highlight(definition.get(), *buffer, start, 0, known);
    } catch (const RegexError &) {
        // A pattern the engine rejects must not stop the editor: the line shows
        // plain, and the next line starts in nothing, as this one says.
        line.Highlight(nullptr, *buffer, nullptr, 0);
        line.Context = nullptr;
        return nullptr;
    }
}

void LineHighlighter::markDone(int line, bool recordDone)
{
    if (recordDone)
        m_done.insert(line);
}

bool LineHighlighter::readyToColour(int index, HighlightContext *start)
{
    if (lines->lineLength(index) <= kLongLineLength)
        return true;
    if (m_long && m_long->line == index && m_long->start == start && m_long->madeWith == definition)
        return m_long->done;
    // Another long line goes first (one on screen): the run asks for this one again.
    if (m_long && m_long->waiting && m_long->line != index)
        changedLines->AddRange(std::make_shared<ModifiedLineRange>(m_long->line, 1));
    dropLongLine(std::move(m_long));
    m_long = std::make_unique<LongLine>();
    m_long->line = index;
    m_long->start = start;
    m_long->madeWith = definition;
    if (!definition)
        m_long->plain = std::make_unique<TextLine::PlainCut>();
    else
        m_long->text.reserve(lines->lineLength(index) + 1);
    armTimer();
    return false;
}

void LineHighlighter::continueLongLine()
{
    LongLine &l = *m_long;
    if (l.madeWith != definition) {
        dropLongLine(std::move(m_long));
        return;
    }
    if (l.plain) {
        TextLine *line = lines->getLine(l.line);
        l.done = line->continuePlainCut(*buffer, *l.plain, l.plain->next + kPlainCutStretch, 0);
        return;
    }
    if (!l.colouring) {
        // The line's offset is read anew each step: edits above it move it.
        const int length = lines->lineLength(l.line);
        const int count = std::min(kLongLineStretch, length - l.read);
        l.text += buffer->getText(lines->lineOffset(l.line) + l.read, count);
        l.read += count;
        if (l.read < length)
            return;
        // As TextLine::Highlight colours: the text and a line end.
        l.text += QChar(u'\r');
        l.pass = definition->beginPass(l.text, l.start);
        l.text = QString();
        l.colouring = true;
        return;
    }
    if (l.findingMarks) {
        l.done = definition->continueMarkPass(l.marks, m_budgetNs);
        return;
    }
    if (l.findingSymbols) {
        if (!definition->continueSymbolPass(l.symbols, m_budgetNs))
            return;
        l.symbols.scanner.reset();
        l.marks = definition->beginMarkPass(l.text, l.validText);
        l.findingMarks = true;
        return;
    }
    try {
        const bool done = definition->continuePass(l.pass, l.runs, m_budgetNs);
        l.runs.packSoFar();
        if (!done)
            return;
    } catch (const RegexError &) {
        l.failed = true;
        l.done = true;
        return;
    }
    l.validText = l.pass.scanner->targetIsValid();
    l.pass.scanner.reset(); // lets go of the text, so that the line end comes off without a copy
    l.text = std::move(l.pass.text);
    l.text.chop(1);
    l.symbols = definition->beginSymbolPass(l.text);
    l.findingSymbols = true;
}

void LineHighlighter::linesChanged(int first, int count)
{
    if (m_long && m_long->line >= first && m_long->line < first + count)
        dropLongLine(std::move(m_long));
}

void LineHighlighter::dropLongLine(std::unique_ptr<LongLine> line)
{
    if (!line)
        return;
    // The scanners and the mark pass share the text: without them it has no
    // other reference, and shrinks in place.
    line->pass.scanner.reset();
    line->symbols.scanner.reset();
    line->marks = HighlightDefinition::MarkPass();
    for (QString *text : {&line->text, &line->pass.text}) {
        if (text->capacity() > m_releasedChars && text->isDetached()) {
            m_releasing.push_back(std::move(*text));
            armTimer();
        }
    }
}

bool LineHighlighter::releaseSomeText()
{
    if (m_releasing.empty())
        return false;
    QString &text = m_releasing.back();
    if (text.size() > m_releasedChars) {
        text.truncate(text.size() - m_releasedChars);
        text.squeeze();
    } else {
        m_releasing.pop_back();
    }
    return true;
}

HighlightContext *LineHighlighter::takeLongLine(int index, LongLine &made)
{
    TextLine &line = *lines->getLine(index);
    if (made.plain) {
        line.takePlainCut(*made.plain);
        return nullptr;
    }
    if (made.failed) {
        line.Highlight(nullptr, *buffer, nullptr, 0);
        return nullptr;
    }
    try {
        return line.takeColouring(
            definition.get(), made.text, made.runs, made.pass.result.get(), &made.symbols.found, &made.marks.found);
    } catch (const RegexError &) {
        line.Highlight(nullptr, *buffer, nullptr, 0);
        return nullptr;
    }
}

HighlightContext *LineHighlighter::colourAt(int index, HighlightContext *start)
{
    if (m_long && m_long->done && m_long->line == index && m_long->start == start) {
        std::unique_ptr<LongLine> made = std::move(m_long);
        HighlightContext *const open = takeLongLine(index, *made);
        dropLongLine(std::move(made));
        lines->lineColoured(index);
        return open;
    }
    if (TextLine *line = lines->existingLine(index)) {
        HighlightContext *const open = colourLine(*line, start);
        // Coloured in place: the table's parts read it again (its symbols, its fold).
        lines->lineColoured(index);
        return open;
    }
    lines->detachedLine(index, m_detached);
    HighlightContext *const open = colourLine(m_detached, start);
    lines->keepColouring(index, std::move(m_detached), definition.get());
    return open;
}

void LineHighlighter::HighlightLine(int lineIndex, LineSet *doneLines)
{
    HighlightHost *host = owner();
    if (!host)
        return;
    if (lineIndex < 0 || lineIndex >= lines->Count())
        return;
    if (doneLines && doneLines->contains(lineIndex))
        return;
    HighlightContext *start = lines->endContext(lineIndex - 1);
    if (!readyToColour(lineIndex, start)) {
        // Coloured over the next steps. For the run, as soon as it is made: a
        // range of its own would start it again whenever another long line
        // took its place meanwhile, and with three or more no line would
        // ever be done.
        if (doneLines == &m_done)
            m_long->waiting = true;
        else
            changedLines->AddRange(std::make_shared<ModifiedLineRange>(lineIndex, 1));
        return;
    }
    HighlightContext *oldEnd = lines->endContext(lineIndex);
    HighlightContext *open = colourAt(lineIndex, start);
    if (doneLines)
        doneLines->insert(lineIndex);

    LineHighlighted(lineIndex);

    // The next line was coloured starting in this line's old end context: it
    // needs colouring again exactly when that context changed. (An edit that
    // rebuilds lines gives its last new line the end context of the last line
    // it replaced, so the lines after an edit compare against what they were
    // coloured with.)
    if (open == oldEnd)
        return;
    // Only the run's own done set is recorded by the carry; a direct call's carry records nothing.
    m_carries.push_back({lineIndex + 1, oldEnd, doneLines == &m_done});
    armTimer();
}

void LineHighlighter::stepCarry()
{
    Carry &c = m_carries.front();
    if (!owner() || c.line < 0 || c.line >= lines->Count()) {
        m_carries.pop_front();
        return;
    }
    HighlightContext *const start = lines->endContext(c.line - 1);
    if (start == c.oldStart) {
        m_carries.pop_front();
        return;
    }
    if (!readyToColour(c.line, start))
        return;
    HighlightContext *const oldEnd = lines->endContext(c.line);
    colourAt(c.line, start);
    c.oldStart = oldEnd;
    LineHighlighted(c.line);
    markDone(c.line, c.recordDone);
    ++c.line;
}

void LineHighlighter::HighlightingDone()
{
    auto m = std::make_shared<Message>(this, this);
    m->addInfo(1, int(Finished));
    MessageCenter::queueMessage(m);
}

void LineHighlighter::LineHighlighted(int line)
{
    Message m(this, this);
    m.addInfo(1, int(LineColoured));
    m.addInfo(2, line);
    MessageCenter::sendMessage(m);
}

void LineHighlighter::DoneWithScreenLines()
{
    Message m(this, this);
    m.addInfo(1, int(ScreenLinesColoured));
    MessageCenter::sendMessage(m);
}
