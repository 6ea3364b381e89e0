/*
 * Checks how highlight definitions are read from XML and written back: which inputs load, how
 * attributes and elements become values, and whether written text loads again without change. Each
 * test feeds short XML strings, wrapped in a root element, to new definitions and reads the
 * outcome through their accessors. The writer tests compare whole texts from toXml, first in
 * memory and then through a temporary file.
 */
#include "editor/syntax/HighlightDefinition.h"
#include "editor/syntax/XmlNode.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// rootAttrs follows the element name directly, so it must be empty or start with a blank, as in "
// version=\"2\"".
QString doc(const QString &rootAttrs, const QString &body)
{
    return "<highlightDefinition" + rootAttrs + ">" + body + "</highlightDefinition>";
}

} // namespace

TEST(SyntaxXmlReader, AcceptsAndRejectsFiles)
{
    // The version cases fix the limit: 1.2 loads and 1.21 does not, while a missing version or one
    // that is no number, such as "new", is let through. Unknown elements are skipped, but an
    // element that is known and empty, such as a name or a keyword, rejects the whole input.
    const struct {
        const char *what;
        QString xml;
        bool accepted;
    } cases[] = {
        {"root in capitals", "<HIGHLIGHTDEFINITION/>", true},
        {"xml declaration", "<?xml version=\"1.0\"?>" + doc("", ""), true},
        {"comment before root", "<!-- c -->" + doc("", ""), false},
        {"processing instruction before root", "<?style x?>" + doc("", ""), false},
        {"other root", "<definition/>", false},
        {"version 1.2", doc(" version=\"1.2\"", ""), true},
        {"no version", doc("", ""), true},
        {"version 1.21", doc(" version=\"1.21\"", ""), false},
        {"version 2", doc(" version=\"2\"", ""), false},
        {"version text", doc(" version=\"new\"", ""), true},
        {"empty name", doc("", "<name/>"), false},
        {"empty startRegEx",
            doc("", "<contexts><highlightContext><startRegEx></startRegEx></highlightContext></contexts>"), false},
        {"empty keyword",
            doc("", "<contexts><highlightContext><keywords><string/></keywords></highlightContext></contexts>"), false},
        {"not well-formed", "<highlightDefinition><name>x</highlightDefinition>", false},
        {"external entity",
            "<!DOCTYPE h [<!ENTITY e SYSTEM "
            "\"file:///etc/passwd\">]><highlightDefinition><name>&e;</name></highlightDefinition>",
            false},
        {"unknown element skipped", doc("", "<other>x</other><name>n</name>"), true},
        {"empty input", "", false},
    };
    for (const auto &c : cases) {
        // A new definition for each case keeps the content of one input from affecting the next.
        HighlightDefinition def;
        EXPECT_EQ(def.loadFromXml(c.xml), c.accepted) << c.what;
    }
}

TEST(SyntaxXmlReader, ReadsAttributesAsTheFileFormatSays)
{
    HighlightDefinition def;
    // The two kinds of switch take different words, both in either letter case: caseSensitive
    // wants "yes", bold and italic want "true". So "YES" and "TRUE" turn their switches on here,
    // while italic="yes" leaves italic off.
    ASSERT_TRUE(def.loadFromXml(doc("", R"(
        <contexts caseSensitive="YES">
          <highlightContext name="A" bold="TRUE" italic="yes" underline="">
            <highlightContext name="Inner"><keywords><!-- skipped --><string>k</string><word>w</word></keywords></highlightContext>
          </highlightContext>
          <highlightContext name="B" highlightColor="#00FF00" backgroundColor="FF">
            <regExes><string>r</string></regExes>
          </highlightContext>
        </contexts>)")));
    EXPECT_TRUE(def.Name().isEmpty());
    EXPECT_TRUE(def.CaseSensitive());
    EXPECT_EQ(def.DefaultColor(), 0u);
    const auto contexts = def.Contexts();
    ASSERT_EQ(contexts.size(), 2);
    const auto &a = contexts[0];
    EXPECT_TRUE(a->Bold());
    EXPECT_FALSE(a->Italic());
    EXPECT_FALSE(a->Underline());
    // A colour that is not given reads as 0, the same as black, which is why a background has a
    // separate flag to say whether it was set.
    EXPECT_EQ(a->HighlightColor(), 0u);
    EXPECT_FALSE(a->HasBackgroundColor());
    const auto inner = a->Contexts();
    ASSERT_EQ(inner.size(), 1);
    // Inner has no caseSensitive attribute; the value comes from the enclosing contexts element.
    EXPECT_TRUE(inner[0]->caseSensitive());
    // The comment adds no keyword, and the word element counts just like a string element, in
    // document order.
    EXPECT_EQ(inner[0]->keywordList(), (QStringList {"k", "w"}));
    EXPECT_EQ(contexts[1]->HighlightColor(), 0x00FF00u); // a leading '#' is read too
    // Short values are plain hexadecimal numbers, so "FF" sets the lowest byte alone and gives
    // 0x0000FF.
    EXPECT_EQ(contexts[1]->BackgroundColor(), 0xFFu);

    // "true" is not the word this attribute looks for, so the definition stays case-insensitive.
    HighlightDefinition notYes;
    ASSERT_TRUE(notYes.loadFromXml(doc("", R"(<contexts caseSensitive="true" defaultColor="888888"/>)")));
    EXPECT_FALSE(notYes.CaseSensitive());
    EXPECT_EQ(notYes.DefaultColor(), 0x888888u);
}

TEST(SyntaxXmlReader, CommentsBetweenContextsAndSymbolsAreSkipped)
{
    HighlightDefinition def;
    ASSERT_TRUE(def.loadFromXml(doc("", R"(
        <symbols><!-- kinds --><symbol type="T"><entryRegEx>t</entryRegEx></symbol></symbols>
        <contexts><!-- contexts --><highlightContext name="A"><entryRegEx>a</entryRegEx></highlightContext></contexts>)")));
    // The counts would be 2 if a comment node were taken for a context or a symbol kind.
    EXPECT_EQ(def.Contexts().size(), 1);
    EXPECT_EQ(def.symbolKinds().size(), 1u);
}

TEST(SyntaxXmlReader, PlaceholdersAfterContextsReachNoEarlierContext)
{
    HighlightDefinition def;
    ASSERT_TRUE(def.loadFromXml(doc("", R"(
        <contexts><highlightContext name="Early"><entryRegEx>e</entryRegEx></highlightContext></contexts>
        <placeholders highlightColor="123">[$](\w+)[$]</placeholders>)")));
    ASSERT_TRUE(def.PlaceholderContextDef());
    EXPECT_EQ(def.PlaceholderContextDef()->HighlightColor(), 0x123u);
    EXPECT_EQ(def.subContextList().last(), def.PlaceholderContextDef());
    // Element order matters: Early was complete before the placeholders were read, so its own list
    // lacks them, although the definition's list ends with them.
    EXPECT_FALSE(def.Contexts()[0]->subContextList().contains(def.PlaceholderContextDef()));
}

TEST(SyntaxXmlWriter, WrittenDefinitionLoadsBackUnchanged)
{
    // Covers what is easily lost in writing: escaped characters in names, patterns and keywords, a
    // symbol kind without a pattern, nested contexts, and colours shorter than six digits.
    const QString source = doc(" version=\"1.2\"", R"(
        <name>Round &amp; trip</name>
        <blockStartMarker indent="2">^\s*\{</blockStartMarker>
        <blockEndMarker>^\s*\}</blockEndMarker>
        <symbols><symbol type="Method"><entryRegEx>(?&lt;=Method \()\w+</entryRegEx></symbol><symbol type="Empty"/></symbols>
        <placeholders highlightColor="888888" backgroundColor="E0E0E0" bold="true">[$][$](\w+)[$][$]</placeholders>
        <contexts defaultColor="1" caseSensitive="yes">
          <highlightContext name="Comment" highlightColor="888888" italic="true">
            <startRegEx>/[*]</startRegEx><endRegEx>[*]/</endRegEx>
            <highlightContext name="Remark" highlightColor="C00000" underline="true">
              <keywords><string>NOTE</string><string>a&lt;b</string></keywords>
            </highlightContext>
          </highlightContext>
          <highlightContext name="Number" highlightColor="C00000" backgroundColor="1">
            <regExes><string>0x[0-9A-F]+</string></regExes>
          </highlightContext>
        </contexts>)");
    HighlightDefinition first;
    ASSERT_TRUE(first.loadFromXml(source));
    const QString written = first.toXml();
    // The source gives its colours without '#'. The writer adds it but does not pad, so C00000
    // becomes #C00000 and 1 becomes #1.
    EXPECT_TRUE(written.contains("highlightColor=\"#C00000\""));
    EXPECT_TRUE(written.contains("defaultColor=\"#1\""));
    EXPECT_TRUE(written.contains("\n\t\t<highlightContext name=\"Comment\""));
    EXPECT_TRUE(written.contains("\n\t</contexts>"));
    // The built-in whitespace context is not part of the file format's content and must not leak
    // into the output.
    EXPECT_FALSE(written.contains("fieldwhitespace"));

    HighlightDefinition second;
    ASSERT_TRUE(second.loadFromXml(written));
    // Equal texts would also result if the writer dropped the same value both times, so the checks
    // after this one compare with values from the source and from the first definition.
    EXPECT_EQ(second.toXml(), written);
    EXPECT_EQ(second.Name(), "Round & trip");
    EXPECT_EQ(second.searchPattern(), first.searchPattern());
    EXPECT_EQ(second.symbolPattern(), first.symbolPattern());
    EXPECT_EQ(second.isBlockStart("  {"), 2);
    EXPECT_EQ(second.PlaceholderContextDef()->BackgroundColor(), 0xE0E0E0u);
    EXPECT_EQ(second.Contexts()[2]->BackgroundColor(), 1u);

    QTemporaryDir dir;
    const QFileInfo file(dir.filePath("def.xml"));
    ASSERT_TRUE(first.saveAsXml(file));
    HighlightDefinition fromFile;
    ASSERT_TRUE(fromFile.loadFromXml(file));
    EXPECT_EQ(fromFile.toXml(), written);
    // A file that does not exist and an empty file name are reported through the return value.
    EXPECT_FALSE(fromFile.loadFromXml(QFileInfo(dir.filePath("missing.xml"))));
    EXPECT_FALSE(first.saveAsXml(QFileInfo()));
}

TEST(SyntaxXmlWriter, EdgeCasesOfWriting)
{
    HighlightDefinition onlyStart;
    ASSERT_TRUE(onlyStart.loadFromXml(doc("", "<blockStartMarker indent=\"1\">x</blockStartMarker>")));
    QTemporaryDir dir;
    // A start marker without an end marker can be loaded, but saving such a definition is refused.
    EXPECT_FALSE(onlyStart.saveAsXml(QFileInfo(dir.filePath("x.xml"))));

    HighlightDefinition bare;
    ASSERT_TRUE(bare.loadFromXml(doc("", "<contexts><highlightContext "
                                         "name=\"fieldWhitespace\"><entryRegEx>z</entryRegEx></"
                                         "highlightContext><highlightContext name=\"Plain\"/></contexts>")));
    const QString written = bare.toXml();
    // The symbols element is written even when there are no kinds, whereas empty keyword and
    // pattern lists are left out.
    EXPECT_TRUE(written.contains("\n\t<symbols>\n\t</symbols>"));
    EXPECT_FALSE(written.contains("keywords"));
    EXPECT_FALSE(written.contains("regExes"));
    // A context from the input that bears the whitespace context's name is dropped on writing, so
    // its pattern z is gone while Plain remains.
    EXPECT_FALSE(written.contains("z</entryRegEx>"));
    EXPECT_TRUE(written.contains("name=\"Plain\""));
}
