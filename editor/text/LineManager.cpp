#include "editor/text/LineManager.h"

#include "editor/text/GapBuffer.h"
#include "editor/text/MessageCenter.h"
#include "editor/text/TextCodec.h"

#include <QtGlobal>

#include <algorithm>
#include <stdexcept>

namespace {

// Lines coloured in order that wait at most to be written into the kept runs.
constexpr int32_t kNotedBatch = 4096;

constexpr char32_t CR = U'\r';
constexpr char32_t LF = U'\n';

} // namespace

LineManager::LineManager(GapBuffer *storage, int32_t tabWidth)
    : lineEnding(QStringLiteral("\n")), TextStorage(storage),
      folding(starts, records, [this] { NotifyLineCountChanged(); })
{
    setTabWidth(tabWidth);
}

int32_t LineManager::TextLength() const
{
    return TextStorage->Length();
}

// ---- notices ----

void LineManager::sendNotice(Notice kind, const QVariant &key2, const QVariant &key3)
{
    if (!MessageCenter::hasReceivers(this))
        return;
    Message m(this, this);
    m.addInfo(1, int(kind));
    if (key2.isValid())
        m.addInfo(2, key2);
    if (key3.isValid())
        m.addInfo(3, key3);
    MessageCenter::sendMessage(m);
}

void LineManager::NotifyLineCountChanged()
{
    sendNotice(LineCountChanged, Count());
}

void LineManager::NotifyLineChangedRange(int32_t first, int32_t count)
{
    sendNotice(LinesChanged, first, count);
}

void LineManager::NotifyMaxLineLengthChanged(int32_t index)
{
    sendNotice(LongestLineChanged, index);
}

void LineManager::RemoveLineSymbols(int32_t first, int32_t last)
{
    TextLineList dropped;
    for (int32_t i = std::max(first, 0); i <= last && i < Count(); ++i) {
        const TextLine *line = existingRecord(i);
        if (line && line->LineSymbols() && !line->LineSymbols()->isEmpty())
            dropped.append({line, line->LineSymbols()});
    }
    if (dropped.isEmpty())
        return;
    auto m = std::make_shared<Message>(this, this);
    m->addInfo(1, int(LineSymbolsRemoved));
    m->addInfo(2, QVariant::fromValue(dropped));
    if (last - first <= 2)
        MessageCenter::sendMessage(*m);
    else
        MessageCenter::queueMessage(m);
}

// ---- the table ----

void LineManager::clear()
{
    RemoveLineSymbols(0, Count() - 1);
    starts.clear();
    records.clear();
    longest.clear();
    lineEnding = QStringLiteral("\n");
    folding.reset(0);
    resetSymbolLines();
}

void LineManager::setText(int32_t length)
{
    clear();
    // The line ends found while the buffer loaded serve a table of its whole text.
    std::vector<uint32_t> lineEnds;
    const bool found = length == TextLength() && TextStorage->takeLoadedLineEnds(lineEnds);
    createLines(0, 0, length, 0, 0, found ? &lineEnds : nullptr);
    NotifyLineCountChanged();
    NotifyMaxLineLengthChanged(longest.index());
    checkAfterEdit();
}

std::string LineManager::check() const
{
    const auto part = [](const char *name, std::string problem) {
        return problem.empty() ? problem : std::string(name) + ": " + problem;
    };
    std::string problem = part("line starts", starts.check(TextLength()));
    if (problem.empty() && Count() == 0)
        problem = "no lines";
    if (problem.empty())
        problem = part("line records", records.check(starts));
    if (problem.empty())
        problem = part("longest line", longest.check(starts));
    if (problem.empty())
        problem = part("folding", folding.check());
    if (problem.empty())
        problem = part("lines with symbols", checkSymbolLines());
    return problem;
}

void LineManager::checkAfterEdit() const
{
#ifndef NDEBUG
    // Each check walks every line: small documents only, so that Debug runs stay quick.
    constexpr int32_t kCheckedLines = 2000;
    if (Count() > kCheckedLines)
        return;
    const std::string problem = check();
    if (!problem.empty())
        qFatal("LineManager: %s", problem.c_str());
#endif
}

// ---- records ----

TextLine *LineManager::getLine(int32_t index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    TextLine &line = record(index);
    placeLine(index, line);
    if (line.runsDropped) {
        if (!mRunsMaker || !mRunsMaker->remakeRuns(line, endContext(index - 1), records.definition())) {
            line.highlighted = false;
            line.runsDropped = false;
            line.symbolsDropped = false;
        }
        noteSymbols(index);
    }
    return &line;
}

TextLine *LineManager::existingLine(int32_t index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    TextLine *line = existingRecord(index);
    if (line)
        placeLine(index, *line);
    return line;
}

void LineManager::placeLine(int32_t index, TextLine &line) const
{
    line.mOffset = starts.startOf(index);
    line.mLength = starts.lengthAt(index);
    line.delimiterLength = uint8_t(starts.delimiterAt(index));
    line.visible = folding.isVisible(index);
}

void LineManager::detachedLine(int32_t index, TextLine &line) const
{
    line.reset(starts.startOf(index), starts.lengthAt(index), starts.delimiterAt(index), mTabwidth);
}

HighlightContext *LineManager::endContext(int32_t index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return records.endContext(starts.physical(index));
}

bool LineManager::lineIsColoured(int32_t index) const
{
    return index >= 0 && index < Count() && records.isColoured(starts.physical(index));
}

bool LineManager::lineHasSymbols(int32_t index) const
{
    return index >= 0 && index < Count() && records.hasSymbols(starts.physical(index));
}

void LineManager::forgetColouring()
{
    RemoveLineSymbols(0, Count() - 1);
    for (int32_t i = 0; i < Count(); ++i) {
        if (TextLine *line = existingRecord(i)) {
            line->setLineSymbols(nullptr);
            line->symbolsDropped = false;
        }
    }
    records.forgetCells(starts, nullptr);
    resetSymbolLines();
}

void LineManager::keepColouring(int32_t index, TextLine &&coloured, const void *definition)
{
    if (index < 0 || index >= Count())
        return;
    // Colouring with another definition first forgets what the lines' cells
    // kept, symbols included.
    const bool forgetsCells = definition != records.definition();
    records.keepColouring(starts, starts.physical(index), std::move(coloured), definition);
    // Forgetting takes symbols away only where there were some.
    if (forgetsCells && symbolRuns().marked() > 0)
        findSymbolLines();
    else
        noteSymbols(index);
}

void LineManager::lineColoured(int32_t index)
{
    if (index >= 0 && index < Count())
        noteSymbols(index);
}

void LineManager::noteSymbols(int32_t index) const
{
    const bool has = records.hasSymbols(starts.physical(index));
    if (noted.from < noted.end && noted.from <= index && index <= noted.end) {
        // In order, or noted again (the highlighter and its host both report
        // a line): a look in the list.
        std::vector<int32_t> &symbols = noted.symbols;
        if (index == noted.end) {
            if (has)
                symbols.push_back(index);
            ++noted.end;
            // Written out in batches as colouring goes on, so the edit or the
            // question that next needs the runs never writes a whole
            // document's worth of lines in one go.
            if (noted.end - noted.from >= kNotedBatch)
                symbolRuns();
            return;
        }
        // The last line noted is the one noted again most often.
        const auto at = index == noted.end - 1
                            ? (symbols.empty() || symbols.back() != index ? symbols.end() : symbols.end() - 1)
                            : std::lower_bound(symbols.begin(), symbols.end(), index);
        const bool listed = at != symbols.end() && *at == index;
        if (has && !listed)
            symbols.insert(at, index);
        else if (!has && listed)
            symbols.erase(at);
        return;
    }
    const MarkedLineRuns &kept = symbolRuns();
    if (kept.isMarked(index) == has)
        return;
    noted.from = index;
    noted.end = index + 1;
    if (has)
        noted.symbols.push_back(index);
}

const MarkedLineRuns &LineManager::symbolRuns() const
{
    if (noted.end > noted.from) {
        symbolLines.assign(noted.from, noted.end, noted.symbols);
        noted.from = noted.end = 0;
        noted.symbols.clear();
    }
    return symbolLines;
}

void LineManager::resetSymbolLines()
{
    noted.from = noted.end = 0;
    noted.symbols.clear();
    symbolLines.reset(Count());
}

void LineManager::findSymbolLines()
{
    resetSymbolLines();
    for (int32_t i = 0; i < Count(); ++i)
        noteSymbols(i);
}

std::vector<int32_t> LineManager::linesWithSymbols() const
{
    std::vector<int32_t> found;
    const MarkedLineRuns &kept = symbolRuns();
    found.reserve(size_t(kept.marked()));
    for (const MarkedLineRuns::Run &run : kept.markedRuns()) {
        for (int32_t i = run.first; i < run.end; ++i)
            found.push_back(i);
    }
    return found;
}

std::string LineManager::checkSymbolLines() const
{
    const MarkedLineRuns &kept = symbolRuns();
    if (kept.lines() != Count())
        return "kept for " + std::to_string(kept.lines()) + " lines of " + std::to_string(Count());
    if (std::string problem = kept.check(); !problem.empty())
        return problem;
    for (int32_t i = 0; i < Count(); ++i) {
        if (kept.isMarked(i) != records.hasSymbols(starts.physical(i)))
            return "line " + std::to_string(i) + (kept.isMarked(i) ? " is" : " is not") + " counted as holding symbols";
    }
    return {};
}

TextLine *LineManager::getLongestLine() const
{
    return getLine(longest.index());
}

void LineManager::setTabWidth(int32_t value)
{
    mTabwidth = value;
    records.setTabWidth(value);
    for (int32_t i = 0; i < Count(); ++i) {
        if (TextLine *line = existingRecord(i))
            line->setTabWidth(value);
    }
}

void LineManager::clearDirtyLines()
{
    for (int32_t i = 0; i < Count(); ++i) {
        if (TextLine *line = existingRecord(i))
            line->isDirty = false;
    }
}

void LineManager::clearLineIcons()
{
    for (int32_t i = 0; i < Count(); ++i) {
        if (TextLine *line = existingRecord(i))
            line->setIcon(nullptr);
    }
}

// ---- lookups ----

int32_t LineManager::getLineNumberForOffset(int32_t offset, int32_t extra) const
{
    if (offset == 0)
        return 0;
    if (offset == TextLength() + extra) {
        if (Count() == 0)
            return 0;
        return starts.delimiterAt(Count() - 1) > 0 ? Count() : Count() - 1;
    }
    return findLineNumberForOffset(offset);
}

int32_t LineManager::getNumberOfAffectedLines(int32_t line, int32_t offset, int32_t length) const
{
    if (length == 0 || starts.delimiterAt(line) == 0)
        return 1;
    const int32_t end = offset + length;
    const int32_t lineEnd = starts.startOf(line) + starts.lengthAt(line);
    if (end < lineEnd)
        return 1;
    if (end == lineEnd)
        return 2;
    // On the old layout; the buffer's new length plays no part here.
    return std::min(findLineNumberForOffset(end), Count() - 1) - line + 1;
}

void LineManager::fixOffsets(int32_t firstLine, int32_t offset)
{
    if (firstLine < 0 || firstLine >= Count())
        return;
    starts.shiftFrom(firstLine, offset - starts.startOf(firstLine));
}

// ---- longest line ----

void LineManager::rescanLenghts()
{
    if (longest.rescan(starts))
        NotifyMaxLineLengthChanged(longest.index());
}

void LineManager::noteInsertedLine(int32_t index)
{
    if (longest.noteInserted(index, starts.lengthAt(index)))
        NotifyMaxLineLengthChanged(index);
}

// ---- edits ----

void LineManager::setLineGeometry(int32_t index, int32_t length, int32_t delimiterLength)
{
    // A line whose length an edit changed is marked dirty, record or not yet.
    if (length != starts.lengthAt(index))
        record(index).isDirty = true;
    longest.noteLength(index, length);
    starts.setGeometry(index, length, delimiterLength);
}

void LineManager::noteKeptRunsEdit(int32_t index, int32_t at, int32_t delta)
{
    if (TextLine *line = existingRecord(index)) {
        placeLine(index, *line);
        line->noteKeptRunsEdit(at, delta);
    }
}

void LineManager::eraseLines(int32_t from, int32_t to)
{
    for (int32_t i = from; i < to; ++i)
        records.drop(starts.physical(i));
    starts.erase(from, to);
    folding.linesErased(from, to);
    symbolRuns(); // noted lines are written while their numbers still hold
    symbolLines.erase(from, to);
}

void LineManager::linesInserted(int32_t at, int32_t count)
{
    folding.linesInserted(at, count);
    symbolRuns(); // noted lines are written while their numbers still hold
    symbolLines.insert(at, count);
}

void LineManager::RemoveLineSlice(int32_t from, int32_t to)
{
    const int32_t last = Count() - 1;
    if (from < 0)
        from += last + 1;
    if (to < 1)
        to += last + 1;
    if (from >= to)
        return;
    RemoveLineSymbols(from, to - 1);
    longest.removed(from, to);
    eraseLines(from, to);
}

int32_t LineManager::createLines(int32_t startLine, int32_t startOffset, int32_t length, int32_t replacing,
    int32_t announced, const std::vector<uint32_t> *lineEnds)
{
    replacing = std::clamp(replacing, 0, std::max(Count() - startLine, 0));
    if (replacing > 0 && startLine + replacing >= Count()) {
        // The table's last line is rebuilt by appending.
        RemoveLineSlice(startLine, startLine + replacing);
        replacing = 0;
    }
    const std::vector<LineStarts::Split> splits = TextStorage->visitChunks(startOffset, length, [&](auto a, auto b) {
        return lineEnds ? LineStarts::splitAtEnds(*lineEnds, a.size() + b.size()) : LineStarts::split(a, b);
    });
    // The final part becomes a line only at the end of the table; a range rebuilt
    // in the middle ends at a line end, so its final part is empty.
    const bool atEnd = startLine >= Count();
    const size_t made = splits.size() - (atEnd ? 0 : 1);

    const int32_t k = int32_t(made);
    if (atEnd) {
        // A whole text sizes the tables once, and announces its longest line
        // once it is complete (setText): each announced line gets measured.
        const bool wholeText = Count() == 0;
        if (wholeText) {
            // Room for the lines typing adds: the first Return into a big
            // table must not move all three tables to new blocks. Capacity
            // not yet used costs address space, not memory.
            starts.reserve(made + made / 16 + 64);
        }
        if (wholeText) {
            starts.append(splits.data(), k, startOffset);
            linesInserted(0, k);
            for (int32_t i = 0; i < k; ++i)
                longest.offerLoaded(i, splits[size_t(i)].length);
        } else {
            int32_t at = startOffset;
            for (size_t i = 0; i < made; ++i) {
                starts.append(at, splits[i].length, splits[i].delimiter);
                linesInserted(Count() - 1, 1);
                at += splits[i].length;
                noteInsertedLine(Count() - 1);
            }
        }
    } else if (k > 0 || replacing > 0) {
        // Lines that are replaced take the new ones in place, so that an edit
        // inside a big table moves its tail at most once (a Return: by one line;
        // an edit within one line: not at all).
        const int32_t kept = std::min(k, replacing);
        if (replacing > 0) {
            RemoveLineSymbols(startLine, startLine + replacing - 1 - announced);
            longest.replacing(startLine, startLine + replacing);
        }
        for (int32_t i = 0; i < kept; ++i)
            records.drop(starts.physical(startLine + i));
        const int32_t start = starts.overwrite(startLine, splits.data(), kept, startOffset);
        // Remade lines come back shown, unfolded and without symbols.
        folding.linesRemade(startLine, kept);
        symbolRuns(); // noted lines are written before any is made again
        symbolLines.mark(startLine, startLine + kept, false);
        const int32_t tail = startLine + kept;
        if (replacing > kept) {
            const int32_t to = startLine + replacing;
            longest.removed(tail, to);
            eraseLines(tail, to);
        } else if (k > kept) {
            const int32_t added = k - kept;
            starts.insert(tail, splits.data() + kept, added, start);
            linesInserted(tail, added);
            longest.inserted(tail, added);
        }
        for (int32_t i = 0; i < k; ++i)
            noteInsertedLine(startLine + i);
    }
    NotifyLineChangedRange(startLine, k);
    return k;
}

void LineManager::replace(int32_t offset, int32_t length, const QString &text)
{
    if (Count() == 0)
        throw std::out_of_range("LineManager: an edit was reported before the first setText");
    const int32_t n = TextCodec::cellCount(text);
    // The buffer cuts a removal at the end of the text; so does the table.
    const int32_t oldTextLength = starts.startOf(Count() - 1) + starts.lengthAt(Count() - 1);
    length = std::clamp(length, 0, std::max(oldTextLength - offset, 0));
    const int32_t g = std::min(getLineNumberForOffset(offset, length), Count() - 1);
    const int32_t oldCount = Count();
    const int32_t firstStart = starts.startOf(g);
    // Where the edit starts relative to the line's old end-of-line sequence.
    const int32_t local = offset - firstStart;
    const int32_t gLength = starts.lengthAt(g);
    const bool betweenCrAndLf = starts.delimiterAt(g) == 2 && local == gLength - 1;
    const bool onCrLf = starts.delimiterAt(g) == 2 && local >= gLength - 2 && local < gLength;

    // The context the line after the edit was coloured starting in: the old end
    // context of the last line the edit touches. The line the edit ends on
    // keeps it, whether rebuilt or edited in place, so that colouring that
    // line again tells whether the lines after it change. (Colouring is not
    // made line end by line end: a line comment or a string that a join runs
    // on into the next line's text may leave open what the first line did.)
    HighlightContext *keptContext = endContext(g);
    // Lines after g that the removal joined into g. They stay in the table until
    // it is known whether the rebuilt lines can take their places (a Return's
    // auto-indent replaces a line and its end: two lines by two, no tail moved).
    int32_t joined = 0;
    if (length > 0) {
        const int32_t u = getNumberOfAffectedLines(g, offset, length);
        const int32_t last = g + u - 1;
        keptContext = endContext(last);
        setLineGeometry(g, starts.startOf(last) + starts.lengthAt(last) - firstStart, starts.delimiterAt(last));
        joined = u - 1;
    }
    const auto removeJoined = [&] {
        RemoveLineSlice(g + 1, g + 1 + joined);
        joined = 0;
    };

    const int32_t textLength = TextLength();
    auto code = [this, textLength](int32_t at) { return at >= 0 && at < textLength ? TextStorage->codeAt(at) : U'\0'; };
    // A CR now directly before an LF must become one CR LF line end: such edits are rebuilt.
    const bool joinsCrLf = code(offset - 1) == CR && code(offset + n) == LF;

    bool typed = false;
    bool deleted = false;
    if (length == 0 && n == 1 && text != lineEnding) {
        const char32_t c = code(offset);
        typed = c != CR && c != LF && !betweenCrAndLf && !joinsCrLf;
    } else if (length == 1 && n == 0) {
        deleted = !onCrLf && !joinsCrLf;
    }

    if (typed) {
        RemoveLineSymbols(g, g);
        const int32_t grown = starts.lengthAt(g) + 1;
        setLineGeometry(g, grown, starts.delimiterAt(g));
        noteKeptRunsEdit(g, local, 1);
        fixOffsets(g + 1, firstStart + grown);
        NotifyLineChangedRange(g, 1);
        if (longest.grew(g, grown))
            NotifyMaxLineLengthChanged(g);
    } else if (deleted) {
        const bool joinsLines = joined > 0;
        removeJoined();
        // Joining the line after a folded one (Backspace at its start) takes its fold away.
        if (joinsLines)
            folding.showLinesHiddenWithoutFold(g + 1);
        RemoveLineSymbols(g, g);
        const int32_t shrunk = starts.lengthAt(g) - 1;
        setLineGeometry(g, shrunk, starts.delimiterAt(g));
        noteKeptRunsEdit(g, local, -1);
        if (joinsLines)
            records.setEndContext(starts.physical(g), keptContext);
        fixOffsets(g + 1, firstStart + shrunk);
        NotifyLineChangedRange(g, 1);
        if (longest.shrank(g, shrunk))
            NotifyMaxLineLengthChanged(g);
    } else {
        const TextLine *first = existingRecord(g);
        if (first && first->folded && offset == firstStart + starts.lengthAt(g) - starts.delimiterAt(g)) {
            removeJoined();
            toggleLineFolding(g);
        }
        int32_t from = g;
        int32_t fromOffset = firstStart;
        int32_t newLength = starts.lengthAt(g) - length + n;
        // A lone CR ending the previous line joins an LF that now starts this one.
        if (g > 0 && starts.delimiterAt(g - 1) == 1 && code(firstStart - 1) == CR && code(firstStart) == LF) {
            from = g - 1;
            fromOffset = starts.startOf(from);
            newLength += starts.lengthAt(from);
        }
        // The joined lines' symbols are announced as when they left the table first.
        if (joined > 0 && g + 1 + joined >= Count())
            removeJoined();
        else if (joined > 0)
            RemoveLineSymbols(g + 1, g + joined);
        const int32_t made = createLines(from, fromOffset, newLength, g + 1 + joined - from, joined);
        fixOffsets(from + made, fromOffset + newLength);
        folding.showLinesHiddenWithoutFold(from + made);
        if (keptContext && made > 0) {
            records.setEndContext(starts.physical(from + made - 1), keptContext);
            NotifyLineChangedRange(from + made - 1, 1);
        }
    }

    if (longest.finish(starts))
        NotifyMaxLineLengthChanged(longest.index());
    if (folding.takeUnhid() || Count() != oldCount)
        NotifyLineCountChanged();
    checkAfterEdit();
}
