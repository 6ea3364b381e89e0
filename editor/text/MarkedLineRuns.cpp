#include "editor/text/MarkedLineRuns.h"

#include <algorithm>

void MarkedLineRuns::reset(int32_t lines)
{
    finger = {};
    nodes.clear();
    freeNodes.clear();
    root = lines > 0 ? newNode(lines, false) : -1;
}

int32_t MarkedLineRuns::newNode(int32_t length, bool marked)
{
    // xorshift32: priorities need only be spread, not unpredictable.
    seed ^= seed << 13;
    seed ^= seed >> 17;
    seed ^= seed << 5;
    Node n;
    n.priority = seed;
    n.length = length;
    n.lines = length;
    n.markedLines = marked ? length : 0;
    n.marked = marked;
    if (!freeNodes.empty()) {
        const int32_t t = freeNodes.back();
        freeNodes.pop_back();
        nodes[size_t(t)] = n;
        return t;
    }
    nodes.push_back(n);
    return int32_t(nodes.size() - 1);
}

void MarkedLineRuns::freeTree(int32_t t)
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

void MarkedLineRuns::update(int32_t t)
{
    Node &n = nodes[size_t(t)];
    n.lines = linesOf(n.left) + n.length + linesOf(n.right);
    n.markedLines = markedOf(n.left) + (n.marked ? n.length : 0) + markedOf(n.right);
}

void MarkedLineRuns::split(int32_t t, int32_t k, int32_t &a, int32_t &b)
{
    Cut cut;
    splitAt(t, k, a, b, cut);
    // The part of a cut run after the cut leads b. Made here, not inside the
    // descent: its priority is random, and only a merge may place it.
    if (cut.length > 0)
        b = merge(newNode(cut.length, cut.marked), b);
}

void MarkedLineRuns::splitAt(int32_t t, int32_t k, int32_t &a, int32_t &b, Cut &cut)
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
        update(t);
        a = l;
        b = t;
    } else if (k >= leftLines + length) {
        int32_t l = -1;
        int32_t r = -1;
        splitAt(nodes[size_t(t)].right, k - leftLines - length, l, r, cut);
        nodes[size_t(t)].right = l;
        update(t);
        a = t;
        b = r;
    } else {
        // The cut falls inside this run: the node keeps the lines before it.
        cut.length = leftLines + length - k;
        cut.marked = nodes[size_t(t)].marked;
        nodes[size_t(t)].length = k - leftLines;
        b = nodes[size_t(t)].right;
        nodes[size_t(t)].right = -1;
        update(t);
        a = t;
    }
}

int32_t MarkedLineRuns::merge(int32_t a, int32_t b)
{
    if (a < 0)
        return b;
    if (b < 0)
        return a;
    if (nodes[size_t(a)].priority >= nodes[size_t(b)].priority) {
        const int32_t r = merge(nodes[size_t(a)].right, b);
        nodes[size_t(a)].right = r;
        update(a);
        return a;
    }
    const int32_t l = merge(a, nodes[size_t(b)].left);
    nodes[size_t(b)].left = l;
    update(b);
    return b;
}

const MarkedLineRuns::Node *MarkedLineRuns::edgeRun(int32_t t, bool last) const
{
    for (;;) {
        const Node &n = nodes[size_t(t)];
        const int32_t next = last ? n.right : n.left;
        if (next < 0)
            return &n;
        t = next;
    }
}

void MarkedLineRuns::growEdge(int32_t t, bool last, int32_t delta)
{
    const bool marked = edgeRun(t, last)->marked;
    for (;;) {
        Node &n = nodes[size_t(t)];
        n.lines += delta;
        n.markedLines += marked ? delta : 0;
        const int32_t next = last ? n.right : n.left;
        if (next < 0) {
            n.length += delta;
            return;
        }
        t = next;
    }
}

int32_t MarkedLineRuns::join(int32_t a, int32_t b)
{
    if (a < 0 || b < 0)
        return a < 0 ? b : a;
    const Node *first = edgeRun(b, false);
    if (edgeRun(a, true)->marked != first->marked)
        return merge(a, b);
    // b's first run goes into a's last: a cut at a run's end makes no node.
    const int32_t moved = first->length;
    int32_t head = -1;
    int32_t rest = -1;
    split(b, moved, head, rest);
    growEdge(a, true, moved);
    freeTree(head);
    return merge(a, rest);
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
    root = join(join(a, newNode(count, false)), b);
}

void MarkedLineRuns::cutOut(int32_t from, int32_t to, int32_t &before, int32_t &after)
{
    int32_t rest = -1;
    int32_t middle = -1;
    split(root, from, before, rest);
    split(rest, to - from, middle, after);
    freeTree(middle);
    root = -1;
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
            resize(from, marked, to - from);
        } else {
            root = insertAt(root, from, newNode(to - from, marked));
            if (!atFront && !atBack)
                root = insertAt(root, to, newNode(run.end - to, run.marked));
        }
        return;
    }
    int32_t a = -1;
    int32_t b = -1;
    cutOut(from, to, a, b);
    root = join(join(a, newNode(to - from, marked)), b);
}

int32_t MarkedLineRuns::build(const std::vector<int32_t> &lengths, bool firstMarked)
{
    // Runs in line order become a treap by their priorities: the stack holds
    // the right spine, each run taking as left subtree what outranks it no more.
    std::vector<int32_t> spine;
    bool marked = firstMarked;
    for (const int32_t length : lengths) {
        const int32_t x = newNode(length, marked);
        marked = !marked;
        int32_t last = -1;
        while (!spine.empty() && nodes[size_t(spine.back())].priority < nodes[size_t(x)].priority) {
            last = spine.back();
            spine.pop_back();
            update(last);
        }
        nodes[size_t(x)].left = last;
        if (!spine.empty())
            nodes[size_t(spine.back())].right = x;
        spine.push_back(x);
    }
    while (!spine.empty()) {
        update(spine.back());
        if (spine.size() == 1)
            return spine.back();
        spine.pop_back();
    }
    return -1;
}

void MarkedLineRuns::assign(int32_t from, int32_t to, const std::vector<int32_t> &markedLines)
{
    from = std::max(from, 0);
    to = std::min(to, lines());
    if (from >= to)
        return;
    finger = {};
    // Run lengths alternating unmarked, marked, ...; the first may be empty.
    std::vector<int32_t> lengths {0};
    const auto grow = [&lengths](bool marked, int32_t count) {
        if ((lengths.size() % 2 == 0) != marked)
            lengths.push_back(0);
        lengths.back() += count;
    };
    int32_t at = from;
    for (const int32_t line : markedLines) {
        if (line < at || line >= to)
            continue;
        if (line > at)
            grow(false, line - at);
        grow(true, 1);
        at = line + 1;
    }
    if (at < to)
        grow(false, to - at);
    const bool firstMarked = lengths.front() == 0;
    if (firstMarked)
        lengths.erase(lengths.begin());
    int32_t a = -1;
    int32_t b = -1;
    cutOut(from, to, a, b);
    root = join(join(a, build(lengths, firstMarked)), b);
}

bool MarkedLineRuns::isMarked(int32_t line) const
{
    if (line < 0 || line >= lines())
        return false;
    return runAt(line).marked;
}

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
    return {base, base, false};
}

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
    int lastMark = -1;
    size_t reached = 0;
    std::string problem = checkNode(root, UINT32_MAX, lines, marked, lastMark, reached);
    if (problem.empty() && reached + freeNodes.size() != nodes.size())
        problem = "a node is neither in the tree nor free";
    return problem;
}
