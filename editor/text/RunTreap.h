#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The tree under the structures that keep a document's lines as runs
// (MarkedLineRuns, FoldRuns): runs of lines ordered by line in a treap,
// random priorities keeping it balanced, so that nothing is addressed by a
// stored line number and cutting or joining the lines at any place costs
// O(log runs). A run is a node; `Node` has left, right, priority, length
// (lines of the run) and lines (lines of its subtree), and whatever else the
// structure counts, which the structure's own update(t) works out from the
// node and its children. Nodes live in one vector and are reused once freed.
//
// Invariant (the structures' check()): every node is a run of at least one
// line; each node's counts are its subtree's; no node has a higher priority
// than its parent; every node is in the tree or free.
template <typename Owner, typename Node> class RunTreap
{
protected:
    int32_t linesOf(int32_t t) const { return t < 0 ? 0 : nodes[size_t(t)].lines; }
    // Empties the tree, keeping the nodes' room.
    void clearRuns()
    {
        nodes.clear();
        freeNodes.clear();
        root = -1;
    }

    // A node of its own for the run `run` (its counts worked out).
    int32_t newNode(const Node &run)
    {
        // xorshift32: priorities need only be spread, not unpredictable.
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        Node n = run;
        n.left = n.right = -1;
        n.priority = seed;
        int32_t t;
        if (!freeNodes.empty()) {
            t = freeNodes.back();
            freeNodes.pop_back();
            nodes[size_t(t)] = n;
        } else {
            t = int32_t(nodes.size());
            nodes.push_back(n);
        }
        owner().update(t);
        return t;
    }

    void freeTree(int32_t t)
    {
        if (t < 0)
            return;
        std::vector<int32_t> pending {t};
        while (!pending.empty()) {
            const int32_t n = pending.back();
            pending.pop_back();
            freeNodes.push_back(n);
            for (int32_t child : {nodes[size_t(n)].left, nodes[size_t(n)].right}) {
                if (child >= 0)
                    pending.push_back(child);
            }
        }
    }

    // The first `k` lines of t into `a`, the rest into `b`; a run the cut
    // falls inside is cut in two, its part after the cut a run like it.
    void split(int32_t t, int32_t k, int32_t &a, int32_t &b)
    {
        Node cut;
        cut.length = 0;
        splitAt(t, k, a, b, cut);
        // The part of a cut run after the cut leads b. Made here, not inside the
        // descent: its priority is random, and only a merge may place it.
        if (cut.length > 0)
            b = merge(newNode(cut), b);
    }

    int32_t merge(int32_t a, int32_t b)
    {
        if (a < 0)
            return b;
        if (b < 0)
            return a;
        if (nodes[size_t(a)].priority >= nodes[size_t(b)].priority) {
            const int32_t r = merge(nodes[size_t(a)].right, b);
            nodes[size_t(a)].right = r;
            owner().update(a);
            return a;
        }
        const int32_t l = merge(a, nodes[size_t(b)].left);
        nodes[size_t(b)].left = l;
        owner().update(b);
        return b;
    }

    // merge, the run at a's end taking in the one at b's start when the
    // owner's joinable(last of a, first of b) says they are alike.
    int32_t join(int32_t a, int32_t b)
    {
        if (a < 0 || b < 0)
            return a < 0 ? b : a;
        const Node &first = edgeRun(b, false);
        if (!Owner::joinable(edgeRun(a, true), first))
            return merge(a, b);
        // b's first run goes into a's last: a cut at a run's end makes no node.
        const int32_t moved = first.length;
        int32_t head = -1;
        int32_t rest = -1;
        split(b, moved, head, rest);
        growLast(a, moved);
        freeTree(head);
        return merge(a, rest);
    }

    // Splits the tree into the lines before `from` and those from `to` on,
    // dropping [from, to); the tree is empty until the caller joins them again.
    void cutOut(int32_t from, int32_t to, int32_t &before, int32_t &after)
    {
        int32_t rest = -1;
        int32_t middle = -1;
        split(root, from, before, rest);
        split(rest, to - from, middle, after);
        freeTree(middle);
        root = -1;
    }

    // A tree of the runs `runs` in line order, in O(runs).
    int32_t build(const std::vector<Node> &runs)
    {
        // Runs in line order become a treap by their priorities: the stack holds
        // the right spine, each run taking as left subtree what outranks it no more.
        std::vector<int32_t> spine;
        for (const Node &run : runs) {
            const int32_t x = newNode(run);
            int32_t last = -1;
            while (!spine.empty() && nodes[size_t(spine.back())].priority < nodes[size_t(x)].priority) {
                last = spine.back();
                spine.pop_back();
                owner().update(last);
            }
            nodes[size_t(x)].left = last;
            if (!spine.empty())
                nodes[size_t(spine.back())].right = x;
            spine.push_back(x);
        }
        while (!spine.empty()) {
            owner().update(spine.back());
            if (spine.size() == 1)
                return spine.back();
            spine.pop_back();
        }
        return -1;
    }

    // The first (or last) run of t, which is not empty.
    const Node &edgeRun(int32_t t, bool last) const
    {
        for (;;) {
            const Node &n = nodes[size_t(t)];
            const int32_t next = last ? n.right : n.left;
            if (next < 0)
                return n;
            t = next;
        }
    }

    std::vector<Node> nodes;
    std::vector<int32_t> freeNodes;
    int32_t root = -1;

private:
    Owner &owner() { return static_cast<Owner &>(*this); }

    void splitAt(int32_t t, int32_t k, int32_t &a, int32_t &b, Node &cut)
    {
        if (t < 0) {
            a = b = -1;
            return;
        }
        const int32_t leftLines = linesOf(nodes[size_t(t)].left);
        const int32_t length = nodes[size_t(t)].length;
        if (k <= leftLines) {
            int32_t l = -1;
            int32_t r = -1;
            splitAt(nodes[size_t(t)].left, k, l, r, cut);
            nodes[size_t(t)].left = r;
            owner().update(t);
            a = l;
            b = t;
        } else if (k >= leftLines + length) {
            int32_t l = -1;
            int32_t r = -1;
            splitAt(nodes[size_t(t)].right, k - leftLines - length, l, r, cut);
            nodes[size_t(t)].right = l;
            owner().update(t);
            a = t;
            b = r;
        } else {
            // The cut falls inside this run: the node keeps the lines before it.
            cut = nodes[size_t(t)];
            cut.length = leftLines + length - k;
            nodes[size_t(t)].length = k - leftLines;
            b = nodes[size_t(t)].right;
            nodes[size_t(t)].right = -1;
            owner().update(t);
            a = t;
        }
    }

    // Adds `delta` lines to the last run of t, the counts above it following.
    void growLast(int32_t t, int32_t delta)
    {
        const int32_t right = nodes[size_t(t)].right;
        if (right < 0)
            nodes[size_t(t)].length += delta;
        else
            growLast(right, delta);
        owner().update(t);
    }

    uint32_t seed = 0x9E3779B9u;
};
