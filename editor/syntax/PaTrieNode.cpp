/*
 * Stores words as a tree in which words with the same leading characters share a parent. Adding
 * follows the one child that matches, appends a leaf when none does and splits a child whose key
 * matches only in part; searching picks its child the same way. Sorting is put off: an append
 * clears a flag, and the next listing reorders the node's children.
 */
#include "PaTrieNode.h"

#include "LongestCommonPrefix.h"
#include "PaTrie.h"

#include <algorithm>
#include <numeric>

PaTrieNode::PaTrieNode() = default;
PaTrieNode::~PaTrieNode() = default;

PaTrieNode *PaTrieNode::appendNewNode(const QString &key, const QVariant &data)
{
    auto node = std::make_unique<PaTrieNode>();
    node->Key = key;
    node->Data = data;
    SubNodes.push_back(std::move(node));
    Keys.append(key.left(1));
    sortedNodes = false;
    return SubNodes.back().get();
}

PaTrieNode *PaTrieNode::bestChild(const QString &key, int &shared) const
{
    PaTrieNode *best = nullptr;
    shared = 0;
    for (const auto &child : SubNodes) {
        const int n = longestCommonPrefixIndex(child->Key, key);
        // An empty key shares 0 characters and is never chosen; the other children differ in their
        // first character, so at most one scores.
        if (n > shared) {
            shared = n;
            best = child.get();
        }
    }
    return best;
}

PaTrieNode *PaTrieNode::addKey(const QString &key, const QVariant &data)
{
    if (key.isEmpty()) {
        // A word that ends here as an empty child stays a single listing.
        for (const auto &child : SubNodes)
            if (child->Key.isEmpty()) {
                child->Data = data;
                return child.get();
            }
        Data = data;
        intermediateNode = false;
        return this;
    }
    if (SubNodes.empty())
        return appendNewNode(key, data);
    int n = 0;
    PaTrieNode *best = bestChild(key, n);
    if (!best)
        return appendNewNode(key, data);
    if (best->Key.size() == n)
        return best->addKey(key.mid(n), data);
    return best->splitNode(key, data, n);
}

// With "print" stored, adding "pri" splits at 3: this node keeps "pri" as a branch point, one
// child takes "nt" with the old data, children and member trie, the other gets an empty key and
// the new data. A pointer held to this node no longer names the old word.
PaTrieNode *PaTrieNode::splitNode(const QString &key, const QVariant &data, int splitLength)
{
    const QString kept = Key.left(splitLength);
    // Moved out first, since appendNewNode below writes to the same two lists.
    std::vector<std::unique_ptr<PaTrieNode>> children = std::move(SubNodes);
    QStringList childKeys = std::move(Keys);
    SubNodes.clear();
    Keys.clear();

    PaTrieNode *a = appendNewNode(Key.mid(splitLength), Data);
    a->SubNodes = std::move(children);
    a->Keys = std::move(childKeys);
    a->intermediateNode = intermediateNode;
    a->KeyMembers = std::move(KeyMembers);

    PaTrieNode *b = appendNewNode(key.mid(splitLength), data);

    Key = kept;
    Data = QVariant();
    intermediateNode = true;
    return b;
}

void PaTrieNode::subnodePaths(const QString &prefix, QStringList &paths)
{
    if (!sortedNodes) {
        std::vector<size_t> order(SubNodes.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) {
            const int c = Keys[x].compare(Keys[y], Qt::CaseInsensitive);
            return c != 0 ? c < 0 : Keys[x] < Keys[y];
        });
        std::vector<std::unique_ptr<PaTrieNode>> nodes;
        QStringList keys;
        for (size_t i : order) {
            nodes.push_back(std::move(SubNodes[i]));
            keys.append(Keys[qsizetype(i)]);
        }
        SubNodes = std::move(nodes);
        Keys = keys;
        sortedNodes = true;
    }
    const QString path = prefix + Key;
    // The root is not a branch point either, so its empty path needs its own test.
    if (!intermediateNode && !path.isEmpty())
        paths.append(path);
    for (const auto &child : SubNodes)
        child->subnodePaths(path, paths);
}

PaTrieNode *PaTrieNode::findNode(const QString &prefix, QString &path)
{
    if (prefix.isEmpty())
        return this;
    if (SubNodes.empty())
        return nullptr;
    int n = 0;
    PaTrieNode *best = bestChild(prefix, n);
    if (!best)
        return nullptr;
    const int m = int(qMin(prefix.size(), best->Key.size()));
    if (n < m)
        return nullptr;
    // Added only on descent, so the found node's own key is left out.
    path += Key;
    return best->findNode(prefix.mid(m), path);
}
