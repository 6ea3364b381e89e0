#include "support/Iasl.h"
#include "support/LineColouring.h"

#include "editor/syntax/HighlightDefinition.h"
#include "editor/syntax/HighlightHost.h"
#include "editor/syntax/LineHighlighter.h"

#include "editor/text/GapBuffer.h"
#include "editor/text/LineManager.h"
#include "editor/text/MessageCenter.h"
#include "editor/text/MessageQueue.h"
#include "editor/text/MessageReceiver.h"
#include "editor/text/ModifiedLineRange.h"
#include "editor/text/ModifiedLineRangeManager.h"
#include "editor/text/TextLine.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

constexpr QRgb kComment = 0x3A7D2C;
constexpr QRgb kDeclaration = 0x1A3FB5;

std::shared_ptr<HighlightDefinition> bracketdef()
{
    auto def = std::make_shared<HighlightDefinition>();
    EXPECT_TRUE(def->loadFromXml(QFileInfo(ORVANE_RESOURCES_DIR "/Definitions/Bracketdef.xml")));
    return def;
}

// The least of an editor control the highlighter needs: its text, line table,
// waiting ranges and visible lines, turning the line table's change notices
// into waiting ranges and recording what the highlighter reports.
class StandInControl : public QObject, public HighlightHost, public MessageReceiver
{
public:
    explicit StandInControl(const QString &text, std::shared_ptr<HighlightDefinition> def = bracketdef())
    {
        lines = std::make_shared<LineManager>(buffer.get(), 4);
        MessageCenter::registerForMessage(this, lines.get());
        visible.CurrentIndex(); // the first paint has not happened: nothing on screen
        highlighter = std::make_unique<LineHighlighter>(this, def, modified, buffer, lines);
        highlighter->setSliceBudget(0); // one yield point per slice: fully deterministic
        MessageCenter::registerForMessage(this, highlighter.get());
        buffer->setText(text);
        lines->setText(buffer->Length());
        drain();
        reset();
    }
    ~StandInControl() override { MessageCenter::unregisterReceiver(this); }

    ModifiedLineRange *VisibleLineRange() override { return &visible; }
    void InvalidateLine(int line) override { invalidated.insert(line); }

    void receiveMessage(Message &m) override
    {
        if (m.Sender() == lines.get() && LineManager::noticeOf(m) == LineManager::LinesChanged) {
            const auto [first, count] = LineManager::changedLinesOf(m);
            if (highlighter)
                highlighter->linesChanged(first, count);
            modified->AddRange(std::make_shared<ModifiedLineRange>(first, count));
        }
        if (m.Sender() == highlighter.get()) {
            switch (LineHighlighter::noticeOf(m)) {
            case LineHighlighter::LineColoured:
                highlighted.append(LineHighlighter::colouredLineOf(m));
                break;
            case LineHighlighter::ScreenLinesColoured:
                ++screenBatches;
                break;
            case LineHighlighter::Finished:
                ++doneMessages;
                break;
            }
        }
    }

    void edit(int offset, int length, const QString &text)
    {
        buffer->replace(offset, length, text);
        lines->replace(offset, length, text);
        highlighter->start();
    }
    int lineStart(int line) const { return lines->getLine(line)->offset(); }
    int slices = 0;
    void drain()
    {
        while (highlighter->runSlice())
            ++slices;
    }
    void reset()
    {
        highlighted.clear();
        invalidated.clear();
        screenBatches = 0;
    }
    // Colour of the run under the line's first character.
    QRgb colourAt(int line, int column = 0) const
    {
        for (const auto &s : lines->getLine(line)->segments())
            if (column >= s->offset() && column < s->offset() + s->length())
                return s->getTextColor();
        return 0xFFFFFFFF;
    }

    std::shared_ptr<GapBuffer> buffer = std::make_shared<GapBuffer>();
    std::shared_ptr<LineManager> lines;
    std::shared_ptr<ModifiedLineRangeManager> modified = std::make_shared<ModifiedLineRangeManager>();
    ModifiedLineRange visible;
    std::unique_ptr<LineHighlighter> highlighter;
    QList<int> highlighted;
    QSet<int> invalidated;
    int screenBatches = 0;
    int doneMessages = 0;
};

QString hundredLines()
{
    QStringList l;
    for (int i = 0; i < 100; ++i)
        l << QString("Name (N%1, 0x01)").arg(i, 3, 10, QLatin1Char('0'));
    return l.join('\n');
}

QList<int> span(int from, int to)
{
    QList<int> out;
    for (int i = from; i <= to; ++i)
        out << i;
    return out;
}

} // namespace

TEST(LineHighlighter, BlockCommentTypedAndRemovedRecoloursTheRightLines)
{
    StandInControl c(hundredLines());
    ASSERT_EQ(c.lines->Count(), 100);
    EXPECT_EQ(c.colourAt(99), kDeclaration);

    // Typing "/*" at the start of line 10 turns lines 10 and after into comment.
    c.edit(c.lineStart(10), 0, "/*");
    c.drain();
    EXPECT_EQ(c.highlighted, span(10, 99));
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(c.colourAt(i), i < 10 ? kDeclaration : kComment) << "line " << i;
    EXPECT_EQ(c.lines->getLine(99)->Context, c.lines->getLine(10)->Context);
    EXPECT_NE(c.lines->getLine(10)->Context, nullptr);
    EXPECT_EQ(c.modified->RangeCount(), 0); // nothing follows line 99

    // "*/" typed at the end of line 50 gives lines 51 and after back.
    c.edit(c.lineStart(51) - 1, 0, "*");
    c.drain();
    c.reset();
    c.edit(c.lineStart(51) - 1, 0, "/");
    c.drain();
    EXPECT_EQ(c.highlighted, span(50, 99));
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(c.colourAt(i), i >= 10 && i <= 50 ? kComment : kDeclaration) << "line " << i;
    EXPECT_EQ(c.lines->getLine(99)->Context, nullptr);

    // Deleting the "/*" recolours 10 to 50, where the comment used to end; 51 keeps its colours.
    c.reset();
    c.edit(c.lineStart(10), 2, "");
    c.drain();
    EXPECT_EQ(c.highlighted, span(10, 50));
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(c.colourAt(i), kDeclaration) << "line " << i;
        EXPECT_EQ(c.lines->getLine(i)->Context, nullptr) << "line " << i;
    }
    EXPECT_FALSE(c.highlighter->isRunning());
}

TEST(LineHighlighter, PastedCommentEndRestoresTheLinesAfterIt)
{
    // Pasting "*/" rebuilds the line, which loses the context it left open;
    // the lines after it must still come back.
    StandInControl c(hundredLines());
    c.edit(c.lineStart(10), 0, "/*");
    c.drain();
    c.edit(c.lineStart(51) - 1, 0, "*/");
    c.drain();
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(c.colourAt(i), i >= 10 && i <= 50 ? kComment : kDeclaration) << "line " << i;
}

TEST(LineHighlighter, CarryForwardThroughTheDocumentRunsInSlices)
{
    StandInControl c(hundredLines());
    c.edit(c.lineStart(0), 0, "/*");
    c.slices = 0;
    c.drain();
    EXPECT_GE(c.slices, 99); // one line per slice with a zero budget
    EXPECT_EQ(c.colourAt(99), kComment);

    // The control's direct call for the caret line continues in the job too.
    c.reset();
    c.buffer->replace(0, 2, "");
    c.lines->replace(0, 2, "");
    c.modified->Clear();
    c.highlighter->HighlightLine(0, nullptr);
    EXPECT_EQ(c.highlighted, QList<int> {0});
    EXPECT_TRUE(c.highlighter->isRunning());
    c.drain();
    EXPECT_EQ(c.highlighted, span(0, 99));
    EXPECT_EQ(c.colourAt(99), kDeclaration);
}

TEST(LineHighlighter, ScreenLinesComeFirst)
{
    StandInControl c(hundredLines());
    c.lines->forgetColouring(); // as a new definition leaves them: no line is coloured
    c.modified->AddRange(std::make_shared<ModifiedLineRange>(0, 100));
    c.visible = ModifiedLineRange(40, 3); // a paint showed lines 40 to 42
    c.highlighter->start();
    c.drain();
    EXPECT_EQ(c.highlighted.mid(0, 4), (QList<int> {40, 41, 42, 0}));
    EXPECT_EQ(c.highlighted.size(), 100); // screen lines are not done twice
    EXPECT_EQ(c.screenBatches, 1);

    // Coloured lines on screen wait for their range like any other: colouring
    // them first again would only repaint their rows.
    c.reset();
    c.modified->AddRange(std::make_shared<ModifiedLineRange>(0, 100));
    c.visible = ModifiedLineRange(40, 3);
    c.highlighter->start();
    c.drain();
    EXPECT_EQ(c.highlighted, span(0, 99));
    EXPECT_EQ(c.screenBatches, 0);

    // Two waiting ranges: the one added last goes first; no paint, no batch.
    c.reset();
    c.modified->AddRange(std::make_shared<ModifiedLineRange>(10, 2));
    c.modified->AddRange(std::make_shared<ModifiedLineRange>(60, 2));
    c.highlighter->start();
    c.drain();
    EXPECT_EQ(c.highlighted, (QList<int> {60, 61, 10, 11}));
    EXPECT_EQ(c.screenBatches, 0);
}

TEST(LineHighlighter, MessagesKillAndOwnerGone)
{
    StandInControl c(hundredLines());
    // Kind 0 goes through the bus's queue, one message per tick.
    const auto queueDrained = [] { return !MessageCenter::queue() || !MessageCenter::queue()->isActive(); };
    EXPECT_TRUE(QTest::qWaitFor([&] { return c.doneMessages >= 1; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor(queueDrained, 10000));
    const int doneBefore = c.doneMessages;

    // Killed in the middle of a carry-forward: lines so far keep their colour, no Finished notice.
    c.edit(c.lineStart(10), 0, "/*");
    for (int i = 0; i < 20; ++i)
        c.highlighter->runSlice();
    c.highlighter->kill();
    EXPECT_FALSE(c.highlighter->isRunning());
    EXPECT_FALSE(c.highlighter->runSlice());
    EXPECT_EQ(c.colourAt(12), kComment);
    EXPECT_EQ(c.colourAt(99), kDeclaration);
    ASSERT_TRUE(QTest::qWaitFor(queueDrained, 10000));
    EXPECT_EQ(c.doneMessages, doneBefore);

    // Unknown lines are skipped without effect.
    c.reset();
    c.highlighter->HighlightLine(500, nullptr);
    EXPECT_TRUE(c.highlighted.isEmpty());
}

TEST(LineHighlighter, EndsQuietlyWhenTheControlIsGone)
{
    auto buffer = std::make_shared<GapBuffer>();
    auto lines = std::make_shared<LineManager>(buffer.get(), 4);
    buffer->setText("Name (A, 1)\nName (B, 2)");
    lines->setText(buffer->Length());
    auto modified = std::make_shared<ModifiedLineRangeManager>();
    modified->AddRange(std::make_shared<ModifiedLineRange>(0, 2));
    auto host = std::make_unique<StandInControl>("x");
    LineHighlighter h(host.get(), bracketdef(), modified, buffer, lines);
    host.reset();
    EXPECT_FALSE(h.runSlice());
    EXPECT_FALSE(h.isRunning());
    EXPECT_FALSE(lines->getLine(0)->isHighlighted());
    h.HighlightLine(0, nullptr);
    EXPECT_FALSE(lines->getLine(0)->isHighlighted());
}

TEST(LineHighlighter, RepairsFoldsThatNoLongerMatchTheirBlocks)
{
    StandInControl c("Device (A)\n{\n    Name (X, 1)\n}\nName (Y, 2)");
    ASSERT_TRUE(c.lines->getLine(1)->isBlockStart);
    ASSERT_TRUE(c.lines->getLine(3)->isBlockEnd);
    c.lines->toggleLineFolding(1);
    ASSERT_TRUE(c.lines->lineIsFolded(1));
    ASSERT_FALSE(c.lines->lineIsVisible(2));

    // The folded line stops opening a block (its brace is deleted): it is unfolded.
    c.edit(c.lineStart(1), 1, "");
    c.drain();
    EXPECT_FALSE(c.lines->lineIsFolded(1));
    EXPECT_TRUE(c.lines->lineIsVisible(2));
}

// Lines a fold hides are no screen lines: the screen's batch colours the rows
// around the fold, and the hidden lines wait for their own range, where
// colouring them folds nothing.
TEST(LineHighlighter, ScreenLinesAreTheRowsAFoldLeaves)
{
    StandInControl c("Scope (A)\n{\n    Device (B)\n    {\n    }\n}\nName (Z, 3)\nName (W, 4)");
    c.lines->toggleLineFolding(1); // hides 2..5
    // Only lines without colours go first: every line is left as colouring
    // without a definition leaves it, its block marks kept, on which the fold
    // stands (a new definition would forget those and the fold with them).
    for (int i = 0; i < 8; ++i)
        c.lines->getLine(i)->Highlight(nullptr, *c.buffer, nullptr, 0, nullptr);
    c.visible.setOffset(0);
    c.visible.setLength(8);
    c.visible.ResetIndex();
    c.modified->AddRange(std::make_shared<ModifiedLineRange>(7, 1));
    c.reset();
    c.highlighter->start();
    c.drain();
    EXPECT_EQ(c.highlighted, (QList<int> {0, 1, 6, 7}));

    c.modified->AddRange(std::make_shared<ModifiedLineRange>(2, 4));
    c.reset();
    c.highlighter->start();
    c.drain();
    EXPECT_EQ(c.highlighted, (QList<int> {2, 3, 4, 5}));
    EXPECT_FALSE(c.lines->lineIsFolded(3)) << "the block inside stays unfolded";
    EXPECT_TRUE(c.lines->lineIsFolded(1));
    EXPECT_EQ(c.lines->invisibleLines(), 4);
}

// Most lines of a disassembly repeat others; every one must still come out as
// colouring it alone from the line before gives, equal lines inside and
// outside a block comment included, and again after an edit ends the comment.
TEST(LineHighlighter, RepeatedLinesColourAsIfColouredAlone)
{
    QTemporaryDir dir;
    QByteArray asl = "DefinitionBlock (\"\", \"DSDT\", 2, \"ORVANE\", \"TEST\", 0x00000001)\n{\n";
    for (int i = 0; i < 6; ++i)
        asl += QStringLiteral("    Device (DV%1)\n    {\n        Name (_HID, \"ACPI0003\")\n"
                              "        Method (_STA, 1, NotSerialized)\n        {\n"
                              "            If (Arg0) { Return (One) }\n            Return (Zero)\n        }\n    }\n")
                   .arg(i)
                   .toUtf8();
    asl += "}\n";
    const QString aml = orvane::test::compileAsl(dir.path(), "repeats", asl);
    ASSERT_FALSE(aml.isEmpty());
    QFile::copy(aml, dir.filePath("dis.aml"));
    ASSERT_EQ(orvane::test::runIasl({"-d", "dis.aml"}, dir.path()).exitCode, 0);
    QFile dsl(dir.filePath("dis.dsl"));
    ASSERT_TRUE(dsl.open(QIODevice::ReadOnly));
    const QString tail = "Return (Zero)\n/*\nReturn (Zero)\n    Device (DV0)\n*/\nReturn (Zero)\n    Device (DV0)\n";
    StandInControl c(QString::fromUtf8(dsl.readAll()) + tail);
    HighlightDefinition *const def = c.highlighter->definition.get();

    const auto expectColouredAsAlone = [&] {
        HighlightContext *open = nullptr;
        QSet<const LineSymbolTable *> tables;
        int withSymbols = 0;
        for (int i = 0; i < c.lines->Count(); ++i) {
            TextLine *const line = c.lines->getLine(i);
            TextLine alone(line->offset(), line->length(), line->delimiterLength, 4);
            open = alone.Highlight(def, *c.buffer, open, 0);
            EXPECT_EQ(orvane::test::colouringOf(*line), orvane::test::colouringOf(alone)) << "line " << i + 1;
            if (line->LineSymbols()) {
                ++withSymbols;
                tables.insert(line->LineSymbols().get());
            }
        }
        // Equal lines hold equal symbols, each in a table of its own.
        EXPECT_EQ(tables.size(), withSymbols);
        EXPECT_GT(withSymbols, 12);
    };
    expectColouredAsAlone();

    const int opener = c.lines->Count() - 7; // the text ends with a line end: its last line is empty
    ASSERT_EQ(c.buffer->getText(c.lineStart(opener), 2), "/*");
    c.edit(c.lineStart(opener), 2, "");
    c.drain();
    expectColouredAsAlone();
}

// Colouring a line nobody has asked for keeps no record of it: the table keeps
// its end context, block marks and whether it has symbols, and a line asked
// for later is coloured as it was. Colouring kept from another definition is
// never used to make a line's runs.
TEST(LineHighlighter, LinesColouredOffScreenKeepNoRecord)
{
    QString text = "DefinitionBlock (\"\", \"DSDT\", 2, \"ORVANE\", \"TEST\", 0x00000001)\n{\n";
    for (int i = 0; i < 40; ++i)
        text += QStringLiteral("    Device (D%1)\n    {\n        /* a comment\n           over lines */\n"
                               "        Name (_ADR, 0x%2)\n    }\n")
                    .arg(i, 3, 10, QLatin1Char('0'))
                    .arg(i, 4, 16, QLatin1Char('0'));
    text += "}\n";
    StandInControl c(text);
    ASSERT_EQ(c.lines->recordCount(), 0u);
    HighlightDefinition *const def = c.highlighter->definition.get();

    HighlightContext *open = nullptr;
    int withSymbols = 0;
    for (int i = 0; i < c.lines->Count(); ++i) {
        const int32_t start = c.lines->lineOffset(i);
        const int32_t length = c.lines->lineLength(i);
        TextLine alone(start, length, i + 1 < c.lines->Count() ? 1 : 0, 4);
        open = alone.Highlight(def, *c.buffer, open, 0);
        EXPECT_EQ(c.lines->endContext(i), alone.Context) << "line " << i + 1;
        EXPECT_EQ(c.lines->lineIsBlockStart(i), bool(alone.isBlockStart)) << "line " << i + 1;
        const bool symbols = alone.LineSymbols() && !alone.LineSymbols()->isEmpty();
        EXPECT_EQ(c.lines->lineHasSymbols(i), symbols) << "line " << i + 1;
        withSymbols += symbols;
    }
    EXPECT_EQ(withSymbols, 80);
    EXPECT_EQ(c.lines->recordCount(), 0u) << "reading what colouring kept makes no record";
    // Folding reads the marks kept without records.
    EXPECT_EQ(c.lines->nextBlockEndLine(1, false), c.lines->Count() - 2);

    // A line asked for comes back with runs and symbols, as colouring it gave.
    TextLine *const name = c.lines->getLine(6);
    ASSERT_NE(name->LineSymbols(), nullptr);
    EXPECT_EQ(name->LineSymbols()->keys(), QStringList {"_ADR"});
    EXPECT_TRUE(name->isHighlighted());
    EXPECT_EQ(c.colourAt(4, 8), kComment);
    EXPECT_EQ(c.lines->recordCount(), 2u);

    // Another definition: what the table kept is not used to colour a line.
    c.highlighter->definition = bracketdef();
    EXPECT_FALSE(c.lines->getLine(10)->isHighlighted());
    EXPECT_NE(c.colourAt(10, 8), kComment);
    c.lines->forgetColouring();
    EXPECT_FALSE(c.lines->lineHasSymbols(6));
    EXPECT_FALSE(c.lines->lineHasSymbols(12));
}

namespace {

// Every line of `c` against the same text coloured line by line at once.
void expectColouredAsAtOnce(StandInControl &c, const char *when)
{
    HighlightDefinition *const def = c.highlighter->definition.get();
    HighlightContext *open = nullptr;
    for (int i = 0; i < c.lines->Count(); ++i) {
        TextLine alone(c.lines->lineOffset(i), c.lines->lineLength(i), i + 1 < c.lines->Count() ? 1 : 0, 4);
        open = alone.Highlight(def, *c.buffer, open, 0);
        EXPECT_EQ(orvane::test::colouringOf(*c.lines->getLine(i)), orvane::test::colouringOf(alone))
            << when << ", line " << i;
    }
}

} // namespace

// A line several times longer than the highlighter colours in one step, with
// comments, strings and a block comment left open at its end.
TEST(LineHighlighter, ALongLineColouredOverManySlicesEndsAsColouredAtOnce)
{
    QString longLine;
    for (int i = 0; longLine.size() < 3 * LineHighlighter::kLongLineLength; ++i)
        longLine += QString("Name (N%1, \"s %1\") /* c%1 */ Store (0x%1, Local0) ").arg(i);
    longLine += "/* open";
    StandInControl c("Device (A)\n{\n" + longLine + "\nName (B, 1)\n}\n");
    // The copies of the line's text made for colouring are given back a stretch per step.
    c.highlighter->setReleasedStretch(4096);
    EXPECT_GE(c.slices, 10) << "coloured a stretch per slice";
    expectColouredAsAtOnce(c, "loaded");
    EXPECT_EQ(c.colourAt(3), kComment) << "the comment open at its end carries on";

    // Two edits of the line, the second while its colouring is under way.
    const int at = c.lineStart(2);
    c.edit(at + 100, 0, "\"q\" ");
    for (int i = 0; i < 3; ++i)
        c.highlighter->runSlice();
    c.edit(at + 9000, 0, "*/ Name (C, 2) ");
    c.drain();
    expectColouredAsAtOnce(c, "edited");
    EXPECT_EQ(c.colourAt(3), kComment);

    // Closing the comment at its end gives the lines after it back.
    c.edit(c.lineStart(3) - 1, 0, " */");
    c.drain();
    expectColouredAsAtOnce(c, "closed");
    EXPECT_EQ(c.colourAt(3), kDeclaration);
    EXPECT_FALSE(c.highlighter->isRunning());
}

// Several long lines, some next to each other, with a definition and without
// one, and an edit on one of them: the run ends, every line coloured as at
// once. (A long line's colouring is not started again whenever another long
// line took its place before it was taken.)
TEST(LineHighlighter, SeveralLongLinesAreEachColouredAndTheRunEnds)
{
    const auto longLine = [](int n) {
        QString line;
        for (int i = 0; line.size() < 5 * LineHighlighter::kLongLineLength / 2; ++i)
            line += QString("Store (0x%1, Local%2) /* c */ ").arg(i).arg(n);
        return line;
    };
    const QString text = "Device (A)\n{\n" + longLine(0) + "\n" + longLine(1) + "\n" + longLine(2)
                         + "\nName (B, 1)\n" + longLine(3) + "\n}\n";
    for (const bool withDefinition : {true, false}) {
        SCOPED_TRACE(withDefinition ? "with a definition" : "without one");
        StandInControl c("Device (A)", withDefinition ? bracketdef() : nullptr);
        const auto drainAtMost = [&](int slices) {
            int n = 0;
            while (n < slices && c.highlighter->runSlice())
                ++n;
            return n;
        };
        // Without a definition only long lines wait for the highlighter.
        const auto expectDone = [&](const char *when) {
            if (withDefinition) {
                expectColouredAsAtOnce(c, when);
                return;
            }
            for (const int i : {2, 3, 4, 6}) {
                TextLine alone(c.lines->lineOffset(i), c.lines->lineLength(i), 1, 4);
                alone.ParseLine(*c.buffer, 0);
                EXPECT_EQ(orvane::test::colouringOf(*c.lines->getLine(i)), orvane::test::colouringOf(alone))
                    << when << ", line " << i;
            }
        };
        c.edit(0, c.buffer->Length(), text);
        EXPECT_LT(drainAtMost(20000), 20000) << "the run never ends";
        expectDone("loaded");

        c.edit(c.lineStart(3) + 100, 0, "Store ");
        c.highlighter->runSlice();
        c.edit(c.lineStart(6) + 7, 0, "(");
        EXPECT_LT(drainAtMost(20000), 20000) << "the run never ends";
        expectDone("edited");
        EXPECT_FALSE(c.highlighter->isRunning());
    }
}

// Without a definition a long line is cut into words, blanks and tabs a
// stretch per slice, and ends cut as at once, an edit made meanwhile included.
TEST(LineHighlighter, ALongLineWithoutDefinitionIsCutOverSlicesAsAtOnce)
{
    QString longLine;
    for (int i = 0; longLine.size() < 40 * LineHighlighter::kLongLineLength; ++i)
        longLine += QString("Store\t(0x%1,  Local0) ").arg(i);
    StandInControl c("Name (A, 1)\r\n" + longLine + "\r\nName (B, 2)", nullptr);
    EXPECT_GE(c.slices, 4) << "cut a stretch per slice";
    const auto expectCutAsAtOnce = [&](const char *when) {
        TextLine alone(c.lines->lineOffset(1), c.lines->lineLength(1), 2, 4);
        alone.ParseLine(*c.buffer, 0);
        EXPECT_FALSE(alone.runs().empty());
        EXPECT_EQ(orvane::test::colouringOf(*c.lines->getLine(1)), orvane::test::colouringOf(alone)) << when;
    };
    expectCutAsAtOnce("loaded");

    const int at = c.lineStart(1);
    c.edit(at + 70000, 0, "x y");
    c.highlighter->runSlice();
    c.edit(at + 5, 0, "\t ");
    c.drain();
    expectCutAsAtOnce("edited");
}

namespace {

// Counts the lines whose runs the table has made again.
struct CountingRunsMaker : LineRunsMaker {
    explicit CountingRunsMaker(LineRunsMaker *inner) : inner(inner) { }
    bool remakeRuns(TextLine &line, HighlightContext *start, const void *madeWith) override
    {
        ++calls;
        return inner->remakeRuns(line, start, madeWith);
    }
    LineRunsMaker *inner;
    int calls = 0;
};

} // namespace

// Making a line's runs again colours it whole in one call: a line longer than
// a cell is kept for is handed out with the runs its colouring made, whether
// the highlighter coloured it off screen a stretch at a time or the table was
// given it coloured at once. Its marks are those of the line coloured at once.
TEST(LineHighlighter, ALongLineColouredOffScreenIsHandedOutWithoutColouringItAgain)
{
    QString longLine;
    for (int i = 0; longLine.size() <= LineRecords::kLongestLineInCell; ++i)
        longLine += QString("Device (D%1) { Name (_ADR, 0x%1) /* c%1 */ } ").arg(i);
    StandInControl c("Name (A, 1)\n" + longLine + "\nDevice (OPEN) { // " + longLine + "\n}\n");
    HighlightDefinition *const def = c.highlighter->definition.get();
    TextLine alone(c.lines->lineOffset(1), c.lines->lineLength(1), 1, 4);
    alone.Highlight(def, *c.buffer, nullptr, 0);
    ASSERT_NE(alone.LineSymbols(), nullptr);
    TextLine open(c.lines->lineOffset(2), c.lines->lineLength(2), 1, 4);
    open.Highlight(def, *c.buffer, nullptr, 0);
    ASSERT_TRUE(open.isBlockStart);

    CountingRunsMaker counting(c.highlighter.get());
    c.lines->setRunsMaker(&counting);
    EXPECT_EQ(orvane::test::colouringOf(*c.lines->getLine(1)), orvane::test::colouringOf(alone));
    EXPECT_EQ(orvane::test::colouringOf(*c.lines->getLine(2)), orvane::test::colouringOf(open));
    EXPECT_EQ(counting.calls, 0) << "coloured off screen";

    LineManager table(c.buffer.get(), 4);
    table.setText(c.buffer->Length());
    table.setRunsMaker(&counting);
    for (int i = 0; i < 2; ++i) {
        TextLine detached;
        table.detachedLine(i, detached);
        detached.Highlight(def, *c.buffer, table.endContext(i - 1), 0);
        table.keepColouring(i, std::move(detached), def);
    }
    EXPECT_EQ(table.recordCount(), 1u) << "the short line keeps only its cell";
    EXPECT_EQ(table.check(), "");
    EXPECT_EQ(orvane::test::colouringOf(*table.getLine(1)), orvane::test::colouringOf(alone));
    EXPECT_EQ(counting.calls, 0) << "kept as a record";
    table.getLine(0);
    EXPECT_EQ(counting.calls, 1) << "the short line's runs are made again";
    c.lines->setRunsMaker(c.highlighter.get());
}

// A long line's marks are found a stretch per step once it is coloured, and
// are those of the line coloured at once, on lines too long for the
// backtracking search to follow (40,000 characters before the brace).
TEST(LineHighlighter, ALongLineIsMarkedOverSlicesAsAtOnce)
{
    QString words;
    for (int i = 0; words.size() < 40000; ++i)
        words += QString("Name (N%1, \"s %1\") Store (0x%1, Local0) ").arg(i);
    const QString start = "Device (A) " + words + "{";
    ASSERT_FALSE(QRegularExpression(bracketdef()->blockStartMarkers().first().first).match(start).hasMatch())
        << "the backtracking search gives up on the line";
    // One long line a document: the highlighter colours one long line at a time.
    const struct {
        QString line;
        bool start, end;
    } cases[] = {
        {start, true, false},
        {"} " + words + "Else { // x", true, true},
        {"} " + words + ")", false, true},
    };
    for (const auto &m : cases) {
        StandInControl c("Name (A, 1)\n" + m.line + "\n}\n");
        TextLine alone(c.lines->lineOffset(1), c.lines->lineLength(1), 1, 4);
        alone.Highlight(c.highlighter->definition.get(), *c.buffer, nullptr, 0);
        EXPECT_EQ(alone.isBlockStart, m.start) << "coloured at once: " << m.line.left(20).toStdString();
        EXPECT_EQ(alone.isBlockEnd, m.end) << "coloured at once: " << m.line.left(20).toStdString();
        EXPECT_EQ(c.lines->lineIsBlockStart(1), m.start) << m.line.left(20).toStdString();
        EXPECT_EQ(c.lines->getLine(1)->isBlockEnd, m.end) << m.line.left(20).toStdString();
    }
}
