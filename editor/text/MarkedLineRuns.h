#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Lines of a document, each marked or not (hidden by a fold, holding
// symbols), kept as runs of equally marked lines in a tree ordered by line
// (a treap: random priorities keep it balanced), each node counting the
// lines and the marked lines below it. Lines come and go with the
// document's, so nothing is addressed by a stored line number: counting the
// marked lines before a line, finding the n-th unmarked line, and adding,
// removing or marking a stretch of lines each cost O(log runs), however long
// the document.
//
// Invariant (check()): every node is a run of at least one line; runs next
// to each other differ in their mark; each node's counts are its subtree's;
// no node has a higher priority than its parent. An empty document has no run.
class MarkedLineRuns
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
    struct Node {
        int32_t left = -1;
        int32_t right = -1;
        uint32_t priority = 0;
        int32_t length = 0; // lines of this run
        int32_t lines = 0; // lines of the subtree
        int32_t markedLines = 0; // marked lines of the subtree
        bool marked = false;
    };

    int32_t linesOf(int32_t t) const { return t < 0 ? 0 : nodes[size_t(t)].lines; }
    int32_t markedOf(int32_t t) const { return t < 0 ? 0 : nodes[size_t(t)].markedLines; }
    int32_t newNode(int32_t length, bool marked);
    void freeTree(int32_t t);
    void update(int32_t t);
    // The part of a run that a split cut off: `length` lines (0: none).
    struct Cut {
        int32_t length = 0;
        bool marked = false;
    };
    // The first `k` lines of t into `a`, the rest into `b` (a run is cut in two where needed).
    void split(int32_t t, int32_t k, int32_t &a, int32_t &b);
    // As split, leaving the lines of a cut run after the cut in `cut`, out of `b`.
    void splitAt(int32_t t, int32_t k, int32_t &a, int32_t &b, Cut &cut);
    int32_t merge(int32_t a, int32_t b);
    // Splits the tree into the lines before `from` and those from `to` on,
    // dropping [from, to); the tree is empty until the caller joins them again.
    void cutOut(int32_t from, int32_t to, int32_t &before, int32_t &after);
    // merge, joining the run at a's end with the one at b's start when their marks agree.
    int32_t join(int32_t a, int32_t b);
    // A tree of the runs `lengths` (marks alternating from `firstMarked`), in O(runs).
    int32_t build(const std::vector<int32_t> &lengths, bool firstMarked);
    // Puts the run x into t so that it starts at line `at`, a boundary between runs of t.
    int32_t insertAt(int32_t t, int32_t at, int32_t x);
    // Adds `delta` lines to the run holding `line` (marked as said), in place.
    void resize(int32_t line, bool marked, int32_t delta);
    // Adds `delta` lines to the first (or last) run of t.
    void growEdge(int32_t t, bool last, int32_t delta);
    const Node *edgeRun(int32_t t, bool last) const;
    void collectMarked(int32_t t, int32_t base, std::vector<Run> &runs) const;
    // Checks the subtree at t; `reached` counts its nodes.
    std::string checkNode(
        int32_t t, uint32_t parentPriority, int32_t &lines, int32_t &marked, int &lastMark, size_t &reached) const;

    std::vector<Node> nodes;
    std::vector<int32_t> freeNodes;
    int32_t root = -1;
    // The run runAt found last, until anything changes; empty: none.
    mutable Run finger {0, 0, false};
    uint32_t seed = 0x9E3779B9u;
};
