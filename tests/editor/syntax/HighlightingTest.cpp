/*
 * Colours single lines and compares the runs a RecordingSink collects with the expected ones. A
 * Shape lists offset, length and type of each run, where type 0 is text, 1 a blank, 2 a tab, 3 a
 * line end and 4 a placeholder. The context a definition's highlight call returns is the one left
 * open at the line's end, null for none, and goes into the call for the next line. Contexts called
 * directly return a bool for the same purpose and move the caller's RegexScanner to where its
 * search goes on. Some tests load the sample definition, the others build contexts by hand to
 * reach one rule.
 */
#include "ContextByName.h"
#include "RecordingSink.h"

#include "editor/syntax/HighlightContext.h"
#include "editor/syntax/HighlightDefinition.h"

#include <gtest/gtest.h>

using Shape = QList<std::tuple<int, int, int>>;

namespace {

// Comment (/* */ across lines, holding the keyword NOTE), Keyword (Scope,
// Device), Number, String, and a $$label$$ placeholder.
const char *kExample = R"(<?xml version="1.0"?>
<highlightDefinition version="1.2">
  <name>Example</name>
  <blockStartMarker indent="1">^\s*\{\s*$</blockStartMarker>
  <blockEndMarker>^\s*\}\s*$</blockEndMarker>
  <placeholders highlightColor="888888" bold="true">[$][$](\w+)[$][$]</placeholders>
  <contexts defaultColor="111111" caseSensitive="no">
    <highlightContext name="Comment" highlightColor="00AA00" italic="true">
      <startRegEx>/[*]</startRegEx>
      <endRegEx>[*]/</endRegEx>
      <highlightContext name="Remark" highlightColor="C00000" bold="true">
        <keywords><string>NOTE</string></keywords>
      </highlightContext>
    </highlightContext>
    <highlightContext name="Keyword" highlightColor="A000A0" bold="true">
      <keywords><string>Scope</string><string>Device</string></keywords>
    </highlightContext>
    <highlightContext name="Number" highlightColor="0000FF">
      <regExes><string>0x[0-9A-Fa-f]+</string><string>\b\d+\b</string></regExes>
    </highlightContext>
    <highlightContext name="String" highlightColor="FF0000" backgroundColor="EEEEEE">
      <entryRegEx>"[^"]*"</entryRegEx>
    </highlightContext>
  </contexts>
</highlightDefinition>
)";

// Each call loads a new definition, so a test may change its contexts without touching another
// test. A failed load is recorded by EXPECT_TRUE, and the definition is still returned.
std::shared_ptr<HighlightDefinition> example()
{
    auto def = std::make_shared<HighlightDefinition>();
    EXPECT_TRUE(def->loadFromXml(QString::fromUtf8(kExample)));
    return def;
}

} // namespace

TEST(LineHighlighting, BareDefinitionSplitsWordsAndBlanks)
{
    // An empty line gives no run at all, not a run of length 0, and leaves no context open.
    HighlightDefinition def;
    RecordingSink empty;
    EXPECT_EQ(def.highlight("", empty, nullptr), nullptr);
    EXPECT_TRUE(empty.runs.isEmpty());

    RecordingSink sink;
    EXPECT_EQ(def.highlight("ab c", sink, nullptr), nullptr);
    EXPECT_EQ(sink.shape(), (Shape {{0, 2, 0}, {2, 1, 1}, {3, 1, 0}}));
    EXPECT_FALSE(sink.runs[0].bold);
}

TEST(LineHighlighting, RunsCoverTheLineInContextStyles)
{
    auto def = example();
    RecordingSink sink;
    // 0         1         2
    // 012345678901234567890123456789
    // Scope (x) 0x1F "s t"\r
    EXPECT_EQ(def->highlight("Scope (x) 0x1F \"s t\"\r", sink, nullptr), nullptr);
    // The string at 15 to 19 comes out as three runs, because a context's span is split at its
    // blanks: "s at 15, the blank at 17 and t" at 18. That blank has type 0, while the blanks
    // outside a context have type 1.
    EXPECT_EQ(sink.shape(), (Shape {{0, 5, 0}, {5, 1, 1}, {6, 3, 0}, {9, 1, 1}, {10, 4, 0}, {14, 1, 1}, {15, 2, 0},
                                {17, 1, 0}, {18, 2, 0}, {20, 1, 3}}));
    EXPECT_EQ(sink.runs[0].color, 0xA000A0u);
    EXPECT_TRUE(sink.runs[0].bold);
    EXPECT_EQ(sink.runs[2].color, 0x111111u); // unclaimed text in the default colour
    EXPECT_EQ(sink.runs[4].color, 0x0000FFu);
    EXPECT_EQ(sink.runs[6].background, 0xEEEEEEu);
    // A blank inside a file context: its whitespace subcontext holds the
    // placeholder context, so it splits (a word run) in the context's background.
    EXPECT_EQ(sink.runs[7].background, 0xEEEEEEu);
    EXPECT_FALSE(sink.runs[7].bold);
}

TEST(LineHighlighting, BlockCommentSpansLines)
{
    auto def = example();
    // The very object held by the definition, so that the returned context can be compared by
    // pointer.
    auto comment = named(*def, "Comment");

    RecordingSink first;
    // "a /* b NOTE\r": the comment stays open, NOTE in the nested context.
    EXPECT_EQ(def->highlight("a /* b NOTE\r", first, nullptr), comment);
    // While the comment is open, blanks and the CR come out as type 0, as the placeholder context
    // sits below its whitespace context. NOTE gets a run of its own at 7 from the nested context.
    EXPECT_EQ(first.shape(),
        (Shape {{0, 1, 0}, {1, 1, 1}, {2, 2, 0}, {4, 1, 0}, {5, 1, 0}, {6, 1, 0}, {7, 4, 0}, {11, 1, 0}}));
    EXPECT_EQ(first.runs[2].color, 0x00AA00u);
    EXPECT_TRUE(first.runs[2].italic);
    EXPECT_EQ(first.runs[6].color, 0xC00000u);

    RecordingSink middle;
    // Passing the comment in makes the line start inside it. The line has no end mark, so the same
    // context comes back for the next line.
    EXPECT_EQ(def->highlight("Scope 12\r", middle, comment), comment);
    for (const auto &r : middle.runs)
        EXPECT_NE(r.color, 0xA000A0u); // keywords inside the comment are not keywords

    RecordingSink last;
    EXPECT_EQ(def->highlight("x */ Device\r", last, comment), nullptr);
    // The type of the two blanks shows where the comment ends: the one at 1 is still inside and
    // has type 0, the one at 4 follows the end mark and has type 1. Device is a keyword again.
    EXPECT_EQ(last.shape(), (Shape {{0, 1, 0}, {1, 1, 0}, {2, 2, 0}, {4, 1, 1}, {5, 6, 0}, {11, 1, 3}}));
    EXPECT_EQ(last.runs[4].color, 0xA000A0u);
}

TEST(LineHighlighting, StartEndContextCalledDirectly)
{
    // a, blank, /*, blank, b, blank, */, blank, c, CR with the start match at 2.
    auto ctx = std::make_shared<HighlightContext>(false, true);
    ctx->setStartRegEx("/[*]");
    ctx->setEndRegEx("[*]/");
    const QString text = "a /* b */ c\r";
    RegexScanner searcher;
    searcher.setPattern("/[*]");
    ASSERT_TRUE(searcher.search(text));
    RecordingSink sink;
    // False means the end was found on this line. The runs stop at 9, just behind the end mark at
    // 7 and 8, and the scanner is left there with its own pattern, so the caller can go on with "
    // c" and the CR. With no placeholder context below it, the blanks here keep type 1.
    EXPECT_FALSE(ctx->highlight(text, u"/*", 2, 2, searcher, sink));
    EXPECT_EQ(sink.shape(), (Shape {{2, 2, 0}, {4, 1, 1}, {5, 1, 0}, {6, 1, 1}, {7, 2, 0}}));
    EXPECT_EQ(searcher.startPosition(), 9);
    EXPECT_EQ(searcher.pattern(), "/[*]");

    RecordingSink cont;
    // An empty match at 0 stands for a line that begins inside the context. Without an end mark
    // the result is true and the scanner moves to 6, the length of the text.
    EXPECT_TRUE(ctx->highlight("no end", u"", 0, 0, searcher, cont));
    EXPECT_EQ(searcher.startPosition(), 6);
    EXPECT_EQ(cont.shape(), (Shape {{0, 2, 0}, {2, 1, 1}, {3, 3, 0}}));
}

TEST(LineHighlighting, ContextWithoutSubcontextsClassifiesItsSpan)
{
    const struct {
        QString span;
        int type, length;
    } cases[] = {{" ", 1, 1}, {"\t", 2, 1}, {"\r\n", 3, 2}, {"\n", 3, 1}, {"ab", 0, 2}};
    // The whole text is handed over as the span. CR and LF together make one run of length 2, and
    // bold reaches text only, not blanks, tabs or line ends.
    for (const auto &c : cases) {
        HighlightContext ctx(false, false);
        ctx.setBold(true);
        RegexScanner searcher;
        RecordingSink sink;
        EXPECT_FALSE(ctx.highlight(c.span, c.span, 0, 0, searcher, sink));
        ASSERT_EQ(sink.runs.size(), 1);
        EXPECT_EQ(sink.runs[0].type, c.type);
        EXPECT_EQ(sink.runs[0].length, c.length);
        EXPECT_EQ(sink.runs[0].bold, c.type == 0);
    }
    HighlightContext ctx(false, false);
    RegexScanner searcher;
    RecordingSink sink;
    EXPECT_FALSE(ctx.highlight("", u"", 0, 0, searcher, sink));
    EXPECT_TRUE(sink.runs.isEmpty());
}

TEST(LineHighlighting, PlaceholderMarksGoToBothLists)
{
    auto def = example();
    RecordingSink sink;
    // "x $$name$$ y": one placeholder over the match, its label at "name".
    def->highlight("x $$name$$ y", sink, nullptr);
    ASSERT_EQ(sink.placeholders.size(), 1);
    const RecordedRun &p = sink.placeholders[0];
    // The match covers 2 to 9, marks included, and the label is what the pattern's group caught, 4
    // to 7. The same stretch is also in the runs as type 4, so the runs still cover all 12
    // characters.
    EXPECT_EQ(std::make_tuple(p.offset, p.length, p.labelOffset, p.labelLength), std::make_tuple(2, 8, 4, 4));
    EXPECT_EQ(p.color, 0x888888u);
    EXPECT_TRUE(p.bold);
    EXPECT_EQ(sink.shape(), (Shape {{0, 1, 0}, {1, 1, 1}, {2, 8, 4}, {10, 1, 1}, {11, 1, 0}}));

    // Inside a comment the placeholder is found by the comment's own split.
    RecordingSink inComment;
    def->highlight("/* $$id$$ */", inComment, nullptr);
    ASSERT_EQ(inComment.placeholders.size(), 1);
    EXPECT_EQ(inComment.placeholders[0].labelOffset, 5);
    EXPECT_EQ(inComment.runs.last().color, 0x00AA00u);
}

TEST(LineHighlighting, OffsetsCountCharactersNotUnits)
{
    auto def = example();
    // U+1F600 is two UTF-16 units but one character of the buffer.
    const QString text = QString::fromUtf8("é\xF0\x9F\x98\x80 Scope");
    RecordingSink sink;
    def->highlight(text, sink, nullptr);
    // The first word takes three UTF-16 units but counts as two characters, which puts the blank
    // at 2 and Scope at 3; counted in units they would be at 3 and 4.
    EXPECT_EQ(sink.shape(), (Shape {{0, 2, 0}, {2, 1, 1}, {3, 5, 0}}));
    EXPECT_EQ(sink.runs[2].color, 0xA000A0u);
}

TEST(LineHighlighting, EmptyMatchingPatternsCannotHang)
{
    HighlightDefinition def;
    auto c = std::make_shared<HighlightContext>(false, true);
    c->setName("Anything");
    // This pattern matches empty text at the a, so the colouring has to move on without help from
    // the match length. Checking each offset against the sum so far catches gaps and overlaps, and
    // the total must be the 7 characters of the line.
    c->addRegEx("x*");
    def.addContext(c);
    RecordingSink sink;
    def.highlight("ab xx c", sink, nullptr);
    int covered = 0;
    for (const auto &r : sink.runs) {
        EXPECT_EQ(r.offset, covered);
        covered += r.length;
    }
    EXPECT_EQ(covered, 7);
}

TEST(LineHighlighting, MiscountedGroupEndsTheLineInDefaultRun)
{
    // A named group is not counted, so the next context's number is one too small.
    HighlightDefinition def;
    auto named = std::make_shared<HighlightContext>(false, true);
    named->setEntryRegEx("(?<n>q)");
    def.addContext(named);
    auto word = std::make_shared<HighlightContext>(false, true);
    word->addKeyword("stop");
    def.addContext(word);
    RecordingSink sink;
    EXPECT_EQ(def.highlight("a stop b", sink, nullptr), nullptr);
    // The whitespace pattern uses groups 1 and 2 and the first context wraps as 3. Its named group
    // is 4 for the engine but is not counted, so the keyword context is noted as 4 while its match
    // arrives in group 5. The match at 2 thus fits no context, and "stop b" becomes one run of 6.
    EXPECT_EQ(sink.shape(), (Shape {{0, 1, 0}, {1, 1, 1}, {2, 6, 0}}));
    EXPECT_EQ(sink.runs.last().color, 0u);
}

TEST(LineHighlighting, InvalidPatternRaisesAtFirstSearch)
{
    HighlightDefinition def;
    auto broken = std::make_shared<HighlightContext>(false, true);
    broken->addKeyword("If(");
    def.addContext(broken); // not checked here
    RecordingSink sink;
    // Keywords enter the pattern unescaped, so this one opens a group that nothing closes. The
    // error surfaces only when a line is searched, and callers of highlight must expect it there.
    EXPECT_THROW(def.highlight("If", sink, nullptr), RegexError);
}

TEST(LineHighlighting, BlockMarkers)
{
    auto def = example();
    EXPECT_TRUE(def->SupportsCodeBlocks());
    // The result is the marker's indent, not a plain yes or no. The sample marker wants the brace
    // alone on its line, so "{ }" gives 0.
    EXPECT_EQ(def->isBlockStart("    {"), 1);
    EXPECT_EQ(def->isBlockStart("{ }"), 0);
    EXPECT_TRUE(def->isBlockEnd("  }\r\n"));
    EXPECT_FALSE(def->isBlockEnd("x }"));

    HighlightDefinition zero;
    ASSERT_TRUE(
        zero.loadFromXml(R"(<highlightDefinition><blockStartMarker>\{</blockStartMarker></highlightDefinition>)"));
    EXPECT_EQ(zero.isBlockStart("{"), 0); // no indent: never a block start
    EXPECT_FALSE(zero.SupportsCodeBlocks());
}

TEST(LineHighlighting, PlaceholderHandedDownOnceToEveryNestedContext)
{
    auto def = example();
    auto placeholder = def->PlaceholderContextDef();
    ASSERT_TRUE(placeholder);
    auto comment = named(*def, "Comment");
    // A context's list begins with its whitespace context, then come its own subcontexts, and the
    // placeholder is last. That is why Remark is found at index 1.
    EXPECT_EQ(comment->subContextList().last(), placeholder);
    auto remark = comment->subContextList()[1];
    EXPECT_EQ(remark->Name(), "Remark");
    EXPECT_EQ(remark->subContextList().last(), placeholder);
    EXPECT_EQ(remark->subContextList().first()->subContextList().last(), placeholder); // its whitespace too

    auto other = std::make_shared<HighlightContext>(false, false);
    const int before = int(comment->subContextList().size());
    // A second placeholder context is not added, so the list keeps its size.
    comment->setPlaceholderContextDef(other);
    EXPECT_EQ(comment->subContextList().size(), before);

    // Four contexts from the file and the placeholder make 5; the nested Remark is not among them.
    // Its keyword is still listed, and the keywords come sorted, not in file order.
    EXPECT_EQ(def->Contexts().size(), 5); // the placeholder included, whitespace not
    EXPECT_EQ(def->Keywords(), (QStringList {"Device", "NOTE", "Scope"}));

    HighlightContext ctx(false, true);
    ctx.setBackgroundColor(0x123456);
    EXPECT_TRUE(ctx.HasBackgroundColor());
    // The background is passed on to the whitespace subcontext, so blanks are painted like the
    // text around them. A value of 0 counts as no background.
    EXPECT_EQ(ctx.subContextList().first()->BackgroundColor(), 0x123456u);
    ctx.setBackgroundColor(0);
    EXPECT_FALSE(ctx.HasBackgroundColor());
}

TEST(LineHighlighting, WhitespaceShortcutMatchesTheSearchingSplit)
{
    // The same context twice: alone with its whitespace subcontext (split
    // without searching), and with one more subcontext that never matches
    // (split by the regular-expression search). Their runs must agree.
    auto plain = std::make_shared<HighlightContext>(false, true);
    auto searched = std::make_shared<HighlightContext>(false, true);
    for (const auto &c : {plain, searched}) {
        c->setStartRegEx("<");
        c->setEndRegEx(">");
        c->setHighlightColor(0x123456);
        c->setItalic(true);
    }
    auto never = std::make_shared<HighlightContext>(false, false);
    never->setEntryRegEx("(?!)");
    searched->addSubContext(never);

    const QString alphabet = QString::fromUtf8("ab é\t\r\n\xF0\x9F\x98\x80<>x");
    // A fixed seed gives the same 300 lines on each run, so a failure can be repeated. The numbers
    // are taken from the upper bits because the low bits of such a generator repeat after short
    // periods.
    quint32 seed = 7;
    for (int round = 0; round < 300; ++round) {
        QString line;
        seed = seed * 1103515245 + 12345;
        const int length = int(seed >> 16) % 24;
        for (int i = 0; i < length; ++i) {
            seed = seed * 1103515245 + 12345;
            const qsizetype pick = (seed >> 16) % 12;
            // Index 7 and 8 of the alphabet are the two halves of one surrogate pair and must stay
            // together: pick 7 takes both, and higher picks move up by one, so pick 8 reads index
            // 9, the "<".
            line += pick == 7 ? alphabet.mid(7, 2) : alphabet.mid(pick < 7 ? pick : pick + 1, 1);
        }
        RecordingSink a, b;
        RegexScanner sa, sb;
        sa.setPattern("<");
        sb.setPattern("<");
        // Both calls begin inside the context, with a scanner each because the call moves it. Runs
        // alone would not be enough: the open state and the position where the caller goes on must
        // agree as well.
        const bool openA = plain->highlight(line, u"", 0, 0, sa, a);
        const bool openB = searched->highlight(line, u"", 0, 0, sb, b);
        EXPECT_EQ(openA, openB) << line.toStdString();
        EXPECT_EQ(a.shape(), b.shape()) << line.toStdString();
        EXPECT_EQ(sa.startPosition(), sb.startPosition()) << line.toStdString();
    }
}
