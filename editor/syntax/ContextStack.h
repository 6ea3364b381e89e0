#pragma once

#include "HighlightContext.h"
#include "HighlightSink.h"

#include <QString>
#include <memory>
#include <utility>
#include <vector>

class RegexScanner;
class StepBudget;

// The contexts a line's colouring stands inside, outermost first: for each
// one, its match, the span it colours, the scanner that searches that span for
// its subcontexts, and how far that got. The colouring goes on a turn at a
// time (an end pattern searched a stretch further, a subcontext's match, a
// stretch split at blanks), so with a budget it stops at any depth and goes on
// from there, and emits what colouring at one go emits, run for run.
//
// Invariants: frame i's searcher is the scanner of frame i - 1 (for frame 0
// the line's own), and its target holds frame i's match; a span is a view of
// its searcher's target, never a copy, so the line's text must outlive the
// frames and stay unchanged while they stand. A context stands at most once
// in the stack (each is a subcontext of the one before), so a scanner per
// context serves.
class ContextStack
{
public:
    // With `ownScanners` the spans are searched with scanners of the stack's
    // own, so that it can wait between steps while other lines are coloured
    // with the contexts' scanners; without, with the contexts' (at one go).
    explicit ContextStack(bool ownScanners = true);
    ~ContextStack();
    ContextStack(ContextStack &&) noexcept;
    ContextStack &operator=(ContextStack &&) noexcept;

    bool empty() const { return m_frames.empty(); }
    // Starts colouring `context` for its match of `matchLength` units at
    // `matchStart` of `searcher`'s target, whose first character stands at
    // `charStart` of the line.
    void push(HighlightContext &context, RegexScanner &searcher, qsizetype matchStart, qsizetype matchLength,
        int charStart);
    // Colours on until the outermost context is coloured (true; `open` tells
    // whether it was still open at the end of its searcher's target) or the
    // budget is spent (false). On return the searcher of the outermost frame
    // stands where its colouring ended. Throws RegexError for a pattern the
    // engine rejects.
    bool run(HighlightSink &sink, StepBudget &budget, bool &open);
    void clear() { m_frames.clear(); }

    // Colours at once a match of `context` that needs no frame: one that does
    // not run on to an end match, of a context with no subcontext but the
    // built-in whitespace one, at most `most` units long (most matches of a
    // line: keywords, blanks, short strings). False, emitting nothing, for
    // one that needs a frame.
    static bool colourMatchAtOnce(
        const HighlightContext &context, QStringView match, int charStart, qsizetype most, HighlightSink &sink)
    {
        if (match.size() > most || context.closesAtEndMatch())
            return false;
        if (context.m_searchPattern.isEmpty()) {
            colourWhole(context, match, charStart, sink);
            return true;
        }
        return context.splitsAtBlanksOnly() && splitWhole(context, match, charStart, sink);
    }

private:
    enum class Step {
        StartEndSearch, // the end pattern is to be searched from the match's end
        EndSearch, // searched a stretch at a time
        Whole, // a context without subcontexts: one run
        Split, // only the built-in whitespace subcontext: split at blanks
        CheckSpan, // the span checked for surrogates before its first search
        Search, // the next subcontext searched for
        AfterSubcontext, // a subcontext's match is coloured
        Finish, // the rest of the span after its last match
    };
    struct Frame {
        HighlightContext *context;
        RegexScanner *searcher; // the parent's scanner
        RegexScanner *scanner = nullptr; // searches the span
        qsizetype matchStart; // units into the searcher's target
        qsizetype matchLength;
        int charStart; // line position of the span's start
        Step step;
        bool open = false; // no end found: the span runs to the end of the searcher's target
        QString span; // a view of the searcher's target from the match on
        int coloured = 0; // characters of the span coloured
        qsizetype splitUnit = 0; // units of the span split, and the characters before that
        int splitChars = 0;
        qsizetype subStart = 0; // the match of the subcontext being coloured
        bool subEmpty = false;
    };

    // Sets the frame's span, from its match to the unit `end` of its
    // searcher's target, and how the span is coloured.
    void beginSpan(Frame &frame, qsizetype end);
    // A context without subcontexts colours its span as one run.
    static void colourWhole(const HighlightContext &c, QStringView span, int charStart, HighlightSink &sink)
    {
        if (span.isEmpty())
            return;
        int length = 0;
        const int type = HighlightContext::whitespaceRunAt(span, 0, length);
        if (type >= 0 && length == span.size())
            sink.addRun(charStart, length, type, c.m_color, c.m_backgroundColor, false, false, false);
        else
            sink.addRun(charStart, int(charCount(span, span.size())), HighlightSink::Word, c.m_color,
                c.m_backgroundColor, c.m_bold, c.m_italic, c.m_underline);
    }
    // A context whose only subcontext is the built-in whitespace one colours
    // its span split at blanks: from the unit `unit` (before which stand
    // `chars` characters, `coloured` of them coloured) up to the unit `stop`
    // and any blanks that go on past it; true once it is all split.
    static bool split(const HighlightContext &context, QStringView span, int charStart, qsizetype &unit, int &chars,
        int &coloured, qsizetype stop, HighlightSink &sink);
    // The same for all of a span at once; true.
    static bool splitWhole(const HighlightContext &context, QStringView span, int charStart, HighlightSink &sink);
    RegexScanner &scannerFor(HighlightContext &context);

    std::vector<Frame> m_frames;
    bool m_ownScanners;
    std::vector<std::pair<const HighlightContext *, std::unique_ptr<RegexScanner>>> m_scanners;
};
