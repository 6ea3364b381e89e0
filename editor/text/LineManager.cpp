#include "editor/text/LineManager.h"

#include "editor/text/GapBuffer.h"
#include "editor/text/MessageCenter.h"
#include "editor/text/TextCodec.h"

#include <QtGlobal>

#include <algorithm>
#include <stdexcept>

namespace {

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
        if (line && line->holdsSymbols())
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
    resetParts();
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
    const char *const names[] = {"lines with symbols", "folding"};
    for (size_t k = 0; k < parts.size() && problem.empty(); ++k) {
        if (parts[k]->lineCount() != Count())
            problem = std::string(names[k]) + ": kept for " + std::to_string(parts[k]->lineCount()) + " lines of "
                      + std::to_string(Count());
        else
            problem = part(names[k], parts[k]->check());
    }
    if (problem.empty()) {
        // A record holding symbols is a line with symbols (one coloured
        // without a record, or let go of, holds them without a table).
        for (int32_t i = 0; i < Count() && problem.empty(); ++i) {
            const TextLine *line = existingRecord(i);
            if (line && line->holdsSymbols() && !symbolLines.holds(i))
                problem = "lines with symbols: line " + std::to_string(i) + " holds symbols but is not counted";
        }
    }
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
            partsSeeColouring(index, {});
        } else if (!symbolLines.holds(index)) {
            // Made again from the context the line above ends in now, which
            // is not the one it was coloured from while it waits to be
            // coloured again: its symbols are those its colouring found.
            line.setLineSymbols(nullptr);
        }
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

void LineManager::forgetColouring()
{
    RemoveLineSymbols(0, Count() - 1);
    for (int32_t i = 0; i < Count(); ++i) {
        if (TextLine *line = existingRecord(i)) {
            line->setLineSymbols(nullptr);
            // Its runs show until it is coloured again, as one coloured by no definition yet.
            line->highlighted = false;
        }
    }
    records.forgetCells(starts, nullptr);
    // The block marks went with the cells: no fold stands on them.
    resetParts();
}

void LineManager::keepColouring(int32_t index, TextLine &&coloured, const void *definition)
{
    if (index < 0 || index >= Count())
        return;
    const LineColouring found {coloured.holdsSymbols()};
    // Colouring with another definition first forgets what the lines' cells
    // kept, symbols included.
    const bool forgetsCells = definition != records.definition();
    records.keepColouring(starts, starts.physical(index), std::move(coloured), definition);
    // Forgetting takes symbols away only where there were some.
    if (forgetsCells && symbolLines.count() > 0)
        findSymbolLines();
    partsSeeColouring(index, found);
}

void LineManager::lineColoured(int32_t index)
{
    if (index < 0 || index >= Count())
        return;
    const TextLine *line = existingRecord(index);
    partsSeeColouring(index, {line && line->holdsSymbols()});
}

void LineManager::partsSeeColouring(int32_t index, const LineColouring &found) const
{
    for (LinePart *part : parts)
        part->lineColoured(index, found);
}

void LineManager::partsFollow(int32_t from, int32_t old, int32_t made)
{
    const int32_t kept = std::min(old, made);
    for (LinePart *part : parts) {
        if (old > kept)
            part->linesErased(from + kept, from + old);
        else if (made > kept)
            part->linesInserted(from + kept, made - kept);
        if (kept > 0)
            part->linesRemade(from, kept);
    }
}

void LineManager::resetParts()
{
    for (LinePart *part : parts)
        part->reset(Count());
}

void LineManager::findSymbolLines()
{
    symbolLines.reset(Count());
    for (int32_t i = 0; i < Count(); ++i) {
        const TextLine *line = existingRecord(i);
        if (line && line->holdsSymbols())
            symbolLines.lineColoured(i, {true});
    }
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
    records.clearChanged(starts);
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

void LineManager::dropLines(int32_t from, int32_t to)
{
    for (int32_t i = from; i < to; ++i)
        records.drop(starts.physical(i));
    starts.erase(from, to);
}

void LineManager::eraseLines(int32_t from, int32_t to)
{
    dropLines(from, to);
    partsFollow(from, to - from, 0);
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
    // The lines the parts see replaced.
    const int32_t replaced = replacing;
    const std::vector<LineStarts::Split> splits = TextStorage->visitChunks(startOffset, length, [&](auto a, auto b) {
        return lineEnds ? LineStarts::splitAtEnds(*lineEnds, a.size() + b.size()) : LineStarts::split(a, b);
    });
    // The final part becomes a line only at the end of the table; a range rebuilt
    // in the middle ends at a line end, so its final part is empty.
    const bool rebuildsEnd = startLine + replacing >= Count();
    const size_t made = splits.size() - (rebuildsEnd ? 0 : 1);
    // An edit's lines are changed lines: each that takes the place of an old
    // one keeps that line's mark, or takes one when its length differs, and
    // each added line gets one. Only the replaced lines that are remade are
    // read. A new text (an empty table) marks none.
    std::vector<uint8_t> changed;
    if (Count() > 0) {
        changed.assign(made, 1);
        for (size_t i = 0; i < std::min(made, size_t(replacing)); ++i) {
            const int32_t old = startLine + int32_t(i);
            changed[i] = records.isChanged(starts.physical(old)) || starts.lengthAt(old) != splits[i].length;
        }
    }
    if (replacing > 0 && rebuildsEnd) {
        // The table's last line is rebuilt by appending.
        RemoveLineSymbols(startLine, startLine + replacing - 1);
        longest.removed(startLine, startLine + replacing);
        dropLines(startLine, startLine + replacing);
        replacing = 0;
    }
    const bool atEnd = startLine >= Count();

    const int32_t k = int32_t(made);
    if (atEnd) {
        // A whole text sizes the tables once, and announces its longest line
        // once it is complete (setText): each announced line gets measured.
        const bool wholeText = Count() == 0;
        if (wholeText) {
            // Room for the lines typing adds: the first Return into a big
            // table must not move all three tables to new blocks. Capacity
            // not yet used costs address space, not memory.
            starts.reserve(made + made / 8 + 128);
        }
        if (wholeText) {
            starts.append(splits.data(), k, startOffset);
            for (int32_t i = 0; i < k; ++i)
                longest.offerLoaded(i, splits[size_t(i)].length);
        } else {
            int32_t at = startOffset;
            for (size_t i = 0; i < made; ++i) {
                starts.append(at, splits[i].length, splits[i].delimiter);
                at += splits[i].length;
                noteInsertedLine(Count() - 1);
            }
        }
        partsFollow(startLine, replaced, k);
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
        const int32_t tail = startLine + kept;
        if (replacing > kept) {
            const int32_t to = startLine + replacing;
            longest.removed(tail, to);
            dropLines(tail, to);
        } else if (k > kept) {
            const int32_t added = k - kept;
            starts.insert(tail, splits.data() + kept, added, start);
            longest.inserted(tail, added);
        }
        // Lines made again come back shown, unfolded and without symbols.
        partsFollow(startLine, replacing, k);
        for (int32_t i = 0; i < k; ++i)
            noteInsertedLine(startLine + i);
    }
    for (size_t i = 0; i < changed.size(); ++i) {
        if (changed[i])
            records.markChanged(starts.physical(startLine + int32_t(i)));
    }
    NotifyLineChangedRange(startLine, k);
    return k;
}

void LineManager::replace(int32_t offset, int32_t length, const QString &text, int32_t cells)
{
    if (Count() == 0)
        throw std::out_of_range("LineManager: an edit was reported before the first setText");
    const int32_t n = cells >= 0 ? cells : TextCodec::cellCount(text);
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
        if (folding.isFolded(g) && offset == firstStart + starts.lengthAt(g) - starts.delimiterAt(g)) {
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
