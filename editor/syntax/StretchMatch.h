#pragma once

#include "PcrePattern.h"

#include <QString>
#include <memory>
#include <vector>

class PatternStart;

// Whether a pattern anchored at the text start matches a text, decided by
// the engine's search of every way at once, given the text a stretch at a
// time: nothing grows with the text (the backtracking search keeps a frame
// per repetition and gives up on a long one), and between two stretches
// nothing is pending but a workspace bounded by the pattern.
//
// Invariant: the answer is the backtracking search's wherever that one
// answers, whatever the stretches: only a pattern that suits() is searched,
// and a stretch never ends where the search could not go on exactly (inside
// a surrogate pair, or right after a character some line-end convention
// reads as a line end). Event-loop thread only, like PcrePattern.
class StretchMatch
{
public:
    enum State { Searching, Matched, Missed, Unanswered };

    // The pattern, read as `reading` and compiled as `compiled`, is anchored
    // at the text start, and nothing in it makes the two searches disagree
    // (an atomic group, a possessive quantifier, a back reference, a verb)
    // or lets a match at a place rest on more than one character after what
    // it consumes (a longer lookahead, \X).
    static bool suits(const PatternStart &reading, const PcrePattern &compiled);

    // With `checkText`, a text that is not valid UTF-16 is left unanswered.
    StretchMatch(std::shared_ptr<const PcrePattern> pattern, const QString &text, bool checkText);

    // Searches on through about `units` more UTF-16 units (at least one).
    State advance(qsizetype units);
    // Searches to the end.
    State finish();
    State state() const { return m_state; }

private:
    // Where a stretch that should end near `wanted` may end.
    qsizetype stretchEnd(qsizetype wanted) const;

    std::shared_ptr<const PcrePattern> m_pattern;
    QString m_text;
    bool m_checkText;
    std::vector<int> m_workspace;
    qsizetype m_next = 0; // units searched
    State m_state = Searching;
};
