#pragma once

#include "PaTrieNode.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

// A trie of words for completion. A dotted word ("someKey.subKey1") stores
// its head as a word and the rest in the member trie at the head's node, so
// "someKey." completes to the members of someKey only. Only ever grows.
class PaTrie
{
public:
    PaTrie();
    ~PaTrie();

    // The node that now holds `data` for `key`; null for an empty key (or an
    // empty member after a final ".").
    PaTrieNode *addKey(const QString &key, const QVariant &data = {});
    // The stored words that begin with `prefix` (member names after a "."),
    // never null. `longestCommonPrefix` is set to the path of the node that
    // covers the prefix, and left alone when none does.
    QStringList wordsForPrefix(const QString &prefix, QString &longestCommonPrefix);

    PaTrieNode &root() { return *Root; }

private:
    PaTrieNode *nodeNaming(const QString &head);

    std::unique_ptr<PaTrieNode> Root;
};
