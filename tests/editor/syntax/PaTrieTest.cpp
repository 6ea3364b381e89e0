/*
 * Builds small tries key by key and checks the word list and longest common prefix that a lookup
 * gives for typed text. Lookups go through expectAnswer, which compares both results and names the
 * prefix on failure. The cases run from an empty trie through node splits and letter case to
 * dotted keys, whose members are looked up behind their owner. Keys are added in a deliberate
 * order, since that decides which nodes split and whose spelling survives.
 */
#include "editor/syntax/PaTrie.h"
#include "editor/syntax/LongestCommonPrefix.h"

#include <gtest/gtest.h>

namespace {

struct Answer {
    QStringList words;
    QString lcp;
};

// The lookup writes the common prefix through its second argument, so a.lcp starts as a marker. If
// "<unset>" comes back, the lookup left it alone, which differs from writing an empty string.
Answer query(PaTrie &trie, const QString &prefix, const QString &lcpBefore = "<unset>")
{
    Answer a {{}, lcpBefore};
    a.words = trie.wordsForPrefix(prefix, a.lcp);
    return a;
}

void expectAnswer(PaTrie &trie, const QString &prefix, const QStringList &words, const QString &lcp)
{
    const Answer a = query(trie, prefix);
    EXPECT_EQ(a.words, words) << prefix.toStdString();
    EXPECT_EQ(a.lcp, lcp) << prefix.toStdString();
}

} // namespace

TEST(PaTrie, LongestCommonPrefixIndexIgnoresCase)
{
    EXPECT_EQ(longestCommonPrefixIndex("someKey", "SOMEother"), 4);
    EXPECT_EQ(longestCommonPrefixIndex("", "a"), 0);
    EXPECT_EQ(longestCommonPrefixIndex("b", "a"), 0);
}

TEST(PaTrie, EmptyTrieAndEmptyKey)
{
    PaTrie trie;
    EXPECT_EQ(trie.addKey(""), nullptr);
    expectAnswer(trie, "a", {}, "<unset>");
    expectAnswer(trie, "", {}, "");
}

TEST(PaTrie, PrefixesAndLongestCommonPrefix)
{
    PaTrie trie;
    trie.addKey("someKey");
    trie.addKey("someOtherKey");
    // Fatal on failure, because the next line indexes the first child.
    ASSERT_EQ(trie.root().SubNodes.size(), 1u);
    const PaTrieNode &some = *trie.root().SubNodes[0];
    EXPECT_EQ(some.Key, "some");
    EXPECT_TRUE(some.isBranchPoint());

    expectAnswer(trie, "some", {"someKey", "someOtherKey"}, "some");
    expectAnswer(trie, "someK", {"someKey"}, "someKey");
    expectAnswer(trie, "someKeyz", {}, "<unset>");
    expectAnswer(trie, "", {"someKey", "someOtherKey"}, "");
}

TEST(PaTrie, ProperPrefixWordsAndLetterCase)
{
    // Both orders must agree: "act" either splits the longer word's node or is extended by it.
    for (const QStringList &order : {QStringList {"action", "act"}, QStringList {"act", "action"}}) {
        PaTrie trie;
        for (const QString &w : order)
            trie.addKey(w);
        expectAnswer(trie, "ac", {"act", "action"}, "act");
    }

    PaTrie trie;
    trie.addKey("act", 1);
    // Keys match regardless of case, so this replaces the data of "act" and keeps the first
    // spelling.
    PaTrieNode *again = trie.addKey("ACT", 2);
    EXPECT_EQ(again->Data.toInt(), 2);
    expectAnswer(trie, "AC", {"act"}, "act");

    PaTrie mixed;
    mixed.addKey("someOtherKey");
    mixed.addKey("someone");
    // The shared node keeps "someO" from the first key, so "someone" is listed as "someOne".
    expectAnswer(mixed, "someo", {"someOne", "someOtherKey"}, "someO");

    PaTrie twice; // a word stored as an empty child, added again, is listed once
    twice.addKey("action");
    twice.addKey("act");
    twice.addKey("act");
    expectAnswer(twice, "a", {"act", "action"}, "act");
}

TEST(PaTrie, DottedMemberTries)
{
    PaTrie trie;
    for (const char *k : {"someKey", "someOtherKey", "someKey.subKey1", "someKey.subKey2", "someKey.subKey1.final",
             "someKey.subKey1.key", "someKey.subKey1.key.1", "someKey.subKey1.key.1.2.3.4.5.6"})
        trie.addKey(k);
    expectAnswer(trie, "someKey.", {"subKey1", "subKey2"}, "");
    expectAnswer(trie, "someKey.s", {"subKey1", "subKey2"}, "subKey");
    expectAnswer(trie, "someKey.subKey1.", {"final", "key"}, "");
    expectAnswer(trie, "someKey.subKey1.key.1.", {"2"}, "");
    expectAnswer(trie, "someKey.subKey1.key.1.2.3.4.5.", {"6"}, "");
    // The part before a dot must be a whole key; "someK" is only the start of one.
    expectAnswer(trie, "someK.sub", {}, "<unset>");
    expectAnswer(trie, "someKey", {"someKey"}, "someKey");

    PaTrie implicit;
    implicit.addKey("someKey.subKey1");
    // The owner of a dotted key becomes a word without being added itself.
    expectAnswer(implicit, "some", {"someKey"}, "someKey");
    expectAnswer(implicit, "someKey.", {"subKey1"}, "");

    PaTrie branch;
    branch.addKey("someKey");
    branch.addKey("someOtherKey");
    branch.addKey("some.final");
    // Unlike that owner, the branch point "some" stays unlisted even though it now has members.
    expectAnswer(branch, "some", {"someKey", "someOtherKey"}, "some");
    expectAnswer(branch, "some.", {"final"}, "");
    branch.addKey("social"); // splits "some" into "so" + "me": the members move along
    expectAnswer(branch, "some.", {"final"}, "");
    expectAnswer(branch, "so", {"social", "someKey", "someOtherKey"}, "so");

    PaTrie rooted;
    rooted.addKey(".top");
    rooted.addKey("word");
    expectAnswer(rooted, ".", {"top"}, "");
    // Members under the empty name appear only after the dot, not among the root's words.
    expectAnswer(rooted, "", {"word"}, "");
}
