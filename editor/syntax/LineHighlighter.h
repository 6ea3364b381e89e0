#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include "editor/text/LineColourCache.h"
#include "editor/text/LineRunsMaker.h"
#include "editor/text/MarkedLineRuns.h"
#include "editor/text/Message.h"
#include "editor/text/TextLine.h"

#include <deque>
#include <memory>
#include <vector>

class GapBuffer;
class HighlightContext;
class HighlightDefinition;
class HighlightHost;
class LineManager;
class ModifiedLineRange;
class ModifiedLineRangeManager;

// Line indices finished in one pass of the highlighter, kept as runs in a
// balanced tree, so that following an edit that adds or removes lines costs
// O(log runs) however long the document. Lines past the last one inserted
// are not in the set. Lines inserted one after another (as a pass colours
// them) gather in one pending run, written into the tree when another line
// or an edit comes: each costs a constant.
class LineSet
{
public:
    bool contains(int line) const { return (m_from <= line && line < m_end) || m_runs.isMarked(line); }
    void insert(int line)
    {
        if (line < 0)
            return;
        if (line == m_end && m_from < m_end) {
            ++m_end;
            return;
        }
        flush();
        m_from = line;
        m_end = line + 1;
    }
    void clear()
    {
        m_runs.reset(0);
        m_from = m_end = 0;
    }
    // Follows an edit that moved the lines after `after` by `delta`.
    void moveLines(int after, int delta)
    {
        flush();
        const int from = after + 1;
        if (from >= m_runs.lines())
            return;
        if (delta > 0)
            m_runs.insert(from, delta);
        else
            m_runs.erase(from, from - delta);
    }

private:
    void flush()
    {
        if (m_from >= m_end)
            return;
        // Grown ahead, as colouring goes down the document.
        if (m_end > m_runs.lines())
            m_runs.insert(m_runs.lines(), m_end - m_runs.lines() + m_runs.lines() / 2);
        m_runs.mark(m_from, m_end, true);
        m_from = m_end = 0;
    }

    MarkedLineRuns m_runs;
    // The pending run [m_from, m_end); none when empty.
    int m_from = 0;
    int m_end = 0;
};

// Re-colours an editor's changed lines in the background: an incremental job
// on the event-loop thread that runs in slices (a zero-interval timer), each
// ending at the first yield point after the slice budget is spent. It takes
// the waiting line ranges last first, colours the lines on screen before each
// line of a range, and carries a change of what is left open at a line's end
// on to the following lines.
//
// Messages, with this object as type and sender, the kind (Notice) under
// key 1: LineColoured and ScreenLinesColoured are sent at once; Finished is
// queued when a run finds no range left.
//
// A carry-forward hands the rest of the work back as a one-line range and
// starts a run for it if none is going on, so no line is left stale.
//
// Within a run, a line whose text was already coloured from the same context
// takes that colouring over.
//
// A line nobody has asked the table for is coloured into a detached record
// and the table keeps only what the following lines and the folding need;
// the highlighter makes its runs again when the line is asked for
// (LineRunsMaker), so a document coloured to its end holds records for the
// lines on screen, not for every line.
//
// The owning control is held weakly: once it is destroyed, a run ends at its
// next step without further messages. Nothing here is locked; every step runs
// between two event-loop turns.
class LineHighlighter : public QObject, public LineRunsMaker
{
    Q_OBJECT

public:
    // Characters: a longer line is never coloured inside a keystroke, and the
    // job colours it a bounded stretch per step.
    static constexpr int kLongLineLength = 10000;

    enum Notice {
        Finished = 0, // no range left
        LineColoured = 1, // key 2: the line
        ScreenLinesColoured = 2, // the lines on screen are coloured: time to paint
    };
    static Notice noticeOf(const Message &m) { return Notice(m.kind()); }
    static int colouredLineOf(const Message &m) { return m.Info(2).toInt(); }

    // Starts a run at once (the control's getter makes the highlighter on first use).
    LineHighlighter(HighlightHost *owner, std::shared_ptr<HighlightDefinition> definition,
        std::shared_ptr<ModifiedLineRangeManager> changedLines, std::shared_ptr<GapBuffer> buffer,
        std::shared_ptr<LineManager> lines);
    ~LineHighlighter() override;

    // The definition in use; may be null (lines are then split plainly). The
    // control's definition setter writes it directly.
    std::shared_ptr<HighlightDefinition> definition;

    // Begins a run unless one is going on.
    void start();
    // Stops the job where it stands: the popped range, its done set and any
    // carry-forward in progress are dropped; no Finished is sent; waiting ranges stay.
    void kill();
    // A run is going on (or a carry-forward of a direct call is still pending).
    bool isRunning() const;

    // Re-colours one line and whatever follows from it. `doneLines` is the
    // current pass's set of finished lines; null when the control calls it for
    // the caret line. A carry-forward that follows continues in the job's slices.
    void HighlightLine(int lineIndex, LineSet *doneLines);

    // Runs the current run's first steps at once, up to the end of the host's
    // visible lines, so that the next paint shows the screen coloured. What an
    // open context carries on to past them is coloured for at most `budgetNs`.
    void colourScreenNow(qint64 budgetNs);

    // One slice of work; false when the job has nothing left. The timer calls
    // it; tests drive it directly.
    bool runSlice();
    // The work under way follows an edit that moved the lines after `after` by
    // `delta` (lines it removed go to after + 1). Only the first `olderCarries`
    // carries are numbered before the edit: lines coloured while the edit's
    // notices arrived add carries numbered after it. The waiting ranges are
    // the owner's to move.
    void linesMoved(int after, int delta, size_t olderCarries);
    size_t carryCount() const { return m_carries.size(); }
    // The longest a slice may run before it ends at its next yield point.
    void setSliceBudget(qint64 nanoseconds) { m_budgetNs = nanoseconds; }
    // Characters of a dropped long line's text given back a step (for tests).
    void setReleasedStretch(qsizetype characters) { m_releasedChars = characters; }
    qint64 longestSliceNanoseconds() const { return m_longestSliceNs; }

    bool remakeRuns(TextLine &line, HighlightContext *start, const void *madeWith) override;

    // The text of lines first .. first + count - 1 changed: a long line's
    // colouring under way over one of them is dropped.
    void linesChanged(int first, int count);

private:
    // The rest of one HighlightLine call, one line per step. The line starts
    // in what the line above ends in when the step comes, read then: the line
    // above may have been rebuilt or coloured again since the carry left it.
    struct Carry {
        int line; // the next line to look at
        HighlightContext *oldStart; // the context it was coloured starting in
        bool recordDone;
    };

    HighlightHost *owner() const;
    bool step();
    // A long line's colouring, made over several steps.
    struct LongLine;
    std::unique_ptr<LongLine> m_long;
    // Lets go of a long line's colouring. Its copy of the text (two bytes a
    // character) is given back a stretch per step of the slices: unmapping
    // 100 MB at once takes 10-20 ms.
    void dropLongLine(std::unique_ptr<LongLine> line);
    // Gives back a stretch of a dropped long line's text; false when none is left.
    bool releaseSomeText();
    // Takes a finished long line's colouring into its record; returns what it leaves open.
    HighlightContext *takeLongLine(int index, LongLine &made);
    // Line `index` can be coloured from `start` in this step: a short line, or
    // a long one whose colouring from `start` is made. Else that colouring is
    // started (or goes on), a stretch per step.
    bool readyToColour(int index, HighlightContext *start);
    void continueLongLine();
    void stepCarry();
    HighlightContext *colourLine(TextLine &line, HighlightContext *start);
    // Colours line `index`, in its record when it has one, else detached.
    HighlightContext *colourAt(int index, HighlightContext *start);
    void markDone(int line, bool recordDone);
    void armTimer();

    void HighlightingDone();
    void LineHighlighted(int line);
    void DoneWithScreenLines();

    std::shared_ptr<GapBuffer> buffer;
    std::shared_ptr<LineManager> lines;
    std::shared_ptr<ModifiedLineRangeManager> changedLines;
    HighlightHost *m_owner = nullptr;
    QPointer<QObject> m_ownerObject;
    bool m_ownerIsObject = false;

    bool m_running = false;
    std::shared_ptr<ModifiedLineRange> m_range; // the popped range, null between ranges
    LineSet m_done;
    bool m_screenBatch = false;
    std::deque<Carry> m_carries;
    // Lines coloured in the current run, by text and starting context; emptied
    // when a run starts and ends.
    LineColourCache m_colourings;
    TextLine m_detached;

    QTimer m_timer;
    qint64 m_budgetNs = 2'000'000;
    // Kept colourings given back in one step once a run has coloured everything.
    static constexpr size_t kReleasedPerStep = 2048;
    // Dropped long lines' texts, the last given back first, and the characters
    // given back a step (4 MB, about a millisecond).
    std::vector<QString> m_releasing;
    qsizetype m_releasedChars = qsizetype(2) << 20;
    qint64 m_longestSliceNs = 0;
};
