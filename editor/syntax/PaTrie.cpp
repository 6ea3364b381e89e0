/*
 * Splits a dotted word at its first dot and passes the rest on to a nested trie, so adding and
 * completing both recurse one level per dot. Undotted words go straight to the root node.
 */
#include "PaTrie.h"

PaTrie::PaTrie() : Root(std::make_unique<PaTrieNode>()) { }
PaTrie::~PaTrie() = default;

PaTrieNode *PaTrie::nodeNaming(const QString &head)
{
    QString path;
    PaTrieNode *node = Root->findNode(head, path);
    // findNode also accepts a node whose path runs past the head: with only "print" stored, "pri"
    // finds it, but the full path differs and nothing is named.
    if (node && (path + node->Key).compare(head, Qt::CaseInsensitive) == 0)
        return node;
    return nullptr;
}

PaTrieNode *PaTrie::addKey(const QString &key, const QVariant &data)
{
    if (key.isEmpty())
        return nullptr;
    const qsizetype dot = key.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return Root->addKey(key, data);
    const QString head = key.left(dot);
    const QString rest = key.mid(dot + 1);
    PaTrieNode *node = nodeNaming(head);
    if (!node) {
        // Stored without data; a later addKey of the bare head fills it in.
        Root->addKey(head, QVariant());
        node = nodeNaming(head);
        if (!node)
            return nullptr;
    }
    if (!node->KeyMembers)
        node->KeyMembers = std::make_unique<PaTrie>();
    return node->KeyMembers->addKey(rest, data);
}

QStringList PaTrie::wordsForPrefix(const QString &prefix, QString &longestCommonPrefix)
{
    QStringList result;
    const qsizetype dot = prefix.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        PaTrieNode *node = nodeNaming(prefix.left(dot));
        if (!node || !node->KeyMembers)
            return result;
        return node->KeyMembers->wordsForPrefix(prefix.mid(dot + 1), longestCommonPrefix);
    }
    QString path;
    PaTrieNode *node = Root->findNode(prefix, path);
    if (!node)
        return result;
    longestCommonPrefix = path + node->Key;
    node->subnodePaths(path, result);
    return result;
}
