#pragma once

#include "editor/text/TextLine.h"

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QVariant>
#include <QString>
#include <memory>
#include <vector>

class GapBuffer;

// Lines whose symbol tables an edit dropped: key 2 of a kind-4 notice.
using TextLineList = QList<std::shared_ptr<TextLine>>;
Q_DECLARE_METATYPE(TextLineList)

// The document split into lines. Invariants after setText and after every
// replace: at least one line; line 0 starts at 0; each line starts where the
// previous one ends; every line but the last ends with its end-of-line sequence
// (CR LF, a lone CR or a lone LF; a CR directly followed by an LF is always one
// CR LF); the last line has delimiterLength 0 and may be empty; the lengths add
// up to the buffer's length.
//
// Line starts live in one contiguous array with one pending shift ("from line
// stepLine on, add stepDelta"), so an edit that keeps the line count costs O(1)
// plus the distance the shift point moves, and lookups are a binary search.
//
// Owner's calling order: construct, setText for each new text, then replace /
// remove / insert for each edit, each after the GapBuffer made the same edit.
// Changes are announced on the message bus with this object as type and sender:
// kind 1 line count (key 2 Count), kind 2 lines changed (key 2 first, key 3
// count), kind 3 longest line (key 2 index, -1 for none), kind 4 line symbols
// removed (key 2 TextLineList; queued when it spans more than three lines).
class LineManager
{
public:
    enum Notice { LineCountChanged = 1, LinesChanged = 2, LongestLineChanged = 3, LineSymbolsRemoved = 4 };

    LineManager(GapBuffer *storage, int32_t tabWidth);
    virtual ~LineManager() = default;

    LineManager(const LineManager &) = delete;
    LineManager &operator=(const LineManager &) = delete;

    // Rebuilds the table for the first `length` characters of the buffer.
    void setText(int32_t length);
    void clear();
    // The line, or null outside [0, Count).
    std::shared_ptr<TextLine> getLine(int32_t index) const;
    void insert(int32_t offset, const QString &text) { replace(offset, 0, text); }
    void remove(int32_t offset, int32_t length) { replace(offset, length, QString()); }
    // Follows the buffer having replaced `length` characters at `offset` by `text`.
    void replace(int32_t offset, int32_t length, const QString &text);

    // The line holding a character offset. offset == TextLength + extra maps to
    // the last line; the editor passes extra 0.
    int32_t getLineNumberForOffset(int32_t offset, int32_t extra) const;

    int32_t Count() const { return int32_t(lines.size()); }
    // Line geometry without handing out the line object.
    int32_t lineOffset(int32_t index) const { return startOf(index); }
    int32_t lineLength(int32_t index) const { return lines[size_t(index)]->length(); }

    void rescanLenghts();
    // The longest line, or null when none is known.
    std::shared_ptr<TextLine> getLongestLine() const;
    int32_t LongestLineIdx() const { return longestLineIndex; }
    void MarkAllLinesAsChanged() { NotifyLineChangedRange(0, Count()); }
    void clearDirtyLines();

    int32_t TabWidth() const { return mTabwidth; }
    void setTabWidth(int32_t value);

    // What a typed Return inserts: LF on this platform.
    QString lineEnding;

    // Folding and visible rows.
    int32_t toggleLineFolding(int32_t line);
    void foldAll();
    void unfoldAll();
    void revealLine(int32_t line);
    int32_t invisibleLines();
    int32_t getNumberOfLinesNeededToView(int32_t row);
    int32_t getNumberOfVisibleLinesUpToLine(int32_t line);
    int32_t nextVisibleLine(int32_t line);
    int32_t previousVisibleLine(int32_t line);
    int32_t nextBlockEndLine(int32_t line, bool fromInside) const;
    int32_t previousBlockStartLine(int32_t line, bool fromInside) const;

protected:
    int32_t TextLength() const;
    int32_t findLineNumberForOffset(int32_t offset) const;
    int32_t getNumberOfAffectedLines(int32_t line, int32_t offset, int32_t length) const;
    // Lays lines from `firstLine` on out again starting at `offset` (lengths unchanged).
    void fixOffsets(int32_t firstLine, int32_t offset);
    void appendLine(std::shared_ptr<TextLine> line);
    void insertLine(int32_t index, std::shared_ptr<TextLine> line);
    void removeLine(int32_t index);
    // Removes lines [from, to).
    void RemoveLineSlice(int32_t from, int32_t to);
    void RemoveLineSymbols(int32_t first, int32_t last);
    // Makes the lines of [startOffset, startOffset + length) at `startLine`, in
    // place of the `replacing` lines there; returns how many it made. The symbols
    // of the last `announced` replaced lines were announced as removed already.
    int32_t createLines(int32_t startLine, int32_t startOffset, int32_t length, int32_t replacing = 0,
                        int32_t announced = 0);
    int32_t calcInvisibleLines();

    void NotifyLineCountChanged();
    void NotifyLineChangedRange(int32_t first, int32_t count);
    void NotifyMaxLineLengthChanged(int32_t index);

    std::vector<std::shared_ptr<TextLine>> lines;
    GapBuffer *TextStorage;
    int32_t longestLineIndex = -1;
    int32_t longestLineLength = 0;
    bool needsLongestRescan = false;
    int32_t currentInvisibleLines = -1;
    QHash<int32_t, int32_t> neededCache;
    QHash<int32_t, int32_t> visibleCache;

private:
    int32_t startOf(int32_t index) const
    {
        return starts[size_t(index)] + (index >= stepLine ? stepDelta : 0);
    }
    // Adds delta to the start of every line from `line` on.
    void shiftFrom(int32_t line, int32_t delta);
    void applyStep();
    void eraseStarts(int32_t from, int32_t to);
    void noteInsertedLine(int32_t index);
    void sendNotice(int kind, const QVariant &key2, const QVariant &key3 = QVariant());
    // Last index in [from, to) whose stored start is <= target, or from - 1.
    int32_t searchStored(int32_t from, int32_t to, int32_t target) const;
    void startsChanged() { samplesValid = false; }

    std::vector<int32_t> starts;
    // Every 64th stored start: a small array that stays in cache narrows a lookup
    // to one run of 64 starts. Rebuilt lazily after stored starts change.
    static constexpr int32_t kSampleShift = 6;
    mutable std::vector<int32_t> samples;
    mutable bool samplesValid = false;
    int32_t stepLine = 0;
    int32_t stepDelta = 0;
    int32_t mTabwidth = 0;
};
