// Folds, automatic indentation and the hovered block on real disassemblies:
// the shipped definition's block markers, through the control, against the
// structure of braces that iasl wrote.
#include "EditorProbe.h"
#include "support/Iasl.h"

#include "editor/text/LineManager.h"
#include "editor/text/TextLine.h"

#include <QElapsedTimer>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Where the braces of a text pair up, counting them outside strings and
// comments across the whole text. Written apart from the markers, as the
// reference they must meet.
struct BraceStructure {
    QSet<int> starts; // lines holding a "{" that stays open past the line
    QSet<int> ends; // lines holding a "}" that closes no "{" of its own line
    QMap<int, int> closeOf; // start line -> the line closing its last such "{" (-1: none)
    QMap<int, int> openOf; // end line -> the line opening its first such "}" (-1: none)
    QMap<int, int> opensPerLine; // start line -> how many such "{" it holds
    QMap<int, int> closesPerLine; // end line -> how many such "}" it holds
    // Line -> the start of the innermost block it stands in (a block holds the
    // lines after its start up to and including its end); -1 outside every block.
    QList<int> enclosing;
};

BraceStructure braceStructure(const QStringList &lines)
{
    BraceStructure s;
    QList<int> openLine, closeLine; // per brace, in the order they open
    QList<int> open; // braces still open
    QMap<int, int> lastOpen; // start line -> its last brace still open at the line's end
    bool inComment = false;
    for (int i = 0; i < lines.size(); ++i) {
        s.enclosing.append(open.isEmpty() ? -1 : openLine[open.last()]);
        const QString &t = lines[i];
        for (qsizetype k = 0; k < t.size(); ++k) {
            const QChar c = t[k];
            const QChar next = k + 1 < t.size() ? t[k + 1] : QChar();
            if (inComment) {
                if (c == '*' && next == '/') {
                    inComment = false;
                    ++k;
                }
            } else if (c == '/' && next == '*') {
                inComment = true;
                ++k;
            } else if (c == '/' && next == '/') {
                break;
            } else if (c == '"') {
                for (++k; k < t.size() && t[k] != '"'; ++k)
                    if (t[k] == '\\')
                        ++k;
            } else if (c == '{') {
                open.append(int(openLine.size()));
                openLine.append(i);
                closeLine.append(-1);
            } else if (c == '}') {
                const int brace = open.isEmpty() ? -1 : open.takeLast();
                if (brace >= 0)
                    closeLine[brace] = i;
                if (brace >= 0 && openLine[brace] == i)
                    continue;
                if (!s.ends.contains(i))
                    s.openOf[i] = brace >= 0 ? openLine[brace] : -1;
                s.ends.insert(i);
                ++s.closesPerLine[i];
            }
        }
        for (int brace : open)
            if (openLine[brace] == i) {
                s.starts.insert(i);
                ++s.opensPerLine[i];
                lastOpen[i] = brace;
            }
    }
    for (auto it = lastOpen.cbegin(); it != lastOpen.cend(); ++it)
        s.closeOf[it.key()] = closeLine[it.value()];
    for (int i : s.ends)
        s.enclosing[i] = s.openOf[i];
    return s;
}

int firstLineHolding(const QStringList &lines, const QString &needle)
{
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].contains(needle))
            return i;
    return -1;
}

QStringList linesOf(const QString &text)
{
    QStringList out = text.split('\n');
    for (QString &l : out)
        if (l.endsWith('\r'))
            l.chop(1);
    return out;
}

// The editor with the block the hovered-block overlay reads opened up.
struct BlockProbe : EditorProbe {
    using CodeEditField::OpeningBlockLineForLine;
};

struct Blocks : ::testing::Test {
    BlockProbe editor;
    ManualTicks clock;

    void load(const QString &text)
    {
        editor.setText(text);
        editor.show();
        QApplication::processEvents();
        editor.setFocus();
    }

    // `text` in the editor with the shipped definition, coloured to the end.
    void loadColoured(const QString &text)
    {
        editor.setSyntaxDefinition(bracketdef());
        editor.setEnableLineFoldings(true);
        load(text);
        QElapsedTimer t;
        t.start();
        do
            QApplication::processEvents();
        while (editor.highlighterRunning() && t.elapsed() < 60000);
        ASSERT_FALSE(editor.highlighterRunning());
    }

    TextLine *line(int i) { return editor.lines()->getLine(i); }

    // The lines a fold of `start` hides, as [first, last]; {-1, -1} for none.
    std::pair<int, int> foldedRange(int start)
    {
        editor.ToggleLineFold(start);
        int first = -1, last = -1;
        for (int i = 0; i < editor.LineCount(); ++i)
            if (!editor.lines()->lineIsVisible(i)) {
                if (first < 0)
                    first = i;
                last = i;
            }
        editor.UnfoldAllLines();
        return {first, last};
    }

    int hoveredBlockStart(int lineIndex)
    {
        editor.MouseOverBlock.reset();
        editor.CreateMouseOverBlockHighlight(lineIndex);
        return editor.MouseOverBlock ? editor.MouseOverBlock->value(QStringLiteral("startLine")).toInt() : -1;
    }

    // Every line's marks, every block's partner and every line's hovered
    // block (the block the overlay would show) as the braces say.
    void expectBlocksAsTheBracesSay(const QString &text)
    {
        const QStringList lines = linesOf(text);
        ASSERT_EQ(lines.size(), editor.LineCount());
        const BraceStructure braces = braceStructure(lines);
        LineManager &table = *editor.lines();
        for (int i = 0; i < lines.size(); ++i) {
            const std::string where = "line " + std::to_string(i + 1) + ": " + lines[i].toStdString();
            EXPECT_EQ(line(i)->isBlockStart, braces.starts.contains(i)) << where;
            EXPECT_EQ(line(i)->isBlockEnd, braces.ends.contains(i)) << where;
            if (braces.opensPerLine.value(i) == 1) {
                EXPECT_EQ(table.nextBlockEndLine(i, false), braces.closeOf.value(i, -1)) << where;
            }
            if (braces.closesPerLine.value(i) == 1) {
                EXPECT_EQ(table.previousBlockStartLine(i, false), braces.openOf.value(i, -1)) << where;
            }
            if (braces.enclosing[i] >= 0 || braces.starts.contains(i)) {
                const int hovered = line(i)->isBlockStart ? i : editor.OpeningBlockLineForLine(i);
                EXPECT_EQ(hovered, braces.starts.contains(i) ? i : braces.enclosing[i]) << where;
            }
        }
    }
};

// A table in the shape the fixtures share: `body` inside one device.
QByteArray table(const char *body)
{
    return QByteArray(R"(DefinitionBlock ("", "DSDT", 2, "ORVANE", "TEST", 0x00000001)
{
    Scope (\_SB)
    {
        Device (DEV0)
        {
)") + body + R"(
        }
    }
}
)";
}

struct Shape {
    const char *what;
    const char *asl;
    const char *opens; // text of the line whose block is folded
    int hides; // lines its fold hides, as iasl lays the block out
};

// Each line shape real disassemblies hold, the block around it or on it.
const Shape kShapes[] = {
    {"a brace after an inline comment, code after the brace",
        R"(Method (_DSM, 4, Serialized)
{
    Switch (ToBuffer (Arg0))
    {
        Case (ToUUID ("e5c937d0-3553-4d7a-9117-ea4d19c3434d"))
        {
            Switch (ToInteger (Arg2))
            {
                Case (Zero) { Return (Buffer () { 0x03 }) }
            }
        }
    }
    Return (Zero)
})",
        "Case (ToUUID", 11},
    {"a brace after an inline comment, a Return opening a package after it",
        R"(Method (MDS2, 4, Serialized)
{
    Switch (ToBuffer (Arg0))
    {
        Case (ToUUID ("a0b5b7c6-1318-441c-b0c9-fe695eaf949b"))
        {
            Return (Package () { "device-id", Buffer () { 0x7B, 0x00 } })
        }
    }
    Return (Zero)
})",
        "Case (ToUUID", 8},
    {"If, ElseIf and Else each open their own block",
        R"(Method (MIFE, 1, NotSerialized)
{
    If ((Arg0 == One)) { Return (One) }
    ElseIf ((Arg0 == 0x02)) { Return (0x02) }
    Else { Return (Zero) }
})",
        "ElseIf", 2},
    {"empty bodies written on one line",
        R"(Method (MEMP, 1, NotSerialized)
{
    If (Arg0) { }
    While (Zero) { }
    Return (Zero)
})",
        "Method (MEMP", 4},
    {"a ToUUID comparison with its comment before the brace's line",
        R"(Method (MUID, 1, NotSerialized)
{
    If ((Arg0 == ToUUID ("3dddfaa6-361b-4eb4-a424-8d10089d1653"))) { Return (One) }
    Return (Zero)
})",
        "If ((Arg0 == ToUUID", 2},
    {"a pin list: a brace with a comment after it",
        R"(Name (RPIN, ResourceTemplate ()
{
    GpioInt (Level, ActiveHigh, Exclusive, PullDefault, 0x0000, "\\_SB.GPO0", 0x00, ResourceConsumer, ,) { 0x0012 }
}))",
        "// Pin list", 2},
    {"an interrupt list on one line",
        R"(Name (RIRQ, ResourceTemplate ()
{
    IRQNoFlags () {1}
    IO (Decode16, 0x0CF8, 0x0CF8, 0x01, 0x08, )
}))",
        "Name (RIRQ", 9},
    {"buffer bytes whose text column shows braces and comment marks",
        R"(Name (BUF0, Buffer () { 0x7B, 0x7D, 0x2F, 0x2A, 0x7B, 0x22, 0x01, 0x02, 0x03, 0x7D, 0x7D, 0x2A, 0x2F }))",
        "Name (BUF0", 3},
    {"strings holding braces", R"(Name (PSTR, Package () { "{", "}", "a { b", "c */ d" }))", "Name (PSTR", 5},
    {"packages closed by }) and },",
        R"(Name (_PRT, Package ()
{
    Package () { 0xFFFF, Zero, Zero, Zero },
    Package () { 0xFFFF, One, One, Zero }
}))",
        "Name (_PRT", 16},
    {"a Case on a package, its list inside the predicate",
        R"(Method (MCPK, 1, Serialized)
{
    Switch (ToInteger (Arg0))
    {
        Case (Package () { 0x02, 0x03 }) { Return (One) }
        Default { Return (Zero) }
    }
})",
        "Switch (", 16},
    {"a ToPLD buffer inside a package",
        R"(Name (_PLD, Package ()
{
    ToPLD (PLD_Revision = 0x2, PLD_IgnoreColor = 0x1, PLD_Panel = "UNKNOWN")
}))",
        "Name (_PLD", 30},
};

} // namespace

// Each shape: the block folds from its own line to the brace that closes it,
// and every line of the table is marked and paired as its braces say.
TEST_F(Blocks, EachShapeFoldsExactlyItsBlock)
{
    for (const Shape &shape : kShapes) {
        SCOPED_TRACE(shape.what);
        QTemporaryDir dir;
        const QString text = orvane::test::disassembleAsl(dir.path(), table(shape.asl));
        ASSERT_FALSE(text.isEmpty()) << "iasl could not compile and disassemble the fixture";
        loadColoured(text);
        expectBlocksAsTheBracesSay(text);

        const QStringList lines = linesOf(text);
        int start = firstLineHolding(lines, shape.opens);
        ASSERT_GE(start, 0) << text.toStdString();
        if (!line(start)->isBlockStart && lines.value(start + 1).trimmed() == "{")
            ++start; // iasl writes the brace on the next line
        EXPECT_EQ(foldedRange(start), std::make_pair(start + 1, start + shape.hides)) << text.toStdString();
        EXPECT_EQ(hoveredBlockStart(start + shape.hides), start) << "the overlay over the closing line";
    }
}

// Folding the outermost blocks of a table holding every shape: the
// DefinitionBlock hides everything up to its last line, Scope (_SB) everything
// up to its own brace.
TEST_F(Blocks, AWholeTableOfEveryShapeFoldsAsItsBracesSay)
{
    QByteArray body;
    for (const Shape &shape : kShapes)
        body += QByteArray(shape.asl) + "\n";
    QTemporaryDir dir;
    const QString text = orvane::test::disassembleAsl(dir.path(), table(body.constData()));
    ASSERT_FALSE(text.isEmpty());
    loadColoured(text);
    expectBlocksAsTheBracesSay(text);

    const QStringList lines = linesOf(text);
    const int definition = firstLineHolding(lines, "DefinitionBlock (") + 1;
    const int lastBrace = int(lines.lastIndexOf("}"));
    EXPECT_EQ(foldedRange(definition), std::make_pair(definition + 1, lastBrace));
    const int scope = firstLineHolding(lines, "    Scope (_SB)") + 1;
    EXPECT_EQ(foldedRange(scope), std::make_pair(scope + 1, lastBrace - 1));
}

// Braces as people write them when they patch a table by hand: on the lines
// of the code they open and close, around else, in strings and comments.
TEST_F(Blocks, HandWrittenBracesFoldAsTheyPair)
{
    const QString text = QStringLiteral(R"(DefinitionBlock ("", "DSDT", 2, "ORVANE", "TEST", 0x00000001) {
    Scope (\_SB) {
        Method (_STA, 0, NotSerialized) {
            If (LEqual (OSYS, 0x07D0)) { Return (0x0F) }
            If (Arg0) {
                Store (One, Local0)
            } Else {
                Store (Zero, Local0)
            }
            If (Arg1) { Store (0x02, Local0) } Else {
                Store (0x03, Local0)
            } Return (Local0)
        }
        Device (EC0) { Name (_HID, "PNP0C09") // { in a comment
            Name (_UID, "}") /* } */ }
        Method (_PTS, 1) { If (Arg0) {
            Notify (\_SB, 0x80) } }
        /* a remark over
           two lines { */ Method (M2, 0) {
            Return (Buffer (One) {0x00})
        }
    }
})");
    loadColoured(text);
    expectBlocksAsTheBracesSay(text);
    const QStringList lines = linesOf(text);
    EXPECT_EQ(foldedRange(0), std::make_pair(1, int(lines.size()) - 1));
    const int ifLine = firstLineHolding(lines, "If (Arg0) {");
    EXPECT_EQ(foldedRange(ifLine), std::make_pair(ifLine + 1, ifLine + 2)) << "If up to the line of its Else";
    EXPECT_EQ(foldedRange(ifLine + 2), std::make_pair(ifLine + 3, ifLine + 4)) << "Else up to its own brace";
}

// This machine's own table, where it can be read.
TEST_F(Blocks, ThisMachinesTableFoldsAsItsBracesSay)
{
    QTemporaryDir dir;
    const std::optional<QString> text = orvane::test::disassembleMachineTable(dir.path());
    if (!text)
        GTEST_SKIP() << "this machine's DSDT is not readable here";
    ASSERT_FALSE(text->isEmpty());
    loadColoured(*text);
    expectBlocksAsTheBracesSay(*text);
}

// Return after a line that opens a block with code after its brace indents the
// new line into the block; typing on the line that closes it aligns that line
// with the Case, not with a block further out.
TEST_F(Blocks, IndentationFollowsTheBraceAfterAnInlineComment)
{
    QTemporaryDir dir;
    QStringList lines = linesOf(orvane::test::disassembleAsl(dir.path(), table(kShapes[0].asl)));
    const int caseLine = firstLineHolding(lines, "Case (ToUUID");
    ASSERT_GE(caseLine, 0);
    const QString caseIndent = lines[caseLine].left(lines[caseLine].indexOf('C'));
    const int closing = braceStructure(lines).closeOf.value(caseLine, -1);
    ASSERT_GT(closing, caseLine);
    lines[closing].prepend('\t');
    loadColoured(lines.join('\n'));

    editor.setSelStart(editor.CharPosAtLineNum(closing) + int(lines[closing].size()));
    QTest::keyClick(&editor, 'x');
    EXPECT_EQ(editor.GetLine(closing), caseIndent + "}x\n");

    editor.setSelStart(editor.CharPosAtLineNum(caseLine) + int(lines[caseLine].size()));
    QTest::keyClick(&editor, Qt::Key_Return);
    EXPECT_EQ(editor.GetLine(caseLine + 1), caseIndent + "\t\n");
}
