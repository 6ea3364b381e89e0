#include "ContextByName.h"
#include "RecordingSink.h"

#include "editor/syntax/AlternationSearch.h"
#include "editor/syntax/HighlightDefinition.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Contexts inside contexts three deep (Comment > Tag > Code > Keyword, and
// Comment > Tag > Quote with nothing inside but blanks and placeholders), a
// string with escapes, an end pattern that matches empty text (Pragma), a
// subcontext that matches empty text, an entry context with a subcontext of
// its own (Call), a subcontext whose lookahead needs the end of its span
// (Last), and placeholders everywhere.
const char *kDeep = R"(<?xml version="1.0"?>
<highlightDefinition version="1.2">
  <name>Deep</name>
  <placeholders highlightColor="888888" bold="true">[$][$](\w+)[$][$]</placeholders>
  <contexts defaultColor="111111" caseSensitive="no">
    <highlightContext name="Comment" highlightColor="00AA00" italic="true">
      <startRegEx>/[*]</startRegEx>
      <endRegEx>[*]/</endRegEx>
      <highlightContext name="Tag" highlightColor="C00000" bold="true">
        <startRegEx>@[a-z]+\{</startRegEx>
        <endRegEx>\}</endRegEx>
        <highlightContext name="Code" highlightColor="0000C0">
          <startRegEx>`</startRegEx>
          <endRegEx>`|$</endRegEx>
          <highlightContext name="Keyword" highlightColor="A000A0">
            <keywords><string>Device</string></keywords>
          </highlightContext>
        </highlightContext>
        <highlightContext name="Quote" highlightColor="006000">
          <startRegEx>'</startRegEx>
          <endRegEx>'</endRegEx>
        </highlightContext>
      </highlightContext>
      <highlightContext name="Note" highlightColor="C0C000">
        <keywords><string>NOTE</string><string>TODO</string></keywords>
      </highlightContext>
      <highlightContext name="Last" highlightColor="00C0C0">
        <entryRegEx>\w+(?= ?[*]/$)</entryRegEx>
      </highlightContext>
    </highlightContext>
    <highlightContext name="String" highlightColor="FF0000" backgroundColor="EEEEEE">
      <startRegEx>"</startRegEx>
      <endRegEx>"</endRegEx>
      <highlightContext name="Escape" highlightColor="FF8800">
        <entryRegEx>\\.</entryRegEx>
      </highlightContext>
    </highlightContext>
    <highlightContext name="Pragma" highlightColor="008080">
      <startRegEx>#</startRegEx>
      <endRegEx>(?=;)|$</endRegEx>
      <highlightContext name="Run" highlightColor="804000">
        <regExes><string>q*</string></regExes>
      </highlightContext>
    </highlightContext>
    <highlightContext name="Call" highlightColor="400080">
      <entryRegEx>\w+\([^()]*\)</entryRegEx>
      <highlightContext name="Number" highlightColor="0000FF">
        <regExes><string>0x[0-9A-F]+</string></regExes>
      </highlightContext>
    </highlightContext>
    <highlightContext name="Keyword" highlightColor="A000A0" bold="true">
      <keywords><string>Scope</string><string>Device</string></keywords>
    </highlightContext>
  </contexts>
</highlightDefinition>
)";

std::shared_ptr<HighlightDefinition> load(const QString &xml)
{
    auto def = std::make_shared<HighlightDefinition>();
    EXPECT_TRUE(def->loadFromXml(xml));
    return def;
}

std::shared_ptr<HighlightDefinition> bracketdef()
{
    auto def = std::make_shared<HighlightDefinition>();
    EXPECT_TRUE(def->loadFromXml(QFileInfo(ORVANE_RESOURCES_DIR "/Definitions/Bracketdef.xml")));
    return def;
}

// `piece` repeated to about `units` UTF-16 units.
QString repeated(const QString &piece, qsizetype units)
{
    QString out;
    out.reserve(units + piece.size());
    while (out.size() < units)
        out += piece;
    return out;
}

struct Colouring {
    QList<RecordedRun> runs;
    HighlightContext *open = nullptr;
    int steps = 1;
    int stepsEndedNested = 0; // steps that stopped inside a context
};

Colouring atOnce(HighlightDefinition &def, const QString &line, const HighlightContext::Ptr &open)
{
    Colouring c;
    RecordingSink sink;
    c.open = def.highlight(line, sink, open).get();
    c.runs = sink.runs;
    return c;
}

// Every so many steps another line is coloured at one go with the same
// definition, as the highlighter colours the lines on screen meanwhile.
Colouring inSteps(HighlightDefinition &def, const QString &line, const HighlightContext::Ptr &open,
    qsizetype stretch, int turnsPerClockRead, qint64 budgetNs, const QString &meanwhile)
{
    Colouring c;
    RecordingSink sink;
    HighlightDefinition::Pass pass = def.beginPass(line, open.get());
    pass.stretch = stretch;
    pass.turnsPerClockRead = turnsPerClockRead;
    while (!def.continuePass(pass, sink, budgetNs)) {
        ++c.steps;
        if (!pass.stack.empty())
            ++c.stepsEndedNested;
        if (c.steps % 101 == 0) {
            RecordingSink other;
            def.highlight(meanwhile, other, nullptr);
        }
    }
    c.open = pass.result.get();
    c.runs = sink.runs;
    return c;
}

struct Step {
    qsizetype stretch;
    int turnsPerClockRead;
    qint64 budgetNs;
};
// From one turn a step (with a budget of 0 the clock ends a step after every
// turn) to the highlighter's own sizes, and a budget no line here exhausts.
constexpr Step kTiny {16, 1, 0};
const Step kSteps[] = {kTiny, {1000, 1, 0}, {65536, 256, 0}, {65536, 256, 60'000'000'000}};

void expectStepsColourAsAtOnce(HighlightDefinition &def, const QString &line, const HighlightContext::Ptr &open,
    bool mostlyNested, const QString &meanwhile, const char *what)
{
    const Colouring once = atOnce(def, line, open);
    for (const Step &s : kSteps) {
        const Colouring stepped = inSteps(def, line, open, s.stretch, s.turnsPerClockRead, s.budgetNs, meanwhile);
        const std::string where = std::string(what) + ", " + std::to_string(s.stretch) + " units and "
                                  + std::to_string(s.turnsPerClockRead) + " turns a look at the clock";
        EXPECT_EQ(stepped.open, once.open) << where;
        ASSERT_EQ(stepped.runs.size(), once.runs.size()) << where;
        EXPECT_TRUE(stepped.runs == once.runs) << where;
        if (s.budgetNs > 1'000'000'000) {
            EXPECT_EQ(stepped.steps, 1) << where;
        }
        if (&s == &kTiny && line.size() > 20'000) {
            EXPECT_GE(stepped.steps, line.size() / s.stretch / 2) << where;
            if (mostlyNested) {
                EXPECT_GE(stepped.stepsEndedNested, stepped.steps * 9 / 10) << where << ": stops inside the context";
            }
        }
    }
}

} // namespace

// A long line coloured a turn at a time, stopping inside contexts at any
// depth, gives the runs and the open context of the line coloured at once.
TEST(SteppedColouring, StopsInsideNestedContextsAndEndsAsAtOnce)
{
    const auto deep = load(QString::fromUtf8(kDeep));
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString inComment = "word NOTE @tag{ a `Device x` b $$ph$$ } \t  " + smile + " TODO 0x1F  ";
    const QString code = "Device (A) \"s\\\"q\" /* c @t{`Device`} */ #p qq; Call(0x1, y) $$id$$ Scope\t" + smile;
    constexpr qsizetype kLong = 50'000;
    const struct {
        const char *what;
        QString line;
        const char *open; // the context the line starts in
        bool mostlyNested;
    } cases[] = {
        {"an unterminated comment from the start", "/* " + repeated(inComment, 4 * kLong) + "\r", nullptr, true},
        {"a comment closed at the end", "/* " + repeated(inComment, kLong) + " */ Device x\r", nullptr, true},
        {"a comment carried from the line above", repeated(inComment, kLong) + " last */ Scope\r", "Comment", true},
        {"a long string", "x \"" + repeated("ab \\\" c\\\\ ", kLong) + "\" Device\r", nullptr, true},
        {"an unterminated string", "\"" + repeated("ab \\\" c ", kLong) + "\r", nullptr, true},
        {"three deep, closed at the end", "/* @tag{ `" + repeated("Device x ", kLong) + "` } */ Scope\r", nullptr,
            true},
        {"a quote three deep", "/* @tag{ '" + repeated("a b\t  c ", kLong) + "' } */ Scope\r", nullptr, true},
        {"three deep, unterminated", "/* @tag{ `" + repeated("Device\t", kLong) + "\r", nullptr, true},
        {"many short nested contexts", repeated(code, kLong) + "\r", nullptr, false},
        // The engine takes a text with an unpaired surrogate only whole.
        {"a lone surrogate in a comment", "/* " + repeated(inComment, kLong) + QChar(0xD800) + " */ Scope\r", nullptr,
            true},
        {"pragmas with empty matches", repeated("#qqxq; #q#;;#", 20'000) + "\r", nullptr, false},
        {"short lines", "/* a NOTE b */ x\r", nullptr, false},
        {"", "", nullptr, false},
        {"only a carried comment", "", "Comment", false},
        {"a carried comment that ends at once", "*/\r", "Comment", false},
        {"a pragma at the end", "x #qq\r", nullptr, false},
    };
    // Without placeholders, contexts with only the built-in whitespace
    // subcontext split their spans without a search.
    const auto plain = load(QString::fromUtf8(kDeep).remove(QRegularExpression("<placeholders.*</placeholders>")));
    ASSERT_FALSE(plain->PlaceholderContextDef());
    for (const bool alternation : {true, false}) {
        AlternationSearch::setEnabled(alternation);
        HighlightDefinition &def = alternation ? *deep : *plain;
        for (const auto &c : cases) {
            const auto open = c.open ? named(def, c.open) : nullptr;
            const std::string what
                = std::string(c.what) + (alternation ? "" : ", without placeholders, the joined pattern only");
            expectStepsColourAsAtOnce(def, c.line, open, c.mostlyNested, code, what.c_str());
        }
    }
    AlternationSearch::setEnabled(true);
}

// The same with the shipped definition, on lines of ASL.
TEST(SteppedColouring, ShippedDefinitionStopsInsideCommentsAndEndsAsAtOnce)
{
    const auto def = bracketdef();
    const QString asl = "Name (N1, \"s t\") /* c */ Store (0x1F, Local0) // x\r";
    const QString body = "Store (0x1F, Local0) If (Arg0) { Return (\"s\") } ";
    constexpr qsizetype kLong = 60'000;
    const struct {
        const char *what;
        QString line;
        bool carried;
        bool mostlyNested;
    } cases[] = {
        {"an unterminated comment from the start", "/*" + repeated(body, 4 * kLong) + "\r", false, true},
        {"a comment closed at the end", "/* " + repeated(body, kLong) + "*/ Device (A)\r", false, true},
        {"a comment carried from the line above", repeated(body, kLong) + "*/ Device (A)\r", true, true},
        {"a line comment", "Device (A) // " + repeated(body, kLong) + "\r", false, true},
        {"code with comments and strings", repeated("/* c */ Name (N, \"s\") " + body, kLong) + "\r", false, false},
    };
    for (const auto &c : cases)
        expectStepsColourAsAtOnce(
            *def, c.line, c.carried ? named(*def, "Comment") : nullptr, c.mostlyNested, asl, c.what);
}

// A context's subcontexts are searched in its span alone: a lookahead at the
// end of a comment sees the end of the comment, not the rest of the line.
TEST(SteppedColouring, SubcontextsSeeTheSpanAsTheirWholeText)
{
    const auto deep = load(QString::fromUtf8(kDeep));
    RecordingSink sink;
    deep->highlight("/* a b */ c\r", sink, nullptr);
    QList<std::pair<int, QRgb>> coloured;
    for (const auto &r : sink.runs)
        coloured.append({r.offset, r.color});
    EXPECT_TRUE(coloured.contains(std::make_pair(5, QRgb(0x00C0C0)))) << "b, last in its comment";
    EXPECT_FALSE(coloured.contains(std::make_pair(3, QRgb(0x00C0C0))));
    EXPECT_TRUE(coloured.contains(std::make_pair(10, QRgb(0x111111))));
}
