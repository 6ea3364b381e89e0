/*
 * Pins down how capturing groups are counted and numbered when the patterns of several contexts
 * are joined into one search pattern. The plain counting rule is checked first, then the numbers
 * that definitions and contexts derive from it for their wrapping groups, then the source a
 * context takes its own pattern from. Contexts are numbered in the order they are added, so a
 * count that is off by one shifts the number of the contexts added after it.
 */
#include "editor/syntax/GroupCounting.h"
#include "editor/syntax/HighlightContext.h"
#include "editor/syntax/HighlightDefinition.h"

#include <gtest/gtest.h>

TEST(GroupCounting, CountsOnlyWhatTheRuleCounts)
{
    const struct {
        const char *pattern;
        int groups;
    } cases[] = {
        {R"(([ ]|\t|\x0A|(?:\x0D\x0A?)))", 1},
        {"((a)b)", 2},
        {"(?:a)(?=b)(?<n>c)", 0}, // "(?" never counts, named groups included
        {"[(]", 0},
        {"[]()]", 0}, // "]" right after "[" belongs to the class
        {"\\\\(a)", 0}, // after a doubled backslash: taken as escaped
        {"\\(a", 0},
        {"[\\]](a)", 0}, // "]" after a backslash closes but keeps escaped on
        {"a(", 1}, // last character counts
        {"\\b(If|Else)\\b", 1},
        {"", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(countCapturingGroups(QString::fromUtf8(c.pattern)), c.groups) << c.pattern;
}

TEST(GroupCounting, NumbersWrappingGroupsOfContextsAndDefinitions)
{
    // The whitespace pattern has one group of its own: the wrapping group is number 1 and that
    // group number 2, so a definition without contexts already counts two.
    HighlightDefinition def;
    EXPECT_EQ(def.subExpressionCount(), 2);
    EXPECT_EQ(def.subExpressionIndex(), QList<int> {1});
    EXPECT_EQ(def.searchPattern(), "(" + HighlightContext::WhitespacePattern + ")");
    EXPECT_FALSE(def.SupportsCodeBlocks());
    EXPECT_TRUE(def.Contexts().isEmpty());
    EXPECT_TRUE(def.Keywords().isEmpty());
    EXPECT_EQ(def.isBlockStart("{"), 0);
    EXPECT_FALSE(def.isBlockEnd("}"));

    auto c = std::make_shared<HighlightContext>(false, false);
    c->setEntryRegEx("(a)(b)(?:c)");
    def.addContext(c);
    // The new wrapping group takes 3, the first free number; (a) and (b) take 4 and 5 and (?:c)
    // takes none, hence a count of 5.
    EXPECT_EQ(def.subExpressionIndex(), (QList<int> {1, 3}));
    EXPECT_EQ(def.subExpressionCount(), 5);
    EXPECT_TRUE(def.searchPattern().endsWith("|((a)(b)(?:c))"));

    const QString before = def.searchPattern();
    def.addContext(nullptr);
    EXPECT_EQ(def.searchPattern(), before);
    EXPECT_EQ(def.subExpressionCount(), 5);

    HighlightContext withWs(false, true);
    EXPECT_EQ(withWs.subExpressionCount(), 2);
    EXPECT_EQ(withWs.contextRegEx(), withWs.searchPattern());
    EXPECT_TRUE(withWs.Contexts().isEmpty());
    withWs.addSubContext(c);
    EXPECT_EQ(withWs.subExpressionIndex(), (QList<int> {1, 3}));
    EXPECT_EQ(withWs.subExpressionCount(), 5);

    HighlightContext bare(false, false);
    EXPECT_TRUE(bare.contextRegEx().isEmpty());
    EXPECT_EQ(bare.subExpressionCount(), 0);
}

TEST(GroupCounting, ContextPatternFromKeywordsRegexesAndStart)
{
    HighlightContext kw(false, true);
    kw.addKeyword("If");
    kw.addKeyword("");
    kw.addKeyword("Else");
    EXPECT_EQ(kw.keywordList().size(), 2);
    EXPECT_EQ(kw.contextRegEx(), "\\b(If|Else)\\b");
    kw.addKeyword("While"); // cached for good
    EXPECT_EQ(kw.contextRegEx(), "\\b(If|Else)\\b");

    HighlightContext re(false, true);
    re.addRegEx("A");
    re.addRegEx("B");
    EXPECT_EQ(re.contextRegEx(), "(A|B)");

    HighlightContext se(false, true);
    se.addKeyword("X");
    // A start pattern outranks keywords, and one made of blanks is kept untrimmed.
    se.setStartRegEx("  ");
    EXPECT_EQ(se.contextRegEx(), "  ");
}
