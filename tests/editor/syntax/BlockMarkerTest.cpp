#include "editor/syntax/BlockMarker.h"
#include "editor/syntax/HighlightDefinition.h"
#include "editor/syntax/PatternStart.h"
#include "editor/syntax/RegexScanner.h"
#include "editor/syntax/StretchMatch.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

const char *const kBracketStart
    = R"re(^(?:[^"{}/]|"[^"]*"|/(?![/*]))*(?:\}(?:[^"{}/]|"[^"]*"|/(?![/*]))*)?\{\s*(?:/[/*].*)?$)re";
const char *const kBracketEnd = R"re(^\s*\}(?:[^"{}/]|"[^"]*"|/(?![/*]))*(?:\{\s*)?(?:/[/*].*)?$)re";

bool regexMatches(const QString &pattern, const QString &text)
{
    return QRegularExpression(pattern).match(text).hasMatch();
}

// A line of `count` "x " pairs and then `tail`: long enough that the
// backtracking search gives up on its stack.
QString manyWords(qsizetype count, const QString &head, const QString &tail)
{
    QString line = head;
    line.reserve(head.size() + 2 * count + tail.size());
    for (qsizetype i = 0; i < count; ++i)
        line += QStringLiteral("x ");
    return line + tail;
}

StretchMatch::State inStretches(const QString &pattern, const QString &text, qsizetype stretch)
{
    auto compiled = RegexScanner::compileDirect(pattern, true, false);
    StretchMatch match(compiled, text, true);
    while (match.advance(stretch) == StretchMatch::Searching) { }
    return match.state();
}

} // namespace

// A marker marks a line exactly when QRegularExpression finds a match in it,
// and the search in stretches gives that answer wherever the line is cut:
// through quotes, comments, a '/' that starts none, "}" ... "{", a word
// boundary, a lookahead or a lookbehind across a cut, '$' before a final line
// end, a match that the text after a cut would have extended, and pairs of
// surrogates. Patterns the stretches do not suit (unanchored, a back
// reference, atomic and possessive forms, a longer lookahead) are still
// answered as QRegularExpression answers.
TEST(BlockMarker, MarksAsQRegularExpressionWhereverTheLineIsCut)
{
    const QString pair = QString::fromUtf8("\xF0\x9F\x98\x80"); // outside the BMP
    const struct {
        const char *pattern;
        bool inStretches;
        QStringList lines;
    } cases[] = {
        {kBracketStart, true,
            {"Device (PCI0) {", "    {\r\n", "If (A) {  // c", "If (A) {  /* c */", "} Else {", "a/b {", "a//b {",
                "a/*b {", "Name (S, \"{\")", "Name (S, \"{\") {", "x \"a{b\" {", "\"open {", "// {", "{}", "{ /",
                "x / y {", "{\n", "{\n\n", ""}},
        {kBracketEnd, true, {"    }", "} Else {", "})", "  } // x", "} /* x", "}\"}\" ", "} / {", "x }", "}}", "}{}"}},
        {R"(^a\b)", true, {"a", "ab", "a b", "a-"}},
        {R"(^(?:ab|a)(?![bc]))", true, {"ab", "abc", "ac", "abd", "a"}},
        {R"(^a(?:bc)?)", true, {"abd", "a", "b"}},
        {R"(^x*$)", true, {"xxx\n", "xxx\n\n", "xx\rx", "xxx\r", "xx y"}},
        {R"(^.*(?<=ab)c$)", true, {"xxabc", "xxbc", "abc", "xab\nc"}},
        {R"(^.{3}\z)", true, {pair + pair + pair, pair + pair, "ab" + pair, pair + "abc"}},
        {R"(^[^"]*"[^"]*"\s*\Z)", true, {"a\"b\"", "a\"b\" \n", "a\"b\"x", "\"\"\r\n"}},
        {R"(\{\s*$)", false, {"a {", "a { b", "{"}},
        {R"(^(a)\1)", false, {"aa", "ab"}},
        {R"(^(?>a|ab)c)", false, {"abc", "ac"}},
        {R"(^a*+a)", false, {"aaa", ""}},
        {R"(^(?=.*\{)x)", false, {"x {", "x"}},
        {R"(^(?!//)x)", false, {"x", "//x"}},
        {R"(^\X\z)", false, {"e\u0301", "ab"}},
    };
    for (const auto &c : cases) {
        const QString pattern = QString::fromUtf8(c.pattern);
        BlockMarker marker;
        marker.use(pattern);
        auto compiled = RegexScanner::compileDirect(pattern, true, false);
        EXPECT_EQ(StretchMatch::suits(PatternStart::analyze(pattern, true), *compiled), c.inStretches) << c.pattern;
        for (const QString &line : c.lines) {
            const bool expected = regexMatches(pattern, line);
            EXPECT_EQ(marker.matches(line, false), expected) << c.pattern << " on " << line.toStdString();
            for (const qsizetype stretch : {1, 2, 3, 5, 1000}) {
                BlockMarker::Search search = marker.begin(line, true);
                while (!marker.advance(search, stretch)) { }
                EXPECT_EQ(search.found, expected)
                    << c.pattern << " on " << line.toStdString() << " in stretches of " << stretch;
                if (c.inStretches) {
                    EXPECT_EQ(inStretches(pattern, line, stretch),
                        expected ? StretchMatch::Matched : StretchMatch::Missed)
                        << c.pattern << " on " << line.toStdString() << " in stretches of " << stretch;
                }
            }
        }
    }
}

// A line far longer than the backtracking search can follow is marked all
// the same, in one go and a stretch at a time; a text that is not valid
// UTF-16 matches nothing, as QRegularExpression answers.
TEST(BlockMarker, LongLinesAreMarkedWhereTheBacktrackingSearchGivesUp)
{
    const QString start = manyWords(20000, "Device (A) ", "{");
    const QString end = manyWords(20000, "} ", "Else { // x");
    const QString neither = manyWords(20000, "Name (A, ", "\"{\")");
    // The backtracking search gives up on these: this is what is tested.
    ASSERT_FALSE(QRegularExpression(kBracketStart).match(start).hasMatch());
    ASSERT_FALSE(QRegularExpression(kBracketEnd).match(end).hasMatch());

    const struct {
        const char *pattern;
        const QString &line;
        bool expected;
    } cases[] = {
        {kBracketStart, start, true},
        {kBracketEnd, start, false},
        {kBracketStart, end, true},
        {kBracketEnd, end, true},
        {kBracketStart, neither, false},
        {kBracketEnd, neither, false},
    };
    for (const auto &c : cases) {
        BlockMarker marker;
        marker.use(c.pattern);
        EXPECT_EQ(marker.matches(c.line, false), c.expected) << c.pattern;
        for (const qsizetype stretch : {7, 4096, 65536}) {
            BlockMarker::Search search = marker.begin(c.line, true);
            int steps = 1;
            for (; !marker.advance(search, stretch); ++steps) { }
            EXPECT_EQ(search.found, c.expected) << c.pattern << " in stretches of " << stretch;
            if (stretch == 7 && c.expected) {
                EXPECT_GT(steps, 1000) << "searched a stretch at a time";
            }
        }
    }

    BlockMarker marker;
    marker.use(kBracketStart);
    QString unpaired = start;
    unpaired[5] = QChar(0xD800);
    EXPECT_FALSE(marker.matches(unpaired, false));
    BlockMarker::Search search = marker.begin(unpaired, false);
    while (!marker.advance(search, 4096)) { }
    EXPECT_FALSE(search.found);
}
