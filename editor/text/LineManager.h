#pragma once

#include "editor/text/LineFolding.h"
#include "editor/text/LinePart.h"
#include "editor/text/LineRecords.h"
#include "editor/text/LineRunsMaker.h"
#include "editor/text/LineStarts.h"
#include "editor/text/LineSymbolLines.h"
#include "editor/text/LongestLine.h"
#include "editor/text/Message.h"
#include "editor/text/TextLine.h"

#include <array>

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <memory>
#include <string>
#include <vector>

class GapBuffer;

// A line whose symbol table an edit dropped: the record it had (an identity
// only: by the time a queued notice arrives the record may serve another line)
// and the table it held.
struct RemovedLineSymbols {
    const TextLine *line = nullptr;
    std::shared_ptr<LineSymbolTable> symbols;
};
// The argument of a LineSymbolsRemoved notice.
using TextLineList = QList<RemovedLineSymbols>;
Q_DECLARE_METATYPE(TextLineList)

// The document split into lines: the façade over the line table's parts,
// which orders each edit's steps over them and announces the changes.
// Invariants after setText and after every replace: at least one line; line 0
// starts at 0; each line starts where the previous one ends; every line but
// the last ends with its end-of-line sequence (CR LF, a lone CR or a lone LF;
// a CR directly followed by an LF is always one CR LF); the last line has
// delimiterLength 0 and may be empty; the lengths add up to the buffer's
// length. check() tests them, with each part's own invariant:
// - LineStarts: where lines start and how long they are (one gap, one pending
//   shift, sampled starts);
// - LineRecords: each line's cell, and the pool of line records (TextLine:
//   runs, flags, context) made only for lines asked for, or coloured with more
//   than a cell holds;
// - LongestLine: the longest line and its runner-up;
// - the per-line parts (LinePart), told of every change to the lines from
//   one place (partsFollow, partsSeeColouring), in this order:
//   - LineSymbolLines: which lines hold symbols, so that counting and listing
//     them never walks the table;
//   - LineFolding: folds and hidden lines (it may announce a change of the
//     lines shown, so it comes last).
//   A line coloured in place is reported (lineColoured) by whoever coloured
//   it, once; a line coloured through keepColouring needs no report.
//
// Colouring does not need a record: a line the highlighter colours while
// nobody holds its record keeps what colouring left in its cell (end context,
// block marks, "coloured"), and its runs are dropped; asking for the line
// later makes its record from that cell and its runs again through the
// LineRunsMaker (the highlighter), in one call. A line longer than
// LineRecords::kLongestLineInCell keeps its record instead, so that no line
// is ever coloured whole at once for being asked for.
//
// Owner's calling order: construct, setText for each new text, then replace /
// remove / insert for each edit, each after the GapBuffer made the same edit.
// Changes are announced on the message bus with this object as type and sender,
// the kind (Notice) under key 1; receivers read the arguments with the readers
// below. Line symbols removed is queued when it spans more than three lines.
class LineManager
{
public:
    enum Notice {
        LineCountChanged = 1, // key 2: the new Count()
        LinesChanged = 2, // key 2: first line, key 3: line count
        LongestLineChanged = 3, // key 2: the longest line's index, -1 for none
        LineSymbolsRemoved = 4, // key 2: TextLineList
    };
    static Notice noticeOf(const Message &m) { return Notice(m.kind()); }
    struct ChangedLines {
        int32_t first;
        int32_t count;
    };
    static int32_t lineCountOf(const Message &m) { return m.Info(2).toInt(); }
    static ChangedLines changedLinesOf(const Message &m) { return {m.Info(2).toInt(), m.Info(3).toInt()}; }
    static int32_t longestLineOf(const Message &m) { return m.Info(2).toInt(); }
    static TextLineList removedSymbolsOf(const Message &m) { return m.Info(2).value<TextLineList>(); }

    LineManager(GapBuffer *storage, int32_t tabWidth);
    virtual ~LineManager() = default;

    LineManager(const LineManager &) = delete;
    LineManager &operator=(const LineManager &) = delete;

    // Rebuilds the table for the first `length` characters of the buffer.
    void setText(int32_t length);
    void clear();
    // The line, or null outside [0, Count). The record stays where it is while
    // its line exists; its geometry is current until the next edit.
    TextLine *getLine(int32_t index) const;
    void insert(int32_t offset, const QString &text) { replace(offset, 0, text); }
    void remove(int32_t offset, int32_t length) { replace(offset, length, QString()); }
    // Follows the buffer having replaced `length` characters at `offset` by
    // `text`, which is `cells` characters long (counted here when -1).
    void replace(int32_t offset, int32_t length, const QString &text, int32_t cells = -1);

    // The line holding a character offset. offset == TextLength + extra maps to
    // the last line; the editor passes extra 0.
    int32_t getLineNumberForOffset(int32_t offset, int32_t extra) const;

    // The line's record when it has one (geometry current, runs as they are),
    // else null; never makes one. Lines coloured without a record have no
    // symbols, placeholders, icon or fold.
    TextLine *existingLine(int32_t index) const;
    // A fresh record of the line's geometry that belongs to no line, to colour
    // into and hand to keepColouring.
    void detachedLine(int32_t index, TextLine &line) const;
    // Keeps what colouring `coloured` (a detached line of line `index`, coloured
    // with `definition`) gave: in the line's cell when that holds all of it
    // and the line is short enough, else as the line's record. A line that has a record is coloured in place
    // instead.
    void keepColouring(int32_t index, TextLine &&coloured, const void *definition);
    // What colouring left open at the line's end, record or not; null outside the table.
    HighlightContext *endContext(int32_t index) const;
    // A syntax definition coloured the line since it was made, record or not:
    // only then does its end context say what the next line starts in.
    bool lineIsColoured(int32_t index) const;
    bool lineIsBlockStart(int32_t index) const { return index >= 0 && index < Count() && (blockMarksAt(index) & 1); }
    bool lineIsBlockEnd(int32_t index) const { return index >= 0 && index < Count() && (blockMarksAt(index) & 2); }
    bool lineIsVisible(int32_t index) const { return index >= 0 && index < Count() && folding.isVisible(index); }
    // The line's block is folded.
    bool lineIsFolded(int32_t index) const { return folding.isFolded(index); }
    // The last line a folded line's fold hides (its block's end), found
    // without walking the block; -1 when the line is not folded.
    int32_t lineFoldEnd(int32_t index) const { return folding.foldEnd(index); }
    // Colouring found symbols on the line: its record holds them, or they are
    // found again from its text when asked for (the record's table is then null).
    bool lineHasSymbols(int32_t index) const { return index >= 0 && index < Count() && symbolLines.holds(index); }
    // The line's record was coloured in place (not through keepColouring):
    // the parts read it again.
    void lineColoured(int32_t index);
    // How many lines hold symbols, at once; and which, in line order.
    int32_t symbolLineCount() const { return symbolLines.count(); }
    std::vector<int32_t> linesWithSymbols() const { return symbolLines.linesHolding(); }
    // A new definition: every line's symbols go (their removal announced),
    // what lines without a record kept of their colouring is forgotten, and no
    // line counts as coloured (records show their runs until coloured again).
    void forgetColouring();
    // Who makes dropped runs again; null: such lines are painted plain until recoloured.
    void setRunsMaker(LineRunsMaker *maker) { mRunsMaker = maker; }
    LineRunsMaker *runsMaker() const { return mRunsMaker; }
    // Lines that have a record now (for measuring and tests).
    size_t recordCount() const { return records.count(); }

    int32_t Count() const { return starts.count(); }
    // The table keeps one gap of free cells where lines were last added or
    // removed. Moved toward a line between edits, at most `maxLines` lines a
    // call, it spares the next edit there the move; true once it stands
    // there. gapLine: the line it stands before, -1 while there is none.
    bool moveGapToward(int32_t line, int32_t maxLines) { return starts.moveGapToward(line, maxLines); }
    int32_t gapLine() const { return starts.gapLine(); }
    // Line geometry without handing out the line object.
    int32_t lineOffset(int32_t index) const { return starts.startOf(index); }
    int32_t lineLength(int32_t index) const { return starts.lengthAt(index); }

    void rescanLenghts();
    // The longest line, or null when none is known.
    TextLine *getLongestLine() const;
    int32_t LongestLineIdx() const { return longest.index(); }
    void MarkAllLinesAsChanged() { NotifyLineChangedRange(0, Count()); }
    void clearDirtyLines();
    void clearLineIcons();

    int32_t TabWidth() const { return mTabwidth; }
    void setTabWidth(int32_t value);

    // What a typed Return inserts: LF on this platform.
    QString lineEnding;

    // Folding and visible rows.
    int32_t toggleLineFolding(int32_t line) { return folding.toggle(line); }
    void foldAll() { folding.foldAll(); }
    void unfoldAll() { folding.unfoldAll(); }
    void revealLine(int32_t line) { folding.reveal(line); }
    int32_t invisibleLines() const { return folding.invisibleLines(); }
    int32_t getNumberOfLinesNeededToView(int32_t row) const { return folding.linesNeededToView(row); }
    int32_t getNumberOfVisibleLinesUpToLine(int32_t line) const { return folding.visibleLinesUpTo(line); }
    int32_t nextVisibleLine(int32_t line) const { return folding.nextVisibleLine(line); }
    int32_t previousVisibleLine(int32_t line) const { return folding.previousVisibleLine(line); }
    int32_t nextBlockEndLine(int32_t line, bool fromInside) const { return folding.nextBlockEndLine(line, fromInside); }
    int32_t previousBlockStartLine(int32_t line, bool fromInside) const
    {
        return folding.previousBlockStartLine(line, fromInside);
    }

    // Empty when the table and each of its parts keep their invariants (see
    // above), else the first broken one. Walks every line: for tests, and for
    // Debug builds after each edit of a small document.
    std::string check() const;

protected:
    int32_t TextLength() const;
    int32_t findLineNumberForOffset(int32_t offset) const { return starts.find(offset); }

private:
    int32_t getNumberOfAffectedLines(int32_t line, int32_t offset, int32_t length) const;
    // Lays lines from `firstLine` on out again starting at `offset` (lengths unchanged).
    void fixOffsets(int32_t firstLine, int32_t offset);
    // Removes lines [from, to).
    void RemoveLineSlice(int32_t from, int32_t to);
    void RemoveLineSymbols(int32_t first, int32_t last);
    // Makes the lines of [startOffset, startOffset + length) at `startLine`, in
    // place of the `replacing` lines there; returns how many it made. The symbols
    // of the last `announced` replaced lines were announced as removed already.
    // `lineEnds`, when given, lists the range's CR and LF (GapBuffer::takeLoadedLineEnds)
    // so that its cells need not be read.
    int32_t createLines(int32_t startLine, int32_t startOffset, int32_t length, int32_t replacing = 0,
        int32_t announced = 0, const std::vector<uint32_t> *lineEnds = nullptr);
    // Drops lines [from, to) from the table, releasing their records; the
    // parts are told by the caller.
    void dropLines(int32_t from, int32_t to);
    // dropLines, the parts told.
    void eraseLines(int32_t from, int32_t to);
    // Sets a line's length and end-of-line length, marking it dirty when its length changed.
    void setLineGeometry(int32_t index, int32_t length, int32_t delimiterLength);
    // Line `index` has its current length now (it was made or remade).
    void noteInsertedLine(int32_t index);
    // Brings a record's geometry up to date with the table.
    void placeLine(int32_t index, TextLine &line) const;
    // A character typed or deleted on a line keeps its runs: they are read
    // through the line's stale stretch until it is coloured again.
    void noteKeptRunsEdit(int32_t index, int32_t at, int32_t delta);
    TextLine *existingRecord(int32_t index) const { return records.existing(starts.physical(index)); }
    TextLine &record(int32_t index) const { return records.record(starts.physical(index)); }
    uint32_t blockMarksAt(int32_t index) const { return records.blockMarks(starts.physical(index)); }
    // Debug builds: stops at the first broken invariant after an edit.
    void checkAfterEdit() const;
    // The one place the parts hear of changed lines: lines [from, from + old)
    // became `made` new lines (the first of them made in place of the old).
    void partsFollow(int32_t from, int32_t old, int32_t made);
    // ... and of a coloured line (also when handing a line out finds its
    // colouring let go of).
    void partsSeeColouring(int32_t index, const LineColouring &found) const;
    void resetParts();
    // After the lines' cells were forgotten: the lines with symbols are those
    // whose records hold some.
    void findSymbolLines();

    void NotifyLineCountChanged();
    void NotifyLineChangedRange(int32_t first, int32_t count);
    void NotifyMaxLineLengthChanged(int32_t index);
    void sendNotice(Notice kind, const QVariant &key2, const QVariant &key3 = QVariant());

    GapBuffer *TextStorage;
    // Declared in this order: the starts move the records' cells with their gap.
    mutable LineRecords records;
    LineStarts starts {records.column()};
    LongestLine longest;
    // Handing a line out (const) may find that its colouring was let go of.
    mutable LineSymbolLines symbolLines;
    LineFolding folding;
    // In the order they are told of changes.
    std::array<LinePart *, 2> parts {&symbolLines, &folding};
    LineRunsMaker *mRunsMaker = nullptr;
    int32_t mTabwidth = 0;
};
