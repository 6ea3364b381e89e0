#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

class PaTrie;

// One node of a radix tree of words. The path of a node is the concatenation
// of the keys from the root down to it; a stored word is the path of a node
// that is not a branch point.
//
// Invariants: no two children begin with the same character (ignoring case),
// except that one child may have an empty key (a word that ends at this
// node's path); Keys[i] is the first character of SubNodes[i]'s key; a node's
// member trie belongs to the path the node carries, also after a split.
// Characters shared by several words keep the case of the word that added
// them first.
class PaTrieNode
{
public:
    PaTrieNode();
    ~PaTrieNode();

    QString Key;
    QVariant Data;
    std::vector<std::unique_ptr<PaTrieNode>> SubNodes;
    std::unique_ptr<PaTrie> KeyMembers;

    bool isBranchPoint() const { return intermediateNode; }

    PaTrieNode *addKey(const QString &key, const QVariant &data);
    PaTrieNode *splitNode(const QString &key, const QVariant &data, int splitLength);
    // Appends, in pre-order and sorted by first character, the words at and below this node.
    void subnodePaths(const QString &prefix, QStringList &paths);
    // The shallowest node whose path begins with `prefix`; `path` gets its parent's path appended.
    PaTrieNode *findNode(const QString &prefix, QString &path);

private:
    PaTrieNode *appendNewNode(const QString &key, const QVariant &data);
    PaTrieNode *bestChild(const QString &key, int &shared) const;

    bool intermediateNode = false;
    bool sortedNodes = false;
    QStringList Keys;
};
