#pragma once

#include "editor/text/RunTreap.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// A run of FoldRuns: unfolded lines, or one folded line.
struct FoldRun {
    int32_t left = -1;
    int32_t right = -1;
    uint32_t priority = 0;
    int32_t length = 0; // lines of this run: 1 for a folded line
    int32_t span = -1; // a folded line's: its block's end minus the line; -1 for an unfolded run
    int32_t lines = 0; // lines of the subtree
    int32_t folds = 0; // folded lines of the subtree
    // Past the farthest end of the subtree's folds, counted from the
    // subtree's first line; 0 without a fold.
    int32_t reach = 0;
};

// The folded lines of a document, each with the last line of the block its
// fold hides, kept as runs in a tree ordered by line (RunTreap): a node is a
// run of unfolded lines, or one folded line with its fold's span (the
// block's end is `span` lines below it). Each node counts the lines and folds below it and how far the folds
// below it reach, so that nothing is addressed by a stored line number:
// lines added inside a folded block lengthen its fold, lines removed from one
// shorten it, and asking for a line's fold costs O(log runs), however long
// the document.
//
// Invariant (check()): every node is a run of at least one unfolded line or
// one folded line; no two unfolded runs are next to each other; a fold ends
// on a line of the document, at or after its own line; each node's counts
// are its subtree's; no node has a higher priority than its parent.
class FoldRuns : private RunTreap<FoldRuns, FoldRun>
{
public:
    // `lines` unfolded lines.
    void reset(int32_t lines);
    int32_t lines() const { return root < 0 ? 0 : nodes[size_t(root)].lines; }
    int32_t folds() const { return root < 0 ? 0 : nodes[size_t(root)].folds; }

    // `count` unfolded lines before line `at` (at == lines(): after the last).
    // A fold whose block holds the place (its line < at <= its end) grows by them.
    void insert(int32_t at, int32_t count);
    // Lines [from, to) go, with their folds; a fold reaching into them ends
    // that many lines earlier, or on the line before them when its end goes.
    void erase(int32_t from, int32_t to);
    // The line is folded, its block ending at `end` (>= line).
    void fold(int32_t line, int32_t end);
    // Lines [from, to) are unfolded.
    void unfold(int32_t from, int32_t to);
    // Exactly these lines are folded, each (line, end) as fold() takes it,
    // in line order: in O(folds), however many there are.
    void assign(const std::vector<std::pair<int32_t, int32_t>> &all);

    bool isFolded(int32_t line) const { return foldEnd(line) >= 0; }
    // The last line of the block the line's fold hides; -1 when it is not folded.
    int32_t foldEnd(int32_t line) const;
    // The first folded line in [from, to); -1 for none.
    int32_t nextFold(int32_t from, int32_t to) const;
    // Every fold in line order: (line, end).
    std::vector<std::pair<int32_t, int32_t>> allFolds() const;

    // Empty when the invariant holds, else what is broken.
    std::string check() const;

private:
    friend class RunTreap<FoldRuns, FoldRun>;
    using Node = FoldRun;

    int32_t foldsOf(int32_t t) const { return t < 0 ? 0 : nodes[size_t(t)].folds; }
    int32_t newRun(int32_t length, int32_t span);
    void update(int32_t t);
    static bool joinable(const Node &a, const Node &b) { return a.span < 0 && b.span < 0; }
    // Replaces lines [from, to) by the tree x (of to - from lines).
    void replaceLines(int32_t from, int32_t to, int32_t x);
    // Spans of the folds of t (its first line at `base`) that hold line
    // `at` after their own line: `change` gives each its new span.
    template <typename Change> void changeHolding(int32_t t, int32_t base, int32_t at, const Change &change);
    // The first fold of t (its first line at `base`) at or after line `from`; -1 for none.
    int32_t firstFoldFrom(int32_t t, int32_t base, int32_t from) const;
    void collect(int32_t t, int32_t base, std::vector<std::pair<int32_t, int32_t>> &out) const;
    // Checks the subtree at t; `reached` counts its nodes, `lastUnfolded`
    // says whether the run before it was an unfolded one.
    std::string checkNode(int32_t t, uint32_t parentPriority, int32_t &lines, int32_t &folds, int32_t &reach,
        bool &lastUnfolded, size_t &reached) const;

    // The run foldEnd found last, until anything changes; empty: none.
    struct Finger {
        int32_t first = 0;
        int32_t end = 0;
        int32_t span = -1;
    };
    mutable Finger finger;
};
