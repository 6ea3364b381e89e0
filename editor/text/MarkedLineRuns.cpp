/*
 * Keeps a mark on stretches of lines by editing a tree of runs whose positions are implied by
 * subtree line counts. Edits clamp their range, drop the cached run in finger, then split the
 * tree, put in or take out runs, and join the parts again; mark has a shorter path that adjusts
 * counts in place. Queries descend from root, turning a document line into one relative to the
 * subtree as they go. A mutating method has to clear finger before it returns, since runAt trusts
 * it without looking at the tree.
 */
#include "editor/text/MarkedLineRuns.h"

#include <algorithm>

void MarkedLineRuns::reset(int32_t lines)
{
    finger = {};
    clearRuns();
    root = lines > 0 ? newRun(lines, false) : -1;
}

int32_t MarkedLineRuns::newRun(int32_t length, bool marked)
{
    Node run;
    run.length = length;
    run.marked = marked;
    return newNode(run);
}

// Reads the children's stored counts, so they must already be right: after a change, update runs
// from the bottom up.
void MarkedLineRuns::update(int32_t t)
{
    Node &n = nodes[size_t(t)];
    n.lines = linesOf(n.left) + n.length + linesOf(n.right);
    n.markedLines = markedOf(n.left) + (n.marked ? n.length : 0) + markedOf(n.right);
}

void MarkedLineRuns::insert(int32_t at, int32_t count)
{
    if (count <= 0)
        return;
    at = std::clamp(at, 0, lines());
    finger = {};
    int32_t a = -1;
    int32_t b = -1;
    split(root, at, a, b);
    root = join(join(a, newRun(count, false)), b);
}

void MarkedLineRuns::erase(int32_t from, int32_t to)
{
    from = std::max(from, 0);
    to = std::min(to, lines());
    if (from >= to)
        return;
    finger = {};
    int32_t a = -1;
    int32_t b = -1;
    cutOut(from, to, a, b);
    root = join(a, b);
}

void MarkedLineRuns::mark(int32_t from, int32_t to, bool marked)
{
    from = std::max(from, 0);
    to = std::min(to, lines());
    if (from >= to)
        return;
    // A copy, so its bounds still describe the old run after the resizing below.
    const Run run = runAt(from);
    if (run.marked == marked && run.end >= to)
        return;
    finger = {};
    if (to <= run.end && (from > run.first || to < run.end)) {
        // Part of one run changes its mark. The run shrinks; the part goes to
        // the run beside it, which carries the other mark (lines coloured one
        // after another with symbols go this way), or becomes a run of its own,
        // followed by the rest of the run when the part lay inside it.
        const bool atFront = from == run.first;
        const bool atBack = to == run.end;
        const bool besideFront = atFront && run.first > 0;
        const bool besideBack = atBack && run.end < lines();
        resize(from, run.marked, from - (atFront ? to : run.end));
        if (besideFront) {
            resize(from - 1, marked, to - from);
        } else if (besideBack) {
            // The shrunken run now ends at from, so line from already belongs to the run behind
            // it.
            resize(from, marked, to - from);
        } else {
            root = insertAt(root, from, newRun(to - from, marked));
            if (!atFront && !atBack)
                root = insertAt(root, to, newRun(run.end - to, run.marked));
        }
        return;
    }
    // The range spans several runs or is exactly one whole run. In the latter case the neighbours
    // already carry the new mark, so changing the run in place would leave equal runs side by
    // side.
    int32_t a = -1;
    int32_t b = -1;
    cutOut(from, to, a, b);
    root = join(join(a, newRun(to - from, marked)), b);
}

void MarkedLineRuns::assign(int32_t from, int32_t to, const std::vector<int32_t> &markedLines)
{
    from = std::max(from, 0);
    to = std::min(to, lines());
    if (from >= to)
        return;
    finger = {};
    // Runs next to each other differ in their mark.
    std::vector<Node> runs;
    const auto grow = [&runs](bool marked, int32_t count) {
        if (runs.empty() || runs.back().marked != marked) {
            runs.emplace_back();
            runs.back().marked = marked;
        }
        runs.back().length += count;
    };
    int32_t at = from;
    for (const int32_t line : markedLines) {
        // Also passes over a repeated or out-of-order line, as at is already beyond it.
        if (line < at || line >= to)
            continue;
        if (line > at)
            grow(false, line - at);
        grow(true, 1);
        at = line + 1;
    }
    if (at < to)
        grow(false, to - at);
    int32_t a = -1;
    int32_t b = -1;
    cutOut(from, to, a, b);
    root = join(join(a, build(runs)), b);
}

bool MarkedLineRuns::isMarked(int32_t line) const
{
    if (line < 0 || line >= lines())
        return false;
    return runAt(line).marked;
}

// Here line is a count of lines still to cover, not a position, hence <= where runAt has <. With
// runs of 3 unmarked, 2 marked and 4 unmarked lines, markedBefore(4) uses up the first 3, then
// counts 1 of the marked run.
int32_t MarkedLineRuns::markedBefore(int32_t line) const
{
    line = std::clamp(line, 0, lines());
    int32_t count = 0;
    int32_t t = root;
    while (t >= 0 && line > 0) {
        const Node &n = nodes[size_t(t)];
        const int32_t left = linesOf(n.left);
        if (line <= left) {
            t = n.left;
            continue;
        }
        count += markedOf(n.left);
        line -= left;
        if (line <= n.length)
            return count + (n.marked ? line : 0);
        count += n.marked ? n.length : 0;
        line -= n.length;
        t = n.right;
    }
    return count;
}

int32_t MarkedLineRuns::unmarkedLine(int32_t n) const
{
    // This check also ensures that the loop below, which has no test for a missing child, ends
    // inside an unmarked run.
    if (n < 0 || n >= lines() - marked())
        return -1;
    int32_t base = 0;
    int32_t t = root;
    for (;;) {
        const Node &node = nodes[size_t(t)];
        const int32_t leftUnmarked = linesOf(node.left) - markedOf(node.left);
        if (n < leftUnmarked) {
            t = node.left;
            continue;
        }
        n -= leftUnmarked;
        base += linesOf(node.left);
        if (!node.marked) {
            if (n < node.length)
                return base + n;
            n -= node.length;
        }
        base += node.length;
        t = node.right;
    }
}

int32_t MarkedLineRuns::insertAt(int32_t t, int32_t at, int32_t x)
{
    if (t < 0)
        return x;
    // The run outranks this subtree, so it becomes its root and takes the two halves as children;
    // that keeps priorities from rising downwards. On a tie the existing node stays above.
    if (nodes[size_t(x)].priority > nodes[size_t(t)].priority) {
        int32_t a = -1;
        int32_t b = -1;
        split(t, at, a, b);
        nodes[size_t(x)].left = a;
        nodes[size_t(x)].right = b;
        update(x);
        return x;
    }
    const int32_t leftLines = linesOf(nodes[size_t(t)].left);
    if (at <= leftLines) {
        const int32_t l = insertAt(nodes[size_t(t)].left, at, x);
        nodes[size_t(t)].left = l;
    } else {
        const int32_t r = insertAt(nodes[size_t(t)].right, at - leftLines - nodes[size_t(t)].length, x);
        nodes[size_t(t)].right = r;
    }
    update(t);
    return t;
}

// Corrects the counts on the way down, before the run is reached, which is why the caller has to
// pass its mark. The line must exist, counted as before the change, and a negative delta must
// leave the run at least one line. The shape of the tree stays as it is.
void MarkedLineRuns::resize(int32_t line, bool marked, int32_t delta)
{
    int32_t t = root;
    for (;;) {
        Node &n = nodes[size_t(t)];
        n.lines += delta;
        n.markedLines += marked ? delta : 0;
        const int32_t left = linesOf(n.left);
        if (line < left) {
            t = n.left;
            continue;
        }
        line -= left;
        if (line < n.length) {
            n.length += delta;
            return;
        }
        line -= n.length;
        t = n.right;
    }
}

MarkedLineRuns::Run MarkedLineRuns::runAt(int32_t line) const
{
    // Lines are mostly asked for in order: the run found last answers first.
    if (finger.first <= line && line < finger.end)
        return finger;
    int32_t base = 0;
    int32_t t = root;
    while (t >= 0) {
        const Node &n = nodes[size_t(t)];
        const int32_t left = linesOf(n.left);
        if (line < left) {
            t = n.left;
            continue;
        }
        line -= left;
        base += left;
        if (line < n.length) {
            finger = {base, base + n.length, n.marked};
            return finger;
        }
        line -= n.length;
        base += n.length;
        t = n.right;
    }
    // Reached for a line outside the document; the empty run holds no line and is not cached.
    return {base, base, false};
}

// base is the document line at which the subtree at t starts; visiting left, node, right yields
// the runs in line order.
void MarkedLineRuns::collectMarked(int32_t t, int32_t base, std::vector<Run> &runs) const
{
    // Subtrees without a marked line are stepped over whole.
    if (t < 0 || markedOf(t) == 0)
        return;
    const Node &n = nodes[size_t(t)];
    collectMarked(n.left, base, runs);
    const int32_t first = base + linesOf(n.left);
    if (n.marked)
        runs.push_back({first, first + n.length, true});
    collectMarked(n.right, first + n.length, runs);
}

std::vector<MarkedLineRuns::Run> MarkedLineRuns::markedRuns() const
{
    std::vector<Run> runs;
    collectMarked(root, 0, runs);
    return runs;
}

// Recomputes the counts from the run lengths and compares them with the stored ones. lastMark
// travels through the in-order walk, so neighbouring runs are compared even when they sit in
// different subtrees.
std::string MarkedLineRuns::checkNode(
    int32_t t, uint32_t parentPriority, int32_t &lines, int32_t &marked, int &lastMark, size_t &reached) const
{
    lines = 0;
    marked = 0;
    if (t < 0)
        return {};
    ++reached;
    const Node &n = nodes[size_t(t)];
    if (n.priority > parentPriority)
        return "a node outranks its parent";
    if (n.length < 1)
        return "a run of no line";
    int32_t leftLines = 0;
    int32_t leftMarked = 0;
    if (std::string p = checkNode(n.left, n.priority, leftLines, leftMarked, lastMark, reached); !p.empty())
        return p;
    if (lastMark == int(n.marked))
        return "two runs next to each other carry the same mark";
    lastMark = int(n.marked);
    int32_t rightLines = 0;
    int32_t rightMarked = 0;
    if (std::string p = checkNode(n.right, n.priority, rightLines, rightMarked, lastMark, reached); !p.empty())
        return p;
    lines = leftLines + n.length + rightLines;
    marked = leftMarked + (n.marked ? n.length : 0) + rightMarked;
    if (n.lines != lines || n.markedLines != marked)
        return "a node's counts are not its subtree's";
    return {};
}

std::string MarkedLineRuns::check() const
{
    int32_t lines = 0;
    int32_t marked = 0;
    // Neither mark converts to -1, so the first run has nothing to clash with.
    int lastMark = -1;
    size_t reached = 0;
    std::string problem = checkNode(root, UINT32_MAX, lines, marked, lastMark, reached);
    if (problem.empty() && reached + freeNodes.size() != nodes.size())
        problem = "a node is neither in the tree nor free";
    return problem;
}
