#include "ServicesProbe.h"

#include "editor/syntax/DocumentSymbol.h"
#include "editor/syntax/HighlightDefinition.h"
#include "editor/syntax/LineHighlighter.h"
#include "editor/text/GapBuffer.h"
#include "editor/text/LineManager.h"
#include "editor/text/MessageCenter.h"
#include "editor/text/MessageQueue.h"
#include "editor/text/TextLine.h"

#include "support/SoakSettings.h"

#include <QApplication>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// Lines 1, 3 and 6 open blocks; 8, 9 and 10 close them.
const char *const kSource = "DefinitionBlock (\"\", \"DSDT\", 2, \"\", \"\", 0)\n" // 0
                            "{\n" // 1
                            "    Device (PCI0)\n" // 2
                            "    {\n" // 3
                            "        Name (_ADR, Zero)\n" // 4
                            "        Method (_STA, 0)\n" // 5
                            "        {\n" // 6
                            "            Return (0x0F)\n" // 7
                            "        }\n" // 8
                            "    }\n" // 9
                            "}"; // 10

// Gives a line the block marks and symbols its highlighting would give it,
// and reports it highlighted.
class SymbolsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        f.setText(kSource);
        for (int line : {1, 3, 6})
            f.lines()->getLine(line)->isBlockStart = true;
        for (int line : {8, 9, 10})
            f.lines()->getLine(line)->isBlockEnd = true;
    }

    void giveSymbols(int line, const QList<QPair<QString, int>> &symbols)
    {
        auto table = std::make_shared<LineSymbolTable>();
        for (const auto &[name, offset] : symbols) {
            DocumentSymbol s(name, offset, QStringLiteral("Device"));
            table->insert(name, std::make_shared<DocumentSymbol>(s));
        }
        // As the highlighter does: the line table hears of the line, then the control.
        f.lines()->getLine(line)->setLineSymbols(table);
        f.lines()->lineColoured(line);
        f.LineHighlighted(line);
    }

    QString nameAt(int line)
    {
        auto s = f.SymbolAtLine(line);
        return s ? s->Name : QStringLiteral("<none>");
    }

    ServicesProbe f;
};

} // namespace

TEST_F(SymbolsFixture, NothingReportedYet)
{
    EXPECT_FALSE(f.DocumentSymbols().has_value());
    EXPECT_EQ(f.SymbolCount(), 0);
    EXPECT_FALSE(f.CaretSymbol().has_value());
}

TEST_F(SymbolsFixture, SymbolAtLineSearchesOutwards)
{
    giveSymbols(2, {{"PCI0", 11}});
    giveSymbols(5, {{"_STA", 15}});
    const QList<QPair<int, QString>> expected = {
        {0, "<none>"}, // outside any block
        {1, "<none>"}, // block opening on the first line, no symbol there
        {2, "PCI0"}, // the symbol's own line
        {3, "PCI0"}, // opening bracket below the named line
        {4, "PCI0"}, // inside the device
        {6, "_STA"},
        {7, "_STA"}, // inside the method, bracket on its own line
        {8, "_STA"},
        {9, "PCI0"},
        {10, "<none>"},
        {-1, "<none>"},
        {11, "<none>"},
    };
    for (const auto &[line, name] : expected)
        EXPECT_EQ(nameAt(line), name) << "line " << line;

    // Without the method's symbol, the search goes on out to the device.
    giveSymbols(5, {});
    EXPECT_EQ(nameAt(7), "PCI0");
}

TEST_F(SymbolsFixture, CaretSymbolFollowsTheCaretLine)
{
    giveSymbols(2, {{"PCI0", 11}});
    f.setCaretPos(f.CharPosAtLineNum(4) + 3);
    ASSERT_EQ(f.CaretLine(), 4);
    ASSERT_TRUE(f.CaretSymbol().has_value());
    EXPECT_EQ(f.CaretSymbol()->Name, "PCI0");
    EXPECT_EQ(f.CaretSymbol()->Offset, f.CharPosAtLineNum(2) + 11);
}

TEST_F(SymbolsFixture, DocumentSymbolsUseCurrentDocumentOffsets)
{
    giveSymbols(2, {{"PCI0", 11}});
    giveSymbols(5, {{"_STA", 15}, {"_ST2", 16}});
    EXPECT_EQ(f.SymbolCount(), 2); // lines, not symbols
    auto all = f.DocumentSymbols();
    ASSERT_TRUE(all.has_value());
    ASSERT_EQ(all->size(), 3u);

    const int before = f.CharPosAtLineNum(2) + 11;
    f.Insert(0, "// x\n");
    all = f.DocumentSymbols();
    ASSERT_TRUE(all.has_value());
    bool found = false;
    for (const DocumentSymbol &s : *all) {
        if (s.Name == "PCI0") {
            EXPECT_EQ(s.Offset, before + 5);
            found = true;
        }
    }
    EXPECT_TRUE(found);
}

// Removing many lines queues their removal notice; the listing leaves them out
// at once, and once the notice arrives the count follows.
TEST_F(SymbolsFixture, RemovedLinesLeaveTheListingAtOnce)
{
    giveSymbols(2, {{"PCI0", 11}});
    giveSymbols(5, {{"_STA", 15}});
    const int from = f.CharPosAtLineNum(2);
    f.Remove(from, f.CharPosAtLineNum(10) - from, true);
    auto all = f.DocumentSymbols();
    ASSERT_TRUE(all.has_value());
    EXPECT_TRUE(all->empty());
    QTRY_COMPARE(f.SymbolCount(), 0);
    ASSERT_TRUE(f.DocumentSymbols().has_value());
    EXPECT_TRUE(f.DocumentSymbols()->empty());
}

// The records of removed lines go to new lines, maybe before the queued
// removal notice arrives: the notice must not take the new lines' symbols along.
TEST_F(SymbolsFixture, QueuedRemovalSparesLinesThatReusedTheRecords)
{
    for (int line = 2; line <= 9; ++line)
        giveSymbols(line, {{QStringLiteral("OLD%1").arg(line), 4}});
    const int from = f.CharPosAtLineNum(2);
    f.Remove(from, f.CharPosAtLineNum(10) - from, true);
    ASSERT_NE(MessageCenter::queue(), nullptr);
    ASSERT_GT(MessageCenter::queue()->pending(), 0) << "eight lines' symbols go in a queued notice";
    QString added;
    for (int i = 0; i < 8; ++i)
        added += QStringLiteral("    Name (NEW%1, Zero)\n").arg(i);
    f.Insert(from, added);
    for (int i = 0; i < 8; ++i)
        giveSymbols(2 + i, {{QStringLiteral("NEW%1").arg(i), 9}});
    while (MessageCenter::queue()->pending() > 0)
        MessageCenter::queue()->Event_Action();
    EXPECT_EQ(f.SymbolCount(), 8);
    const auto all = f.DocumentSymbols();
    ASSERT_TRUE(all.has_value());
    ASSERT_EQ(all->size(), 8u);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ((*all)[size_t(i)].Name, QStringLiteral("NEW%1").arg(i));
}

TEST_F(SymbolsFixture, NewSyntaxDefinitionEmptiesTheSymbolSet)
{
    giveSymbols(2, {{"PCI0", 11}});
    f.setSyntaxDefinition(nullptr);
    ASSERT_TRUE(f.DocumentSymbols().has_value());
    EXPECT_TRUE(f.DocumentSymbols()->empty());
    EXPECT_EQ(f.SymbolCount(), 0);
}

namespace {

// A symbol as the listing gives it: name and document offset.
using Listed = std::pair<QString, int>;

std::vector<Listed> listed(const std::vector<DocumentSymbol> &symbols)
{
    std::vector<Listed> out;
    for (const DocumentSymbol &s : symbols)
        out.emplace_back(s.Name, s.Offset);
    std::sort(out.begin(), out.end());
    return out;
}

const char *const kSnippets[] = {
    "    Device (DEV%1)\n    {\n",
    "        Method (_M%1, 0, NotSerialized)\n",
    "        Name (_N%1, Zero)\n",
    "    }\n",
    "        Return (One)\n",
    "Scope (\\_SB)\n{\n",
};

} // namespace

// Random edits, undos and folds with the shipped definition while the
// highlighter colours, a few of its slices between them: the count of lines
// with symbols always equals a walk over every line, and once the
// highlighter is done the listing equals the symbols that scanning every
// line's text finds. ORVANE_SOAK_SEED and ORVANE_SOAK_STEPS run it long.
TEST(CodeEditFieldSymbols, KeptSymbolsEqualAFullScanAfterRandomEdits)
{
    auto def = std::make_shared<HighlightDefinition>();
    ASSERT_TRUE(def->loadFromXml(QFileInfo(QStringLiteral(ORVANE_RESOURCES_DIR "/Definitions/Bracketdef.xml"))));
    for (const uint32_t seed : orvane::test::soakSeeds({1, 2, 3})) {
        std::mt19937 rng(seed);
        const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        ServicesProbe f;
        f.setSyntaxDefinition(def);
        f.setEnableLineFoldings(true);
        f.setText(QString::fromLatin1(kSource));
        LineManager &table = *f.lines();
        const auto walkCount = [&] {
            int count = 0;
            for (int i = 0; i < table.Count(); ++i)
                count += table.lineHasSymbols(i) ? 1 : 0;
            return count;
        };
        const int steps = orvane::test::soakSteps(120);
        for (int step = 0; step < steps; ++step) {
            const int length = f.TextLength();
            const int at = pick(0, length);
            switch (pick(0, 6)) {
            case 0:
            case 1: {
                const QString snippet = QString::fromLatin1(kSnippets[pick(0, int(std::size(kSnippets)) - 1)]);
                f.Insert(at, snippet.contains(QLatin1String("%1")) ? snippet.arg(step) : snippet);
                break;
            }
            case 2:
                f.Remove(at, std::min(pick(1, 40), length - at), false);
                break;
            case 3:
                f.Insert(at, pick(0, 1) ? QStringLiteral("\n") : QStringLiteral("x"));
                break;
            case 4:
                f.Undo();
                break;
            case 5:
                f.ToggleLineFold(pick(0, table.Count() - 1));
                break;
            default:
                break;
            }
            const std::string where = "seed " + std::to_string(seed) + " step " + std::to_string(step);
            ASSERT_EQ(table.check(), "") << where;
            ASSERT_EQ(f.SymbolCount(), f.DocumentSymbols() ? walkCount() : 0) << where;
            // Slices after the checks: the next edit finds lines coloured
            // since, not yet written into what the table keeps.
            for (int turns = pick(0, 3); turns > 0; --turns)
                QApplication::processEvents();
        }
        for (int i = 0; i < 20000 && f.highlighter()->isRunning(); ++i)
            QApplication::processEvents();
        ASSERT_FALSE(f.highlighter()->isRunning());
        std::vector<DocumentSymbol> scanned;
        int linesWithSymbols = 0;
        for (int i = 0; i < table.Count(); ++i) {
            const auto found = def->ScanSymbols(f.TextStorage()->getText(table.lineOffset(i), table.lineLength(i)));
            if (!found || found->isEmpty())
                continue;
            ++linesWithSymbols;
            for (const auto &s : *found)
                scanned.emplace_back(s->Name, table.lineOffset(i) + s->Offset, s->Type);
        }
        EXPECT_EQ(f.SymbolCount(), linesWithSymbols) << "seed " << seed;
        const auto all = f.DocumentSymbols();
        ASSERT_TRUE(all.has_value()) << "seed " << seed;
        EXPECT_EQ(listed(*all), listed(scanned)) << "seed " << seed;
    }
}

TEST(CodeEditFieldSymbols, ReverseKeepsCharactersWhole)
{
    ServicesProbe f;
    EXPECT_EQ(f.Reverse(""), "");
    EXPECT_EQ(f.Reverse("a"), "a");
    EXPECT_EQ(f.Reverse("({["), "[{(");
    const QString clef = QString::fromUcs4(U"\U0001D11E");
    EXPECT_EQ(f.Reverse("a" + clef + "b"), "b" + clef + "a");
}
