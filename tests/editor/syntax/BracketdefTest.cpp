/*
 * Checks the shipped syntax definitions, and in depth the one for ASL source, by running real
 * disassembler output and hand-made lines through colouring, block marks and symbol scanning. The
 * central path compiles a built-in ASL fixture, disassembles it, splits the text into lines and
 * colours them in order, handing the context left open by one line to the next. The resulting runs
 * are then compared with token patterns, with the segments stored in text lines, and with a second
 * colouring made while the search shortcuts are off. That switch is shared by the whole process,
 * so the order in which it is set and restored matters.
 */
#include "RecordingSink.h"
#include "support/Iasl.h"

#include "editor/syntax/AlternationSearch.h"
#include "editor/syntax/GroupCounting.h"
#include "editor/syntax/HighlightDefinition.h"
#include "editor/text/GapBuffer.h"
#include "editor/text/TextLine.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

QString definitionsDir()
{
    // The path is joined from adjacent literals during compilation, so the macro has to expand to
    // a string literal and not to a variable.
    return QStringLiteral(ORVANE_RESOURCES_DIR "/Definitions");
}

// Loads a fresh definition for the calling test. The checks here are EXPECT, because the ASSERT
// forms return without a value and don't compile in a function that returns one; a failed load is
// therefore reported and the object still handed back.
std::shared_ptr<HighlightDefinition> bracketdef()
{
    auto def = std::make_shared<HighlightDefinition>();
    EXPECT_TRUE(def->loadFromXml(QFileInfo(definitionsDir() + "/Bracketdef.xml")));
    EXPECT_EQ(def->Name(), "Bracketdef");
    return def;
}

// Visits contexts depth first, a parent before its children, and stops descending where a
// sub-context list is empty.
void forEachContext(
    const QList<HighlightContext::Ptr> &contexts, const std::function<void(const HighlightContext::Ptr &)> &f)
{
    for (const auto &c : contexts) {
        f(c);
        forEachContext(c->subContextList(), f);
    }
}

// A disassembly coloured line by line, as the editor does: each line with its
// line end plus one carriage return, continuing what the previous line left open.
struct ColouredDocument {
    // Parallel to runs: runs[i] holds what was emitted for lines[i], and both grow together in
    // colour(). The text kept here includes the line end but not the added carriage return.
    QStringList lines;
    QList<QList<RecordedRun>> runs;
    // Zero-based indices into lines, in ascending order. A line such as "} Else {" appears in both
    // lists.
    QList<int> blockStarts, blockEnds;
    // Null when the last line closed everything it was inside.
    HighlightContext::Ptr openAtEnd;
    // Runs carry a colour and no context name, so names are recovered through this map. Contexts
    // that share a colour can't be told apart: the one inserted last gives the name.
    QHash<QRgb, QString> contextByColour;

    // Treats a run as half-open: offset 4 with length 3 covers columns 4, 5 and 6. Gives "none"
    // when no run covers the column, and "default" when one does but its colour is not in the map.
    QString contextAt(int line, qsizetype column) const
    {
        for (const auto &r : runs[line])
            if (column >= r.offset && column < r.offset + r.length)
                return contextByColour.value(r.color, "default");
        return "none";
    }
};

// Produces the reference colouring that the other helpers and tests compare against. Lines have to
// be taken in order, since the context returned for one is an input to the next.
ColouredDocument colour(HighlightDefinition &def, const QString &text)
{
    ColouredDocument doc;
    // Both comment forms share one colour.
    for (const auto &c : def.Contexts())
        doc.contextByColour.insert(c->HighlightColor(), c->Name() == "Line comment" ? "Comment" : c->Name());
    // Inserted after the contexts, so a context that uses the default colour is reported as
    // "default".
    doc.contextByColour.insert(def.DefaultColor(), "default");
    // A carriage return takes a following line feed with it, so "a\r\nb" gives "a\r\n" and "b"
    // rather than an extra empty line. A lone carriage return ends a line too.
    static const QRegularExpression lineBreak("\\n|\\r\\n?");
    qsizetype from = 0;
    HighlightContext::Ptr open;
    while (from < text.size()) {
        const QRegularExpressionMatch m = lineBreak.match(text, from);
        // The break stays with its line. Text after the last break forms a final line without one,
        // and empty text gives no lines at all.
        const qsizetype end = m.hasMatch() ? m.capturedEnd() : text.size();
        const QString line = text.mid(from, end - from);
        RecordingSink sink;
        open = def.highlight(line + '\r', sink, open);
        // Drops the last run, taken to be the one for the carriage return added above, so that the
        // runs kept describe the line itself. This needs at least one emitted run, even for an
        // otherwise empty line.
        sink.runs.removeLast();
        doc.lines.append(line);
        doc.runs.append(sink.runs);
        // The marks are asked for the line without the added carriage return, unlike the
        // colouring.
        if (def.isBlockStart(line))
            doc.blockStarts.append(int(doc.lines.size() - 1));
        if (def.isBlockEnd(line))
            doc.blockEnds.append(int(doc.lines.size() - 1));
        from = end;
    }
    doc.openAtEnd = open;
    return doc;
}

// Has no comments of its own, so any comment found in the disassembly was written by the
// disassembler. Braces inside a string, empty blocks and one-line blocks sit beside ordinary
// nesting, and operator forms such as += beside named ones such as LEqual.
const char *kFixture = R"(DefinitionBlock ("", "DSDT", 2, "ORVANE", "TEST", 0x00000001)
{
    External (\_SB.PCI0.LPCB, DeviceObj)
    Name (_S5, Package (0x04) { 0x05, 0x05, Zero, Zero })
    Scope (\_SB)
    {
        Device (PCI0)
        {
            Name (_HID, EisaId ("PNP0A08"))
            Name (_UID, One)
            Name (STR0, "brace { in } string")
            OperationRegion (GNVS, SystemMemory, 0xDEAD0000, 0x0100)
            Field (GNVS, AnyAcc, Lock, Preserve)
            {
                OSYS, 16,
                Offset (0x10),
                ECON, 8
            }
            Mutex (MUT0, 0x00)
            Method (_STA, 2, Serialized)
            {
                If (LEqual (OSYS, 0x07D0)) { Return (0x0F) }
                ElseIf (LGreater (OSYS, 0x10))
                {
                    Store (ToUUID ("33db4d5b-1ff7-401c-9657-7441c03dd766"), Local0)
                }
                Else
                {
                    Local1 = (Arg0 + 0x02)
                    Local1 += 1
                    If ((Local1 == 0x03) && (Local1 != 0x04)) { Notify (PCI0, 0x80) }
                }
                While (Local1 < 10) { Local1++ }
                Switch (ToInteger (Arg1))
                {
                    Case (0x01) { Acquire (MUT0, 0xFFFF) Release (MUT0) }
                    Default { Return (Ones) }
                }
                Return (Zero)
            }
            Method (_CRS, 0, Serialized)
            {
                Name (RBUF, ResourceTemplate ()
                {
                    IO (Decode16, 0x0CF8, 0x0CF8, 0x01, 0x08, )
                    IRQNoFlags () {1}
                    Interrupt (ResourceConsumer, Level, ActiveLow, Shared, ,, ) { 0x10 }
                })
                CreateDWordField (RBUF, 0x04, MIN0)
                Return (RBUF)
            }
        }
        ThermalZone (TZ00) { Method (_TMP, 0, NotSerialized) { Return (0x0BB8) } }
        PowerResource (PR00, 0x00, 0x0000) { Method (_ON, 0, NotSerialized) { } }
        Processor (CPU0, 0x01, 0x00000410, 0x06) {}
    }
    Method (_PTS, 1, NotSerialized) { Name (UNI0, Unicode ("x")) }
}
)";

// Compiles the fixture and disassembles it, so the text is real disassembler output.
QString disassembledFixture(const QString &dir)
{
    // Each failing step below gives an empty string, which the callers turn into a test failure
    // with ASSERT_FALSE.
    const QString aml = orvane::test::compileAsl(dir, "fixture", kFixture);
    if (aml.isEmpty())
        return {};
    // A copy under a fixed name lets the tool run inside the directory with a relative path, and
    // decides the name of the .dsl file read afterwards.
    QFile::copy(aml, dir + "/dis.aml");
    if (orvane::test::runIasl({"-d", "dis.aml"}, dir).exitCode != 0)
        return {};
    QFile f(dir + "/dis.dsl");
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// What every disassembly must show, line by line.
void expectWellColoured(HighlightDefinition &def, const QString &text)
{
    const ColouredDocument doc = colour(def, text);
    // A failed ASSERT leaves this helper but not the test that called it.
    ASSERT_GT(doc.lines.size(), 10);
    EXPECT_EQ(doc.openAtEnd, nullptr) << "a context is left open at the end of the file";

    // Group 1 of each pattern is the token whose context is checked. The prefix [^"/]* keeps the
    // match ahead of any string or comment, and being greedy it picks the last candidate there: in
    // "Store (0x01, 0x02)" the number checked is 0x02.
    const struct {
        const char *pattern;
        const char *context;
    } tokens[] = {
        {R"(^\s*(DefinitionBlock|Scope|Device|Method|Name|OperationRegion|Field)\b)", "Declaration"},
        {R"(^\s*(If|ElseIf|Else|While|Return|Switch|Case)\b)", "Control flow"},
        {R"(^\s*Name \((_[A-Z0-9_]{2,3}))", "Predefined name"},
        {R"(^[^"/]*\b(0x[0-9A-F]+)\b)", "Number"},
        {R"(^[^"/]*("[^"]*"))", "String"},
        {R"(^[^"/]*\b(Local[0-7]|Arg[0-6])\b)", "Argument and local"},
        {R"(^[^"/]*\b(Zero|One|Ones)\b)", "Constant"},
        {R"(^[^"/]*(\/\/.*))", "Comment"},
    };
    // Counts checks by context name, so that a kind which never turned up can't pass unnoticed.
    QHash<QString, int> seen;
    int lineIndex = 0;
    bool inBlockComment = false;
    for (const QString &line : doc.lines) {
        // Token patterns would find keywords and numbers inside comment text, so a line that
        // starts in a block comment is checked just at its first visible character. Code after a
        // closing mark on such a line is not looked at.
        if (inBlockComment || line.trimmed().startsWith("/*")) {
            const qsizetype first = line.indexOf(QRegularExpression("\\S"));
            // A blank line inside a comment has no character to check.
            if (first >= 0) {
                EXPECT_EQ(doc.contextAt(lineIndex, first), "Comment") << "line " << lineIndex + 1;
            }
            ++seen["Comment"];
        } else {
            for (const auto &t : tokens) {
                // One match per pattern and line is checked, at the first character of the token.
                const QRegularExpressionMatch m = QRegularExpression(t.pattern).match(line);
                if (!m.hasMatch())
                    continue;
                EXPECT_EQ(doc.contextAt(lineIndex, m.capturedStart(1)), t.context)
                    << "line " << lineIndex + 1 << ": " << line.toStdString();
                ++seen[t.context];
            }
        }
        const qsizetype opens = line.lastIndexOf("/*"), closes = line.lastIndexOf("*/");
        if (opens >= 0 || closes >= 0)
            inBlockComment = opens > closes;

        ++lineIndex;
    }
    // Arguments, locals and constants are checked where they occur but are not required to occur.
    for (const char *context : {"Declaration", "Control flow", "Predefined name", "Number", "String", "Comment"})
        EXPECT_GT(seen.value(context), 0) << context;
}

} // namespace

// Walks all patterns reachable from each definition file, through the same compile call and case
// setting, and compares the group count worked out from the pattern text with the one the regex
// engine reports.
TEST(Bracketdef, EveryShippedPatternCompilesAndIsCountedRight)
{
    const QFileInfoList files = QDir(definitionsDir()).entryInfoList(QDir::Files);
    // An empty or wrong directory would otherwise let the loop pass without checking anything.
    ASSERT_FALSE(files.isEmpty());
    for (const QFileInfo &file : files) {
        HighlightDefinition def;
        ASSERT_TRUE(def.loadFromXml(file)) << file.fileName().toStdString();
        // Captures the definition of the current file, whose case setting takes part in compiling.
        const auto compiles = [&](const QString &pattern) {
            QRegularExpression re;
            EXPECT_NO_THROW(re = RegexScanner::compile(pattern, def.CaseSensitive(), true)) << pattern.toStdString();
            EXPECT_EQ(countCapturingGroups(pattern), re.captureCount()) << pattern.toStdString();
        };
        compiles(def.searchPattern());
        compiles(def.symbolPattern());
        // Start markers are pairs with the pattern first, while end markers are bare patterns.
        for (const auto &marker : def.blockStartMarkers())
            compiles(marker.first);
        for (const auto &marker : def.blockEndMarkers())
            compiles(marker);
        // Reaches nested contexts at any depth. The end and search patterns may be empty and are
        // then skipped; the context's own pattern is compiled in each case.
        forEachContext(def.subContextList(), [&](const HighlightContext::Ptr &c) {
            compiles(c->contextRegEx());
            if (!c->EndRegEx().isEmpty())
                compiles(c->EndRegEx());
            if (!c->searchPattern().isEmpty())
                compiles(c->searchPattern());
        });
    }
}

// A line marks a start when it leaves a block open and an end when it closes one from an earlier
// line. "} Else {" does both, "If (X) { If (Y) { Z } }" does neither, and braces in strings or
// comments don't count.
TEST(Bracketdef, BlocksFoldOnlyWhereBracesStand)
{
    auto def = bracketdef();
    ASSERT_TRUE(def->SupportsCodeBlocks());
    const struct {
        const char *line;
        bool start, end;
    } cases[] = {
        {"    {", true, false},
        {"    {\r\n", true, false},
        {"    }", false, true},
        {"    })", false, true},
        {"    },", false, true},
        {"Device (PCI0) {", true, false},
        {"If (_OSI (\"Windows 2009\")) {  // Vista", true, false},
        {"} Else {", true, true},
        {"IRQNoFlags () {1}", false, false},
        {"Processor (CPU0, 0x01, 0x00000410, 0x06) {}", false, false},
        {"Name (STR0, \"{\")", false, false},
        {"Name (STR0, \"}\")", false, false},
        {"// {", false, false},
        {"/* } */", false, false},
        {"Store (1, Local0) // }", false, false},
        // A brace after an inline comment, code after the brace.
        {"    Case (ToUUID (\"e5c937d0-3553-4d7a-9117-ea4d19c3434d\") /* Device Labeling Interface */) {    "
         "                    Switch (ToInteger (Arg2))\n",
            true, false},
        {"    {   // Pin list", true, false},
        {"Method (A) { If (B) {", true, false},
        {"Foo { /* still open", true, false},
        {"Foo { // }", true, false},
        {"Name (STR0, \"a */ b\") {", true, false},
        {"a / b {", true, false},
        // Blocks opened and closed on the line.
        {"If (Arg0) {}", false, false},
        {"If (X) { If (Y) { Z } }", false, false},
        {"Foo { /* c */ }", false, false},
        {"Name (STR0, \"\\\"{\")", false, false},
        {"Name (PSTR, Package () { \"{\", \"}\" })", false, false},
        // Code after a closing brace.
        {"} Else { Return (Zero) }", false, true},
        {"\t}\t// comment {", false, true},
        {"} /* still open", false, true},
        {"a * b }", false, true},
        {"    }) // _PRT", false, true},
        // A buffer's text column in a comment.
        {"    /* 0000 */  0x7B, 0x7D, 0x2F, 0x2A, 0x7B, 0x7B, 0x22, 0x01,  // {}/*{{\".", false, false},
        {"    /* 0010 */  0x0A, 0x7D, 0x7D                                 // .}}", false, false},
        // A line that begins inside a comment opened on an earlier line.
        {"   end of a remark */ {", true, false},
        {"   end of a remark */ }", false, true},
        {"   a remark { */ Store (1, Local0)", false, false},
        {"   a remark } */ Store (1, Local0)", false, false},
    };
    for (const auto &c : cases) {
        // The start result is compared with 1 as a number, whereas the end result is used as a
        // plain yes or no.
        EXPECT_EQ(def->isBlockStart(c.line) >= 1, c.start) << c.line;
        EXPECT_EQ(def->isBlockEnd(c.line), c.end) << c.line;
        // A long line's marks, found a few units at a time in its text,
        // checked while it was coloured.
        HighlightDefinition::MarkPass pass = def->beginMarkPass(c.line, true);
        // So small a stretch puts cuts inside words, strings and comment marks even in short
        // lines. The answers have to agree with the calls above, which take the line whole.
        pass.stretch = 3;
        // The results in pass.found are read after the call reports that it is done.
        while (!def->continueMarkPass(pass, 0)) { }
        EXPECT_EQ(pass.found.blockStart, c.start) << c.line;
        EXPECT_EQ(pass.found.blockEnd, c.end) << c.line;
    }
}

TEST(Bracketdef, SymbolsForTheInformationBar)
{
    auto def = bracketdef();
    const struct {
        const char *line;
        const char *name;
        const char *type;
    } cases[] = {
        {"        Device (PCI0)", "PCI0", "Device"},
        {"    Method (_STA, 0, NotSerialized)  // _STA: Status", "_STA", "Method"},
        {"    Scope (\\_SB.PCI0)", "\\_SB.PCI0", "Scope"},
        {"    Name (_HID, EisaId (\"PNP0A08\"))", "_HID", "Name"},
        {"    OperationRegion (GNVS, SystemMemory, 0xDEAD0000, 0x0100)", "GNVS", "OperationRegion"},
        {"    Field (ECOR, ByteAcc, Lock, Preserve)", "ECOR", "Field"},
    };
    for (const auto &c : cases) {
        const auto symbols = def->ScanSymbols(c.line);
        // ScanSymbols gives null for a line without symbols, so this has to stop the test before
        // the pointer is used.
        ASSERT_TRUE(symbols) << c.line;
        ASSERT_EQ(symbols->size(), 1) << c.line;
        EXPECT_EQ(symbols->first()->Name, c.name);
        EXPECT_EQ(symbols->first()->Type, c.type);
    }
    // "IndexField (" contains "Field (", yet must not be taken for a Field symbol.
    EXPECT_EQ(def->ScanSymbols("    IndexField (IDX, DAT, ByteAcc, NoLock, Preserve)"), nullptr);
}

TEST(Bracketdef, ColoursADisassemblyMadeAtTestTime)
{
    QTemporaryDir dir;
    const QString text = disassembledFixture(dir.path());
    ASSERT_FALSE(text.isEmpty());
    auto def = bracketdef();
    expectWellColoured(*def, text);
}

// Runs the same checks on firmware text that differs from machine to machine, so
// expectWellColoured can't rely on particular names or line counts beyond its minimum.
TEST(Bracketdef, ColoursThisMachinesOwnTable)
{
    QTemporaryDir dir;
    // No value means the table can't be had here and the test is skipped; a value that is empty
    // counts as a failure.
    const std::optional<QString> text = orvane::test::disassembleMachineTable(dir.path());
    if (!text)
        GTEST_SKIP() << "this machine's DSDT is not readable here";
    ASSERT_FALSE(text->isEmpty());
    auto def = bracketdef();
    expectWellColoured(*def, *text);
}

// Text lines keep their runs packed: read back, each line's segments must be
// exactly the runs colouring emitted for it, field for field.
TEST(Bracketdef, TextLinesKeepExactlyTheRunsColouringEmits)
{
    QTemporaryDir dir;
    const QString text = disassembledFixture(dir.path());
    ASSERT_FALSE(text.isEmpty());
    auto def = bracketdef();
    const ColouredDocument doc = colour(*def, text);
    GapBuffer buffer;
    buffer.setText(text);
    // Carried from line to line as in colour(), so both sides start each line in the same context.
    HighlightContext *open = nullptr;
    int32_t offset = 0;
    for (qsizetype i = 0; i < doc.lines.size(); ++i) {
        const QString &lineText = doc.lines[i];
        // Counts code points, not UTF-16 units: a character outside the BMP adds 1 here but 2 to
        // the string's size. The line end is included.
        const auto length = int32_t(lineText.toUcs4().size());
        // "\r\n" is tested first, because such a line also ends with '\n' and would otherwise get
        // a delimiter of 1.
        const int32_t delimiter = lineText.endsWith("\r\n") ? 2 : lineText.endsWith('\n') ? 1 : 0;
        TextLine line(offset, length, delimiter, 4);
        open = line.Highlight(def.get(), buffer, open, 0x123456);
        // Each line's position is the sum of the lengths before it, so the lines have to be
        // visited in document order.
        offset += length;

        QList<RecordedRun> got;
        for (const auto &s : line.segments()) {
            RecordedRun r {s->offset(), s->length(), s->Type, s->getTextColor(), s->getBackgroundColor(), s->bold,
                s->italic, s->underline};
            // Segments that are not placeholders keep the label fields at their defaults. A
            // placeholder's box colour is stored apart from the ordinary background and replaces
            // it for the comparison.
            if (const auto *p = dynamic_cast<const TextPlaceholder *>(s.get())) {
                r.labelOffset = p->textRange.offset();
                r.labelLength = p->textRange.length();
                r.background = p->placeholderBackgroundColor;
            }
            got.append(r);
        }
        // A copy, since the expected runs are adjusted below: a label run with background 0 is
        // expected to read back with the default box colour.
        QList<RecordedRun> want = doc.runs[i];
        for (RecordedRun &r : want)
            if (r.labelOffset >= 0 && r.background == 0)
                r.background = TextPlaceholder::kDefaultBackground; // a placeholder's box colour by default
        // Stops before the loop below would index past the shorter list.
        ASSERT_EQ(got.size(), want.size()) << "line " << i + 1;
        for (qsizetype k = 0; k < got.size(); ++k) {
            const RecordedRun &a = got[k], &b = want[k];
            EXPECT_EQ(std::tie(a.offset, a.length, a.type, a.color, a.background, a.bold, a.italic, a.underline,
                          a.labelOffset, a.labelLength),
                std::tie(b.offset, b.length, b.type, b.color, b.background, b.bold, b.italic, b.underline,
                    b.labelOffset, b.labelLength))
                << "line " << i + 1 << " run " << k;
        }
    }
    EXPECT_GT(offset, 0);
}

// Colouring's shortcuts (one alternative at a time, word lookups, skipped
// searches) against the plain search of the joined patterns, on a real
// disassembly with some hand-made lines after it.
TEST(Bracketdef, DisassemblyColoursAsByThePlainSearch)
{
    QTemporaryDir dir;
    QString text = disassembledFixture(dir.path());
    ASSERT_FALSE(text.isEmpty());
    // The additions carry comments across line ends, put escaped quotes in a string, and place
    // characters of two UTF-16 units before tokens, where an offset counted in the wrong unit
    // would show.
    text += QString::fromUtf8(
        "    Name (_OSI, \"Windows \\\"2009\\\"\") // _OSI: Operating System Interfaces\n"
        "    /* opened Store (Local0, Arg1)\n"
        "       still 0x10 \xF0\x9F\x98\x80 */ Store (Local0, Arg1) /* again\n"
        "    */ Device(PCI0){ IndexField (IDX, DAT, ByteAcc) { }\n"
        "    If (LAnd (LEqual (Arg0, 0xFFFF), LNotEqual (Local7, Ones))) {} Else {\n"
        "    Method (_STA, 0, NotSerialized) { Return (0x0F) } // \xF0\x9F\x98\x80 _ADR\n"
        "\tSTORE (local0, ARG1) storex xStore _SB_ _S3D \\_SB.PCI0.LPCB Field(EC, ByteAcc)\n"
        "    Local0 <<= 2; Local1 = Local0 != Local2 && !Local3 // ASL+\n"
        "    Name (\xC3\xA9T\xC3\xA9, Buffer () { 0x01 }) ScopeScope (x)\r\n"
        // Every character a symbol kind needs, but not in its place; then in place after non-ASCII.
        "    eNam (x) Nameless(y) (Name) Fieldx (F) DeviceMethod(z) OperationRegion( Scope\t(A)\n"
        "    \xC3\xA9 Device (\xC3\xA9X) Method(M\xE2\x84\xAA) Field (\xF0\x9F\x98\x80)\n"
        "Name (A) Name (A) Name (B)\n");
    auto def = bracketdef();
    // Flattens each line's symbols into one string of key, offset and type. A line without symbols
    // adds an empty string, so the indices stay in step with the lines.
    const auto symbols = [&](const QStringList &lines) {
        QStringList out;
        for (const QString &line : lines) {
            QString found;
            if (const auto table = def->ScanSymbols(line))
                for (auto it = table->begin(); it != table->end(); ++it)
                    found += QStringLiteral("%1@%2:%3 ").arg(it.key()).arg((*it)->Offset).arg((*it)->Type);
            out.append(found);
        }
        return out;
    };
    // The switch is static and outlives this test. No ASSERT stands between turning it off and on
    // again, so an early return can't leave later tests on the plain search.
    AlternationSearch::setEnabled(false);
    const ColouredDocument plain = colour(*def, text);
    const QStringList plainSymbols = symbols(plain.lines);
    AlternationSearch::setEnabled(true);
    // Uses the same definition object as the plain pass, which the comparison of openAtEnd needs,
    // since it compares context pointers.
    const ColouredDocument fast = colour(*def, text);
    const QStringList fastSymbols = symbols(fast.lines);

    ASSERT_EQ(fast.lines, plain.lines);
    for (qsizetype i = 0; i < plain.lines.size(); ++i) {
        EXPECT_EQ(fast.runs[i], plain.runs[i]) << "line " << i + 1 << ": " << plain.lines[i].toStdString();
        EXPECT_EQ(fastSymbols[i], plainSymbols[i]) << "line " << i + 1;
    }
    EXPECT_EQ(fast.blockStarts, plain.blockStarts);
    EXPECT_EQ(fast.blockEnds, plain.blockEnds);
    EXPECT_EQ(fast.openAtEnd, plain.openAtEnd);
    // Two empty symbol lists would also be equal, so this shows that the comparison covered
    // something.
    EXPECT_GT(plainSymbols.join("").size(), 0);

    // Most lines skip the symbol search outright: they lack a character each kind needs.
    AlternationSearch kinds;
    for (const auto &kind : def->symbolKinds())
        kinds.append(kind->EntryRegex());
    // True rules a match out, and false merely means that the search has to be run. The last case
    // contains the needed characters in the wrong order, so it is not ruled out although it holds
    // no symbol.
    EXPECT_TRUE(kinds.cannotMatch("            Store (Local0, Arg1)", true, true));
    EXPECT_TRUE(kinds.cannotMatch("            Return (Zero)", true, true));
    EXPECT_FALSE(kinds.cannotMatch("    Name (_HID, EisaId (\"PNP0A08\"))", true, true));
    EXPECT_FALSE(kinds.cannotMatch("    eNam (x)", true, true)); // needs checked, order left to the search
}
