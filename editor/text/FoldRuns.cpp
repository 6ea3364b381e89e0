/*
 * Keeps a document's folds in a run tree, where a fold stores only its span and line numbers are
 * summed up on the way down. insert() and erase() first correct the spans of folds around the
 * place through changeHolding(), then cut and rejoin the tree; fold() and unfold() swap runs for
 * as many lines, so other spans stay right. Searches for folds skip subtrees by the counts that
 * update() keeps. foldEnd() remembers its last run in the finger, which must be emptied whenever
 * the tree changes.
 */
#include "editor/text/FoldRuns.h"

#include <algorithm>

void FoldRuns::reset(int32_t lines)
{
    clearRuns();
    finger = {};
    root = lines > 0 ? newRun(lines, -1) : -1;
}

int32_t FoldRuns::newRun(int32_t length, int32_t span)
{
    Node run;
    run.length = length;
    run.span = span;
    return newNode(run);
}

void FoldRuns::update(int32_t t)
{
    Node &n = nodes[size_t(t)];
    const int32_t left = linesOf(n.left);
    n.lines = left + n.length + linesOf(n.right);
    n.folds = foldsOf(n.left) + (n.span >= 0 ? 1 : 0) + foldsOf(n.right);
    int32_t reach = n.left < 0 ? 0 : nodes[size_t(n.left)].reach;
    if (n.span >= 0)
        reach = std::max(reach, left + n.span + 1);
    // A right subtree without a fold has reach 0; shifting that by the lines before it would
    // report a fold that does not exist.
    if (n.right >= 0 && nodes[size_t(n.right)].reach > 0)
        reach = std::max(reach, left + n.length + nodes[size_t(n.right)].reach);
    n.reach = reach;
}

// x must hold exactly to - from lines: no span is corrected here, so folds that start above and
// end below rely on the line count staying the same.
void FoldRuns::replaceLines(int32_t from, int32_t to, int32_t x)
{
    finger = {};
    int32_t a = -1;
    int32_t b = -1;
    cutOut(from, to, a, b);
    root = join(join(a, x), b);
}

template <typename Change> void FoldRuns::changeHolding(int32_t t, int32_t base, int32_t at, const Change &change)
{
    // Only subtrees that start before `at` and hold a fold reaching past it are entered.
    if (t < 0 || base >= at || base + nodes[size_t(t)].reach <= at)
        return;
    const int32_t left = nodes[size_t(t)].left;
    changeHolding(left, base, at, change);
    const int32_t self = base + linesOf(left);
    const int32_t span = nodes[size_t(t)].span;
    // A fold on `at` itself moves with its line and keeps its span. For an insert at 5, a fold
    // from 2 to 5 qualifies, one from 2 to 4 does not.
    if (span >= 0 && self < at && self + span >= at)
        nodes[size_t(t)].span = change(self, span);
    changeHolding(nodes[size_t(t)].right, self + nodes[size_t(t)].length, at, change);
    // A changed span alters reach, so the counts are rebuilt from the children up.
    update(t);
}

void FoldRuns::insert(int32_t at, int32_t count)
{
    if (count <= 0)
        return;
    at = std::clamp(at, 0, lines());
    finger = {};
    changeHolding(root, 0, at, [count](int32_t, int32_t span) { return span + count; });
    int32_t a = -1;
    int32_t b = -1;
    split(root, at, a, b);
    root = join(join(a, newRun(count, -1)), b);
}

void FoldRuns::erase(int32_t from, int32_t to)
{
    from = std::max(from, 0);
    to = std::min(to, lines());
    if (from >= to)
        return;
    finger = {};
    changeHolding(root, 0, from, [from, to](int32_t line, int32_t span) {
        const int32_t end = line + span;
        return (end < to ? from - 1 : end - (to - from)) - line;
    });
    int32_t a = -1;
    int32_t b = -1;
    cutOut(from, to, a, b);
    root = join(a, b);
}

void FoldRuns::fold(int32_t line, int32_t end)
{
    if (line < 0 || line >= lines() || end < line || end >= lines())
        return;
    // end == line gives span 0, which still counts as folded; -1 marks an unfolded run.
    replaceLines(line, line + 1, newRun(1, end - line));
}

void FoldRuns::unfold(int32_t from, int32_t to)
{
    from = std::max(from, 0);
    to = std::min(to, lines());
    if (from >= to || nextFold(from, to) < 0)
        return;
    replaceLines(from, to, newRun(to - from, -1));
}

void FoldRuns::assign(const std::vector<std::pair<int32_t, int32_t>> &all)
{
    const int32_t count = lines();
    std::vector<Node> runs;
    // Each fold adds at most one unfolded run before it and its own run; one more may follow the
    // last fold.
    runs.reserve(2 * all.size() + 1);
    const auto add = [&runs](int32_t length, int32_t span) {
        runs.emplace_back();
        runs.back().length = length;
        runs.back().span = span;
    };
    int32_t at = 0;
    for (const auto &[line, end] : all) {
        // line < at drops duplicates and entries out of order, so the first one wins. With 10
        // lines, (2, 5) and (3, 4) become 2 unfolded lines, folds of span 3 and 1, then 6 unfolded
        // lines.
        if (line < at || end < line || end >= count)
            continue;
        if (line > at)
            add(line - at, -1);
        add(1, end - line);
        at = line + 1;
    }
    if (at < count)
        add(count - at, -1);
    clearRuns();
    nodes.reserve(runs.size());
    finger = {};
    root = build(runs);
}

int32_t FoldRuns::foldEnd(int32_t line) const
{
    if (line < 0 || line >= lines())
        return -1;
    // Lines are mostly asked for in order: the run found last answers first.
    if (finger.first <= line && line < finger.end)
        return finger.span >= 0 ? line + finger.span : -1;
    int32_t base = 0;
    int32_t t = root;
    while (t >= 0) {
        const Node &n = nodes[size_t(t)];
        const int32_t left = linesOf(n.left);
        if (line < base + left) {
            t = n.left;
            continue;
        }
        base += left;
        if (line < base + n.length) {
            finger = {base, base + n.length, n.span};
            return n.span >= 0 ? line + n.span : -1;
        }
        base += n.length;
        t = n.right;
    }
    return -1;
}

int32_t FoldRuns::firstFoldFrom(int32_t t, int32_t base, int32_t from) const
{
    // Subtrees without a fold, or ending before `from`, are stepped over whole.
    if (t < 0 || nodes[size_t(t)].folds == 0 || base + nodes[size_t(t)].lines <= from)
        return -1;
    const Node &n = nodes[size_t(t)];
    const int32_t self = base + linesOf(n.left);
    if (from < self) {
        if (const int32_t found = firstFoldFrom(n.left, base, from); found >= 0)
            return found;
    }
    if (n.span >= 0 && self >= from)
        return self;
    return firstFoldFrom(n.right, self + n.length, from);
}

int32_t FoldRuns::nextFold(int32_t from, int32_t to) const
{
    const int32_t found = firstFoldFrom(root, 0, std::max(from, 0));
    return found >= 0 && found < std::min(to, lines()) ? found : -1;
}

void FoldRuns::collect(int32_t t, int32_t base, std::vector<std::pair<int32_t, int32_t>> &out) const
{
    // Subtrees without a fold are stepped over whole.
    if (t < 0 || nodes[size_t(t)].folds == 0)
        return;
    const Node &n = nodes[size_t(t)];
    collect(n.left, base, out);
    const int32_t self = base + linesOf(n.left);
    if (n.span >= 0)
        out.emplace_back(self, self + n.span);
    collect(n.right, self + n.length, out);
}

std::vector<std::pair<int32_t, int32_t>> FoldRuns::allFolds() const
{
    std::vector<std::pair<int32_t, int32_t>> out;
    collect(root, 0, out);
    return out;
}

std::string FoldRuns::checkNode(int32_t t, uint32_t parentPriority, int32_t &lines, int32_t &folds, int32_t &reach,
    bool &lastUnfolded, size_t &reached) const
{
    lines = folds = reach = 0;
    if (t < 0)
        return {};
    ++reached;
    const Node &n = nodes[size_t(t)];
    if (n.priority > parentPriority)
        return "a node outranks its parent";
    if (n.length < 1 || (n.span >= 0 && n.length != 1))
        return "a run of no line, or a fold of more than one line";
    int32_t leftLines = 0;
    int32_t leftFolds = 0;
    int32_t leftReach = 0;
    if (std::string p = checkNode(n.left, n.priority, leftLines, leftFolds, leftReach, lastUnfolded, reached);
        !p.empty())
        return p;
    // The walk is in line order, so lastUnfolded describes the run just before this one, even when
    // that run lies in another subtree.
    if (lastUnfolded && n.span < 0)
        return "two unfolded runs next to each other";
    lastUnfolded = n.span < 0;
    int32_t rightLines = 0;
    int32_t rightFolds = 0;
    int32_t rightReach = 0;
    if (std::string p = checkNode(n.right, n.priority, rightLines, rightFolds, rightReach, lastUnfolded, reached);
        !p.empty())
        return p;
    lines = leftLines + n.length + rightLines;
    folds = leftFolds + (n.span >= 0 ? 1 : 0) + rightFolds;
    reach = leftReach;
    if (n.span >= 0)
        reach = std::max(reach, leftLines + n.span + 1);
    if (rightReach > 0)
        reach = std::max(reach, leftLines + n.length + rightReach);
    if (n.lines != lines || n.folds != folds || n.reach != reach)
        return "a node's counts are not its subtree's";
    return {};
}

std::string FoldRuns::check() const
{
    int32_t lines = 0;
    int32_t folds = 0;
    int32_t reach = 0;
    bool lastUnfolded = false;
    size_t reached = 0;
    if (std::string problem = checkNode(root, UINT32_MAX, lines, folds, reach, lastUnfolded, reached);
        !problem.empty())
        return problem;
    if (reached + freeNodes.size() != nodes.size())
        return "a node is neither in the tree nor free";
    // reach is one past the farthest end, so a fold ending on the last line gives reach == lines,
    // which is allowed.
    if (reach > lines)
        return "a fold ends past the last line";
    return {};
}
