/*
 * Compares two ways of searching for an alternation of regexes: as one joined pattern, and one
 * alternative at a time. The first test gives both the same pseudo-random patterns, texts and
 * search positions and compares everything recorded from each search. The second checks what is
 * read from a pattern beforehand, such as the characters a match can start with. The last colours
 * whole lines through a highlight definition with the alternation search switched off, then on.
 * The generators start from fixed seeds, so a failure repeats on the next run.
 */
#include "RecordingSink.h"

#include "editor/syntax/AlternationSearch.h"
#include "editor/syntax/GroupCounting.h"
#include "editor/syntax/HighlightContext.h"
#include "editor/syntax/HighlightDefinition.h"
#include "editor/syntax/PatternStart.h"
#include "editor/syntax/RegexScanner.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

int g_viaAlternation = 0; // matches the alternation's own search made

// Everything a caller can read of one search.
struct Step {
    bool found = false;
    bool threw = false;
    qsizetype position = 0;
    int alternative = 0;
    QList<qsizetype> starts, lengths;
    QStringList texts;
    bool operator==(const Step &) const = default;
};

// Lets gtest print the steps of both scanners when their lists differ. It has to be in the same
// namespace as Step to be found by argument-dependent lookup.
std::ostream &operator<<(std::ostream &os, const Step &s)
{
    os << (s.threw   ? "threw"
           : s.found ? "found"
                     : "none")
       << " at " << s.position << " alt " << s.alternative << " groups";
    for (qsizetype g = 0; g < s.starts.size(); ++g)
        os << ' ' << s.starts[g] << '+' << s.lengths[g] << '"' << s.texts[g].toStdString() << '"';
    return os;
}

// Runs one search and copies the scanner's state at once, since the next search on the same
// scanner replaces it. The search comes as a function so that its three forms (new text, text with
// a position, carry on) share the same error handling and bookkeeping.
Step record(RegexScanner &scanner, const QList<int> &index, const std::function<bool()> &search)
{
    Step s;
    try {
        s.found = search();
    } catch (const RegexError &) {
        // After an error nothing is read from the scanner: the step keeps its defaults apart from
        // this flag, so two searches that throw compare equal.
        s.threw = true;
        return s;
    }
    // Read before the test for a match, so both scanners must also agree on the position they
    // report after a search that found nothing.
    s.position = scanner.startPosition();
    if (!s.found)
        return s;
    s.alternative = alternativeForMatch(scanner, index);
    // Adds one when the scanner names an alternative itself. The count runs on over all rounds and
    // is weighed against the number of matches at the end of the test.
    g_viaAlternation += scanner.matchedAlternative() >= 0;
    // Runs past the pattern's last group on purpose: what a caller gets for a group number that
    // does not exist is compared too.
    for (int g = 0; g < scanner.groupCount() + 2; ++g) {
        s.starts.append(scanner.groupStart(g));
        s.lengths.append(scanner.groupLength(g));
        s.texts.append(scanner.groupText(g));
    }
    return s;
}

// The searches a colouring loop makes over `text`: from the start, on from
// each match, and now and then from a position of its own choosing.
QList<Step> searches(RegexScanner &scanner, const QList<int> &index, const QString &text, quint32 seed)
{
    QList<Step> out;
    out.append(record(scanner, index, [&] { return scanner.search(text); }));
    for (int i = 0; i < 60 && !out.last().threw; ++i) {
        // The seed is this function's own copy. Called twice with the same seed, it makes the same
        // jumps for both scanners as long as their results agree, so the two lists line up step by
        // step.
        seed = seed * 1103515245 + 12345;
        if ((seed >> 16) % 7 == 0) {
            // The position ranges from 0 to size + 1. For a text of 5 units that is 0 to 6, so
            // searches also start at the end and one past it.
            const qsizetype at = qsizetype((seed >> 8) % quint32(text.size() + 2));
            out.append(record(scanner, index, [&] { return scanner.search(text, at); }));
        } else {
            out.append(record(scanner, index, [&] { return scanner.search(); }));
            // Only a search that carries on ends the walk when it finds nothing. A failed jump
            // does not, so what a scanner does after one is covered as well. The limit of 60
            // bounds walks that keep finding matches.
            if (!out.last().found)
                break;
        }
    }
    return out;
}

// A linear congruential step; the unsigned overflow is defined and wanted. The upper half is
// returned because the low bits of such a generator repeat after a short period.
quint32 next(quint32 &seed)
{
    seed = seed * 1103515245 + 12345;
    return seed >> 16;
}

} // namespace

// Alternations of awkward patterns over awkward texts: the search one
// alternative at a time must give every caller-visible result of the search
// of the joined pattern.
TEST(AlternationSearch, SameMatchesAsTheJoinedPattern)
{
    // The pieces include empty matches ("x*", "(?:)"), a pattern that does not compile ("("),
    // lookbehinds, characters outside ASCII, and "(a)\1", whose group number changes once groups
    // of other pieces stand before it in the joined pattern.
    const QStringList pieces = {
        R"(\bab\b)",
        "a+",
        "[a-c]x?",
        R"((?<=\()\w+)",
        R"((?<=\bab )c)",
        R"(\d+)",
        "x*",
        "(?:ab|a)c",
        "[^ab ]",
        R"(\bFoo\b)",
        "(q)(r)?",
        R"((?=b)\w)",
        "(?!a)b",
        R"(\Bb)",
        "^a",
        "c$",
        "é+",
        R"(\x{1F600})",
        ".",
        "(?i:ab)",
        R"(\b(ab|Ab|AB|cd|k)\b)",
        HighlightContext::WhitespacePattern,
        R"("(?:[^"\\]|\\.)*")",
        "(?<n>z)",
        R"(\\(a))",
        R"((a)\1)",
        R"(/\*)",
        "[[:digit:]]+",
        "k",
        "(?<!a)b",
        R"(\b_[A-Z0-9]{0,2}\b)",
        R"([-+*/%&|^~!<>=])",
        "<<=|>>=|==",
        R"(//[^\r\n]*)",
        "(?:)",
        "[K]",
        R"(\bK)",
        R"((?<=a)\b)",
        R"(\w{2,})",
        "(",
        "a{,2}",
        R"(\p{L}+)",
        "(?i)b",
        "[]a]",
        "[^]a]b",
        R"([\w.]+)",
        "(?<=ab )c",
        "(?<=a|bc)x",
        R"((?<=[ab]c)\w)",
        R"((?<=\()(?<=\bab \(|Foo\()[\w.]+)",
        "(?<=é)b",
        // Characters every match needs, consumed or before it: lines without them are screened out.
        R"((?<=\()(?<=\bFoo \(|\bFoo\()[\\^\w.]+)",
        R"((?<=K\()\w+)",
        "(?<=c)b",
        R"(\(x)",
        "(?<=[(])b",
        "(?<!a)(?<=b)c",
        "(?=z)(?<=\x28)z",
    };
    // U+212A, the Kelvin sign, equals k when case is ignored. The lone surrogates are invalid
    // UTF-16 unless chance puts the high one before the low one. Longer entries such as "(ab" and
    // "ab c" make the texts the lookbehinds need turn up often enough.
    const QStringList alphabet = {"a", "b", "c", " ", "(", ")", "x", "A", "B", "K", "\u212A", "k", "é", "_", "1", "0",
        "\"", "\\", "/", "*", "\t", "\r\n", "\r", "q", "r", "z", "<", "=", QString::fromUtf8("\xF0\x9F\x98\x80"),
        QString(QChar(0xD800)), QString(QChar(0xDC00)), "Foo", "ab", "ab c", "(ab", "xy", "//", "/*"};
    quint32 seed = 2024;
    int found = 0;
    int screened = 0; // texts the alternation ruled out without a search
    for (int round = 0; round < 3000; ++round) {
        QString joined;
        int groups = 0;
        QList<int> index;
        AlternationSearch alternation;
        const int count = 1 + int(next(seed) % 6);
        for (int i = 0; i < count; ++i) {
            // Each piece goes to both forms in the same order, so that an alternative's number
            // means the same thing in each. The same piece may be drawn more than once.
            const QString &piece = pieces[qsizetype(next(seed) % pieces.size())];
            appendAlternative(joined, groups, index, piece);
            alternation.append(piece);
        }
        const bool caseSensitive = next(seed) % 2;
        for (int t = 0; t < 4; ++t) {
            QString text;
            // Counts entries of the alphabet, from 0 to 23, not characters. Empty texts occur as
            // well.
            const int length = int(next(seed) % 24);
            for (int i = 0; i < length; ++i)
                text += alphabet[qsizetype(next(seed) % alphabet.size())];
            RegexScanner plain, split;
            for (RegexScanner *s : {&plain, &split}) {
                s->setCaseSensitive(caseSensitive);
                s->setDotMatchesLineEnds(true);
            }
            plain.setPattern(joined);
            // The scanner is given the alternation's address, so the alternation must outlive it:
            // it belongs to the round, the scanners to one text.
            split.setPattern(joined, &alternation);
            screened += alternation.cannotMatch(text, caseSensitive, true);
            // Drawn once and handed to both walks. Drawing it separately for each would send the
            // scanners to different positions.
            const quint32 walk = next(seed);
            const QList<Step> expected = searches(plain, index, text, walk);
            const QList<Step> actual = searches(split, index, text, walk);
            ASSERT_EQ(actual, expected) << "pattern " << joined.toStdString() << " text \"" << text.toStdString()
                                        << "\" case " << caseSensitive;
            for (const Step &s : actual)
                found += s.found;
        }
    }
    // Without these two counts the test could pass with every search falling back to the joined
    // pattern, comparing that pattern with itself.
    EXPECT_GT(g_viaAlternation, found / 4); // the comparison exercised the alternation's own search
    EXPECT_GT(screened, 100); // and the screening of whole texts
}

TEST(AlternationSearch, StartsReadFromPatterns)
{
    // Lists the ASCII characters of the set in code order, which is why the expected strings are
    // sorted: "EIei" has the capitals first.
    const auto set = [](const PatternStart &s) {
        QString out;
        for (int c = 0; c < 128; ++c)
            if (s.first.test(size_t(c)))
                out += QChar(c);
        return out;
    };
    EXPECT_EQ(set(PatternStart::analyze(R"(\b(If|Else)\b)", false)), "EIei");
    EXPECT_EQ(set(PatternStart::analyze(R"(/\*)", true)), "/");
    // The "a" may be left out, so a digit can come first too. "b" cannot, since one digit must be
    // consumed before it.
    EXPECT_EQ(set(PatternStart::analyze(R"(a?[0-2]b)", true)), "012a");
    EXPECT_TRUE(PatternStart::analyze("x*", true).nullable);
    EXPECT_EQ(set(PatternStart::analyze(".", true)).size(), 128);

    // A match starts with a letter, so \b asks for a non-word character or the start of the text
    // before it: a blank will do, "x" will not.
    const PatternStart word = PatternStart::analyze(R"(\bArg[0-6]\b|\bLocal[0-7]\b)", true);
    EXPECT_TRUE(word.hasPrevious);
    EXPECT_FALSE(word.previous.test('x'));
    EXPECT_TRUE(word.previous.test(' '));
    const PatternStart paren = PatternStart::analyze(R"((?<=\()\w+)", true);
    EXPECT_TRUE(paren.hasPrevious);
    // The lookbehind needs a real character before the match, so a match at the very start of the
    // text is ruled out.
    EXPECT_FALSE(paren.previousAtStart);
    EXPECT_EQ(paren.previous.count(), 1u);
    const PatternStart device = PatternStart::analyze(R"((?<=\()(?<=\bDevice \(|\bDevice\()\w+)", false);
    // The indices are lookbehind, alternative within it, then character place: [1][0] is "Device
    // (", six letters, a blank and a bracket, hence 8 sets. Case is ignored here, so its first set
    // holds "d".
    ASSERT_EQ(device.behind.size(), 2u); // "(", then "Device (" or "Device("
    ASSERT_EQ(device.behind[1].size(), 2u);
    EXPECT_EQ(device.behind[1][0].size(), 8u);
    EXPECT_TRUE(device.behind[1][0][0].test('d'));

    // A required character is one no match can do without. The quotes sit in a group that may
    // repeat zero times, the two braces of the next pattern are alternatives to each other, and
    // the last one's brace is optional.
    EXPECT_EQ(PatternStart::analyze(R"(^\s*\}(?:[^"{}/]|"[^"]*")*$)", true).required, "}");
    EXPECT_EQ(PatternStart::analyze(R"(\{|\})", true).required, "");
    EXPECT_EQ(PatternStart::analyze("a\\{?", true).required, "a");

    // Several of these depend on more than their own text: \1 and (?1) count groups, (?R) repeats
    // the whole pattern, which in a join includes the other alternatives, and \G holds only where
    // the search began.
    for (const char *tied : {R"((a)\1)", R"(\Ga)", R"(a\Kb)", "(?R)", "(?(1)a|b)", "(*SKIP)a", "(?x) a",
             R"((?<=\bab)c)", R"(\Qa\E)", R"((?1)(a))"})
        EXPECT_FALSE(PatternStart::analyze(tied, true).separable) << tied;
    // In "[(?R)]" the same characters stand inside a class, where they are plain members and no
    // recursion.
    for (const char *free : {R"((?<=\()\w+)", R"(\b(a|b)\b)", "(?i:ab)", "(?<n>z)", "[(?R)]"})
        EXPECT_TRUE(PatternStart::analyze(free, true).separable) << free;
}

namespace {

// Comments across lines with a keyword inside, strings with escapes, nested
// contexts, case-insensitive keywords, a placeholder, regexes.
const char *kTricky = R"(<?xml version="1.0"?>
<highlightDefinition version="1.2">
  <name>Tricky</name>
  <blockStartMarker indent="2">\{\s*$</blockStartMarker>
  <blockEndMarker>^\s*\}</blockEndMarker>
  <placeholders highlightColor="888888">[$][$](\w+)[$][$]</placeholders>
  <symbols>
    <symbol type="Method"><entryRegEx>(?&lt;=\bMethod \()\w+</entryRegEx></symbol>
    <symbol type="Name"><entryRegEx>(?&lt;=\()(?&lt;=Name\()\w+</entryRegEx></symbol>
  </symbols>
  <contexts defaultColor="111111" caseSensitive="no">
    <highlightContext name="Comment" highlightColor="00AA00">
      <startRegEx>/\*</startRegEx>
      <endRegEx>\*/</endRegEx>
      <highlightContext name="Remark" highlightColor="C00000">
        <keywords><string>NOTE</string><string>todo</string></keywords>
        <highlightContext name="Inner" highlightColor="C00001">
          <regExes><string>\d+</string></regExes>
        </highlightContext>
      </highlightContext>
    </highlightContext>
    <highlightContext name="Line" highlightColor="00AA01"><entryRegEx>//[^\r\n]*</entryRegEx></highlightContext>
    <highlightContext name="String" highlightColor="FF0000">
      <entryRegEx>"(?:[^"\\\r\n]|\\.)*"</entryRegEx>
    </highlightContext>
    <highlightContext name="Block" highlightColor="0000A0">
      <startRegEx>\[</startRegEx>
      <endRegEx>\]</endRegEx>
      <highlightContext name="Word" highlightColor="0000A1"><keywords><string>Zero</string></keywords></highlightContext>
      <highlightContext name="Quote" highlightColor="0000A2"><entryRegEx>'[^']*'</entryRegEx></highlightContext>
    </highlightContext>
    <highlightContext name="Keyword" highlightColor="A000A0">
      <keywords><string>Scope</string><string>Device</string><string>If</string><string>Ifx</string><string>K</string></keywords>
    </highlightContext>
    <highlightContext name="Name" highlightColor="A000A1"><regExes><string>\b_[A-Z0-9]{1,3}\b</string></regExes></highlightContext>
    <highlightContext name="Number" highlightColor="0000FF">
      <regExes><string>\b0[xX][0-9A-Fa-f]+\b</string><string>\b\d+\b</string></regExes>
    </highlightContext>
    <highlightContext name="Operator" highlightColor="0000FE"><regExes><string>==|[-+=!&lt;&gt;]</string></regExes></highlightContext>
    <highlightContext name="Emoji" highlightColor="0000FD"><regExes><string>\x{1F600}+</string></regExes></highlightContext>
  </contexts>
</highlightDefinition>
)";

struct Coloured {
    QList<QList<RecordedRun>> runs;
    // Kept for comparing addresses only, never followed. Two results can therefore be compared
    // only when both come from the same definition object.
    QList<const HighlightContext *> open;
    QList<int> blockStarts;
    QList<bool> blockEnds;
    QStringList symbols;
};

Coloured colourLines(HighlightDefinition &def, const QStringList &lines)
{
    Coloured out;
    HighlightContext::Ptr open;
    for (const QString &line : lines) {
        RecordingSink sink;
        open = def.highlight(line + '\r', sink, open);
        out.runs.append(sink.runs);
        out.open.append(open.get());
        out.blockStarts.append(def.isBlockStart(line));
        out.blockEnds.append(def.isBlockEnd(line));
        QString symbols;
        // The table may be null, which leaves an empty string for the line. Otherwise each symbol
        // becomes text such as "ABC@7:Name", so key, offset and type are compared in one go.
        if (const auto table = def.ScanSymbols(line))
            for (auto it = table->begin(); it != table->end(); ++it)
                symbols += QStringLiteral("%1@%2:%3 ").arg(it.key()).arg((*it)->Offset).arg((*it)->Type);
        out.symbols.append(symbols);
    }
    return out;
}

} // namespace

// Whole lines through a definition with nested contexts: runs, open contexts,
// block marks and symbols as the joined patterns give them.
TEST(AlternationSearch, TrickyLinesColourAsBefore)
{
    HighlightDefinition def;
    ASSERT_TRUE(def.loadFromXml(QString::fromUtf8(kTricky)));
    // Some lines depend on their neighbours: the comment opened in the second closes in the third,
    // and the "[" block of the sixth closes in the seventh. Others mix keyword case, escaped and
    // unterminated strings, wide characters and lone surrogates.
    QStringList lines = {
        "Scope (_SB) { // note: 12 $$label$$",
        "  /* NOTE todo 12 $$x$$ NoteX",
        "     still open Todo 7 */ If (Ifx == 0x1F) {",
        R"(  Name(ABC) "esc \" quote \\" "unterminated)",
        "  Method (_STA, 0) [ Zero 'q' zero [ ] K k \u212A",
        "}  [ open block",
        "   ZERO 'x y' ] done _ABC _abc ABC_D",
        QString::fromUtf8("  é\xF0\x9F\x98\x80\xF0\x9F\x98\x80 Device é_SB Ifé K\u212A"),
        QString("lone ") + QChar(0xD800) + " Scope " + QChar(0xDC00) + " If",
        "a==b<c>d-e+f !g",
        "\t\tDevice\t(\tPCI0\t)\t{",
        "",
        "/**/ /*/ */ //*/",
        "Method (x) Method (y) Name(z)",
    };
    // The same lines joined and cut into overlapping pieces, so that contexts
    // open and close at odd places.
    const QString long_ = lines.join(' ');
    // Pieces of 23 units start every 7, so neighbours share 16. Those near the end are shorter, as
    // mid() stops at the end of the string.
    for (qsizetype i = 0; i < long_.size(); i += 7)
        lines.append(long_.mid(i, 23));

    // The switch is static, so it acts on the whole class and not on this definition alone. It is
    // turned back on for the second pass and stays on when the test ends.
    AlternationSearch::setEnabled(false);
    const Coloured expected = colourLines(def, lines);
    AlternationSearch::setEnabled(true);
    const Coloured actual = colourLines(def, lines);
    // Mismatches do not stop the loop. As an open context is carried on, one wrong line can make
    // later ones differ too, so the first line reported is the one to look at.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(actual.runs[i], expected.runs[i]) << "line " << i << ": " << lines[i].toStdString();
        EXPECT_EQ(actual.open[i], expected.open[i]) << "line " << i;
        EXPECT_EQ(actual.blockStarts[i], expected.blockStarts[i]) << "line " << i;
        EXPECT_EQ(actual.blockEnds[i], expected.blockEnds[i]) << "line " << i;
        EXPECT_EQ(actual.symbols[i], expected.symbols[i]) << "line " << i;
    }
}
