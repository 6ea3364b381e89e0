// Definitions a user may hand-edit: patterns matching empty text, markers the
// engine rejects, malformed XML and random patterns. Colouring a line always
// ends, covers the line without gaps or overlaps, and nothing throws.
#include "RecordingSink.h"

#include "editor/syntax/HighlightDefinition.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

namespace {

QString definitionXml(const QString &contexts, const QString &markers = {})
{
    return QStringLiteral("<highlightDefinition><name>t</name>%1<contexts defaultColor=\"111111\">%2</contexts>"
                          "</highlightDefinition>")
        .arg(markers, contexts);
}

QString startEndContext(const QString &start, const QString &end)
{
    return QStringLiteral("<highlightContext name=\"c\" highlightColor=\"00AA00\"><startRegEx>%1</startRegEx>"
                          "<endRegEx>%2</endRegEx></highlightContext>")
        .arg(start.toHtmlEscaped(), end.toHtmlEscaped());
}

// The runs of a coloured line lie end to end from 0 and cover it (the
// surrogate-free texts used here have one character per UTF-16 unit).
void expectRunsCover(const RecordingSink &sink, const QString &text)
{
    int at = 0;
    for (const RecordedRun &r : sink.runs) {
        ASSERT_EQ(r.offset, at) << text.toStdString();
        ASSERT_GE(r.length, 0) << text.toStdString();
        at += r.length;
    }
    EXPECT_EQ(at, text.size()) << text.toStdString();
}

// Colours `lines` in order as the highlighter does, each with the context the previous one left open.
void colourLines(HighlightDefinition &def, const QStringList &lines)
{
    HighlightDefinition::ContextPtr open;
    for (const QString &line : lines) {
        RecordingSink sink;
        const QString text = line + QLatin1Char('\r');
        try {
            open = def.highlight(text, sink, open);
        } catch (const RegexError &) {
            open = nullptr; // a rejected pattern is reported, the line shows plain
            continue;
        }
        expectRunsCover(sink, text);
    }
}

const QStringList kLines = {"", "abc", "x", "xx/ y", "/* a */ b", "  \t", "zz"};

} // namespace

// A start pattern that matches empty text used to find the same empty match
// at the line's end for ever.
TEST(DefinitionRobustness, StartPatternsMatchingEmptyTextEndEveryLine)
{
    const QList<std::pair<QString, QString>> cases = {
        {"x*", "y"},
        {"/?", "z"},
        {"x*", "x*"},
        {"(a)?", "$"},
        {"\\b", "q"},
        {"(?=a)", "c"},
        {"$", "nope"},
        {"^", "^"},
        {"x*|/", "(?=z)"},
    };
    for (const auto &[start, end] : cases) {
        SCOPED_TRACE(start.toStdString() + " .. " + end.toStdString());
        HighlightDefinition def;
        ASSERT_TRUE(def.loadFromXml(definitionXml(startEndContext(start, end))));
        colourLines(def, kLines);
    }
}

// The same inside a nested context, whose own loop colours the outer span.
TEST(DefinitionRobustness, NestedContextsMatchingEmptyTextEnd)
{
    const QString nested
        = QStringLiteral("<highlightContext name=\"o\" highlightColor=\"0000FF\"><startRegEx>/</startRegEx>"
                         "<endRegEx>;</endRegEx>%1</highlightContext>")
              .arg(startEndContext("x*", "y"));
    HighlightDefinition def;
    ASSERT_TRUE(def.loadFromXml(definitionXml(nested)));
    colourLines(def, {"a / b x ; c", "/ x", "y ; /"});
}

TEST(DefinitionRobustness, BlockMarkersTheEngineRejectsMarkNoLine)
{
    HighlightDefinition def;
    ASSERT_TRUE(def.loadFromXml(definitionXml(
        {}, "<blockStartMarker indent=\"1\">\\{(</blockStartMarker><blockEndMarker>[}</blockEndMarker>")));
    for (const char *line : {"Scope (X) {", "}", ""}) {
        EXPECT_EQ(def.isBlockStart(line), 0);
        EXPECT_FALSE(def.isBlockEnd(line));
    }
}

// Bounded fuzzing: random patterns made of regex pieces and random damage to a
// valid definition file. ORVANE_FUZZ_ROUNDS and ORVANE_FUZZ_SEED run it longer.
TEST(DefinitionRobustness, RandomPatternsAndMalformedDefinitionsNeverHangOrCrash)
{
    const QByteArray roundsEnv = qgetenv("ORVANE_FUZZ_ROUNDS");
    const int rounds = roundsEnv.isEmpty() ? 300 : roundsEnv.toInt();
    const quint32 seed = qEnvironmentVariableIsEmpty("ORVANE_FUZZ_SEED") ? 14u : qgetenv("ORVANE_FUZZ_SEED").toUInt();
    QRandomGenerator rng(seed);
    const QStringList pieces = {"x", "*", "?", "+", "(", ")", "|", "[", "]", "a-z", "\\b", "\\s", "^", "$", ".", "{",
        "}", "/", "\\", "(?=", "(?<=", "(?:", "{2}", "\"", "\\d", "\\w", "<", "&"};
    const auto randomPattern = [&] {
        QString p;
        for (int i = int(rng.bounded(5)); i >= 0; --i)
            p += pieces.at(int(rng.bounded(pieces.size())));
        return p;
    };
    const QStringList lines = {"Scope (\\_SB) { // x*y", "/* a \"b\" */ 0x1F", "", "\t}\t$$n$$ xx", "a(b)c{d}"};

    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("seed " + std::to_string(seed) + " round " + std::to_string(round));
        QString contexts;
        for (int i = int(rng.bounded(3)); i >= 0; --i) {
            switch (rng.bounded(4)) {
            case 0:
                contexts += startEndContext(randomPattern(), randomPattern());
                break;
            case 1:
                contexts += "<highlightContext name=\"e\" highlightColor=\"FF0000\"><entryRegEx>"
                            + randomPattern().toHtmlEscaped() + "</entryRegEx></highlightContext>";
                break;
            case 2:
                contexts += "<highlightContext name=\"r\"><regExes><string>" + randomPattern().toHtmlEscaped()
                            + "</string></regExes>" + startEndContext(randomPattern(), randomPattern())
                            + "</highlightContext>";
                break;
            default:
                contexts += "<highlightContext name=\"k\"><keywords><string>" + randomPattern().toHtmlEscaped()
                            + "</string></keywords></highlightContext>";
                break;
            }
        }
        const QString markers = "<blockStartMarker indent=\"1\">" + randomPattern().toHtmlEscaped()
                                + "</blockStartMarker><blockEndMarker>" + randomPattern().toHtmlEscaped()
                                + "</blockEndMarker><placeholders>" + randomPattern().toHtmlEscaped()
                                + "</placeholders>";
        QString xml = definitionXml(contexts, markers);
        // Every third round damages the file: a cut, a dropped or a doubled character.
        if (round % 3 == 2) {
            const int at = int(rng.bounded(xml.size()));
            switch (rng.bounded(3)) {
            case 0:
                xml.truncate(at);
                break;
            case 1:
                xml.remove(at, 1);
                break;
            default:
                xml.insert(at, xml.at(at));
                break;
            }
        }
        HighlightDefinition def;
        bool loaded = false;
        try {
            loaded = def.loadFromXml(xml);
        } catch (const RegexError &) {
            loaded = false;
        }
        if (!loaded)
            continue;
        colourLines(def, lines);
        for (const QString &line : lines) {
            EXPECT_NO_THROW(def.isBlockStart(line));
            EXPECT_NO_THROW(def.isBlockEnd(line));
        }
    }
}

// A definition names the first pattern the engine rejects, wherever the file
// puts it; one whose patterns all compile names none.
TEST(DefinitionRobustness, TheFirstRejectedPatternIsNamed)
{
    const QString keywords = QStringLiteral("<highlightContext name=\"k\"><keywords><string>Name</string>"
                                            "<string>%1</string></keywords></highlightContext>");
    struct Case {
        const char *name;
        QString xml;
        QString rejected; // null: none
    };
    const QList<Case> cases = {
        {"all patterns compile",
            definitionXml(startEndContext("/\\*", "\\*/"), "<blockEndMarker>^\\}</blockEndMarker>"), QString()},
        {"a start pattern", definitionXml(startEndContext("(/\\*", "\\*/")), "(/\\*"},
        {"an end pattern after a good context", definitionXml(startEndContext("a", "b") + startEndContext("/\\*", "[")),
            "["},
        {"a keyword, inside the pattern the keywords make", definitionXml(keywords.arg("Bad)")), "\\b(Name|Bad))\\b"},
        {"a block marker", definitionXml(QString(), "<blockStartMarker indent=\"1\">\\{(</blockStartMarker>"), "\\{("},
        {"a symbol kind",
            QStringLiteral("<highlightDefinition><name>t</name><symbols><symbol type=\"Device\">"
                           "<entryRegEx>Device *\\((</entryRegEx></symbol></symbols></highlightDefinition>"),
            "Device *\\(("},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HighlightDefinition def;
        ASSERT_TRUE(def.loadFromXml(c.xml));
        const HighlightDefinition::RejectedPattern rejected = def.rejectedPattern();
        EXPECT_EQ(rejected.pattern, c.rejected);
        EXPECT_EQ(rejected.reason.isEmpty(), c.rejected.isNull());
    }
}
