#pragma once

#include "editor/text/RunTreap.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A run of MarkedLineRuns: lines all marked or all not.
struct MarkedLineRun {
    int32_t left = -1;
    int32_t right = -1;
    uint32_t priority = 0;
    int32_t length = 0; // lines of this run
    int32_t lines = 0; // lines of the subtree
    int32_t markedLines = 0; // marked lines of the subtree
    bool marked = false;
};

// Lines of a document, each marked or not (hidden by a fold, holding
// symbols), kept as runs of equally marked lines in a tree ordered by line
// (RunTreap), each node counting the lines and the marked lines below it. Lines come and go with the
// document's, so nothing is addressed by a stored line number: counting the
// marked lines before a line, finding the n-th unmarked line, and adding,
// removing or marking a stretch of lines each cost O(log runs), however long
// the document.
//
// Invariant (check()): every node is a run of at least one line; runs next
// to each other differ in their mark; each node's counts are its subtree's;
// no node has a higher priority than its parent. An empty document has no run.
class MarkedLineRuns : private RunTreap<MarkedLineRuns, MarkedLineRun>
{
public:
    // Lines [first, end), all marked or all not.
    struct Run {
        int32_t first;
        int32_t end;
        bool marked;
    };

    // `lines` unmarked lines.
    void reset(int32_t lines);
    int32_t lines() const { return root < 0 ? 0 : nodes[size_t(root)].lines; }
    int32_t marked() const { return root < 0 ? 0 : nodes[size_t(root)].markedLines; }

    // `count` unmarked lines before line `at` (at == lines(): after the last).
    void insert(int32_t at, int32_t count);
    // Lines [from, to) go.
    void erase(int32_t from, int32_t to);
    // Lines [from, to) are marked, or not.
    void mark(int32_t from, int32_t to, bool marked);
    // Lines [from, to) are marked exactly where `markedLines` (ascending, each
    // in [from, to)) says, in O(to - from + log runs).
    void assign(int32_t from, int32_t to, const std::vector<int32_t> &markedLines);

    // Lines outside the document are unmarked.
    bool isMarked(int32_t line) const;
    // Marked lines among [0, line); line is clamped into [0, lines()].
    int32_t markedBefore(int32_t line) const;
    // The unmarked line that n unmarked lines precede; -1 when there are n or fewer.
    int32_t unmarkedLine(int32_t n) const;
    // The run holding `line`, which must be a line of the document.
    Run runAt(int32_t line) const;
    // The marked runs in line order.
    std::vector<Run> markedRuns() const;

    // Empty when the invariant holds, else what is broken.
    std::string check() const;

private:
    friend class RunTreap<MarkedLineRuns, MarkedLineRun>;
    using Node = MarkedLineRun;

    int32_t markedOf(int32_t t) const { return t < 0 ? 0 : nodes[size_t(t)].markedLines; }
    int32_t newRun(int32_t length, bool marked);
    void update(int32_t t);
    static bool joinable(const Node &a, const Node &b) { return a.marked == b.marked; }
    // Puts the run x into t so that it starts at line `at`, a boundary between runs of t.
    int32_t insertAt(int32_t t, int32_t at, int32_t x);
    // Adds `delta` lines to the run holding `line` (marked as said), in place.
    void resize(int32_t line, bool marked, int32_t delta);
    void collectMarked(int32_t t, int32_t base, std::vector<Run> &runs) const;
    // Checks the subtree at t; `reached` counts its nodes.
    std::string checkNode(
        int32_t t, uint32_t parentPriority, int32_t &lines, int32_t &marked, int &lastMark, size_t &reached) const;

    // The run runAt found last, until anything changes; empty: none.
    mutable Run finger {0, 0, false};
};
