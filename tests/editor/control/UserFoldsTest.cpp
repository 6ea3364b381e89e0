#include "EditorProbe.h"
#include "SoakDocuments.h"

#include "editor/text/LineManager.h"
#include "editor/text/TextLine.h"
#include "support/SoakSettings.h"

#include <QClipboard>
#include <QTest>

#include <deque>
#include <random>
#include <set>
#include <string>
#include <vector>

// Folds stay exactly where the user put them. The reference keeps its own set
// of folded lines, moved by the edits it makes (always outside folded blocks),
// and pairs block starts and ends with a stack of its own; after every step,
// once the highlighter is idle, the editor must fold exactly those lines and
// hide exactly the lines their blocks hold.
//
// ORVANE_SOAK_SEED (a seed, a range "1-200" or "random") and
// ORVANE_SOAK_STEPS run it long.

namespace {

// Waits until the highlighter has coloured everything, painting as the window would.
void settle(EditorProbe &editor)
{
    for (int i = 0; i < 100000 && editor.highlighterRunning(); ++i)
        QApplication::processEvents();
    QApplication::processEvents();
}

// Which start pairs with which end, found from the top with a stack: an end
// closes the innermost start still open; a line that both ends and starts
// closes one block and opens its own.
struct BlockPairs {
    std::vector<int> endOf; // per line: the end of the block it starts, -1 for none
    std::vector<int> startOf; // per line: the start of the block it ends, -1 for none

    explicit BlockPairs(const LineManager &table)
        : endOf(size_t(table.Count()), -1), startOf(size_t(table.Count()), -1)
    {
        std::vector<int> open;
        for (int i = 0; i < table.Count(); ++i) {
            if (table.lineIsBlockEnd(i) && !open.empty()) {
                endOf[size_t(open.back())] = i;
                startOf[size_t(i)] = open.back();
                open.pop_back();
            }
            if (table.lineIsBlockStart(i))
                open.push_back(i);
        }
    }
};

std::set<int> foldedLines(const LineManager &table)
{
    std::set<int> folded;
    for (int i = 0; i < table.Count(); ++i) {
        if (table.lineIsFolded(i))
            folded.insert(i);
    }
    return folded;
}

std::vector<bool> hiddenLines(const LineManager &table)
{
    std::vector<bool> hidden(size_t(table.Count()));
    for (int i = 0; i < table.Count(); ++i)
        hidden[size_t(i)] = !table.lineIsVisible(i);
    return hidden;
}

// The lines the folds hide: every line of a folded block after its start.
std::vector<bool> hiddenBy(const std::set<int> &folds, const BlockPairs &pairs)
{
    std::vector<bool> hidden(pairs.endOf.size());
    for (const int start : folds) {
        for (int i = start + 1; i <= pairs.endOf[size_t(start)]; ++i)
            hidden[size_t(i)] = true;
    }
    return hidden;
}

void loadColoured(EditorProbe &editor, const QString &text)
{
    editor.setSyntaxDefinition(bracketdef());
    editor.setEnableLineFoldings(true);
    editor.setText(text);
    if (!editor.isVisible()) {
        editor.show();
        QApplication::processEvents();
    }
    settle(editor);
}

// A small table: a scope holding two devices.
const QString kScope = QStringLiteral("Scope (_SB)\n"
                                      "{\n"
                                      "    Device (A)\n"
                                      "    {\n"
                                      "        Name (_HID, One)\n"
                                      "        Name (_UID, One)\n"
                                      "    }\n"
                                      "    Device (B)\n"
                                      "    {\n"
                                      "        Name (_HID, Zero)\n"
                                      "        Name (_UID, Zero)\n"
                                      "    }\n"
                                      "}\n");

} // namespace

// Whatever is typed while a block is folded, unfolding it shows every line it
// hid, and the blocks inside come back as the user left them.
TEST(UserFolds, ColouringInsideAFoldNeverFoldsTheBlocksInIt)
{
    struct Case {
        const char *name;
        std::vector<int> folds; // toggled in this order
        int unfold; // toggled after the key
        std::set<int> folded; // left folded at the end
    };
    const Case cases[] = {
        {"the outer block", {1}, 1, {}},
        {"the outer block over a folded inner one", {3, 1}, 1, {3}},
        {"an inner block", {8}, 8, {}},
    };
    for (const Case &c : cases) {
        EditorProbe editor;
        loadColoured(editor, kScope);
        for (const int line : c.folds)
            editor.ToggleLineFold(line);
        // A key typed below the fold, and the screen painted.
        editor.changeSelection(editor.TextLength(), 0, false);
        QTest::keyClick(&editor, Qt::Key_Q);
        editor.repaint();
        settle(editor);
        editor.ToggleLineFold(c.unfold);
        editor.repaint();
        settle(editor);
        const LineManager &table = *editor.lines();
        EXPECT_EQ(foldedLines(table), c.folded) << c.name;
        EXPECT_EQ(hiddenLines(table), hiddenBy(c.folded, BlockPairs(table))) << c.name;
    }
}

namespace {

// The document a differential starts from.
enum class FoldDocument {
    Blocks, // some hundred lines of blocks nested up to five deep
    Disassembly, // a real disassembly of some two thousand lines
};

QString nestedBlocks(std::mt19937 &rng)
{
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    QStringList lines;
    int serial = 0;
    std::function<void(int)> block = [&](int depth) {
        const QString indent(4 * depth, QLatin1Char(' '));
        for (int items = 1 + pick(4); items > 0 && lines.size() < 160; --items) {
            const int kind = pick(depth < 5 ? 3 : 1);
            if (kind == 0) {
                lines << indent + QStringLiteral("Name (N%1, 0x%1)").arg(serial++);
                continue;
            }
            lines << indent + (kind == 1 ? QStringLiteral("Device (D%1)") : QStringLiteral("Method (M%1, 0)"))
                                  .arg(serial++)
                  << indent + QStringLiteral("{");
            block(depth + 1);
            lines << indent + QStringLiteral("}");
        }
    };
    lines << QStringLiteral("DefinitionBlock (\"\", \"DSDT\", 2, \"ORVANE\", \"FOLDS\", 1)") << QStringLiteral("{");
    while (lines.size() < 100)
        block(1);
    lines << QStringLiteral("}");
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// One edit the reference made, as Undo and Redo replay it.
struct Edit {
    enum Kind { InsertLine, RemoveLine, Type } kind;
    int line;
    QString text; // the inserted or removed line, its line end included
};

class FoldDifferential
{
public:
    FoldDifferential(uint32_t seed, FoldDocument document) : rng(seed), seed(seed)
    {
        loadColoured(editor, document == FoldDocument::Blocks ? nestedBlocks(rng)
                                                              : orvane::test::disassemblyOfDevices(70));
        editor.setFocus();
    }

    void run(int steps)
    {
        ASSERT_GT(editor.LineCount(), 100) << "no document";
        for (step = 0; step < steps; ++step) {
            clock.now += 200; // every step is an undo group of its own
            act();
            editor.repaint();
            settle(editor);
            ASSERT_NO_FATAL_FAILURE(compare());
        }
    }

private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    const LineManager &table() { return *editor.lines(); }
    bool shown(int line) { return line >= 0 && line < table().Count() && table().lineIsVisible(line); }
    // The user may edit a line that shows and does not start a folded block.
    bool editable(int line) { return shown(line) && !folds.count(line); }
    void note(const std::string &what)
    {
        log.push_back("step " + std::to_string(step) + ": " + what);
        if (log.size() > 12)
            log.pop_front();
    }

    // A line near the view, as the user sees it: among the rows shown and a few below.
    int lineNearView()
    {
        const int top = editor.lines()->getNumberOfLinesNeededToView(editor.ScrollPosition());
        const int row = editor.lines()->getNumberOfVisibleLinesUpToLine(top) + pick(30);
        return editor.lines()->getNumberOfLinesNeededToView(row);
    }

    void act()
    {
        const int kind = pick(20);
        if (kind < 7)
            toggle(lineNearView());
        else if (kind == 7)
            foldAll();
        else if (kind == 8 && pick(3) == 0)
            unfoldAll();
        else if (kind < 11)
            insertLine(lineNearView(), someLine());
        else if (kind < 13)
            removeLine(lineNearView());
        else if (kind == 13)
            typeAtEnd(lineNearView());
        else if (kind < 16)
            undo();
        else if (kind == 16)
            redo();
        else
            scroll();
    }

    QString someLine()
    {
        static const char *const kLines[] = {"    Name (XX, One)", "", "    Device (NEW)", "    {", "    }",
            "    If (One) {", "    } Else {", "    Return (Zero)"};
        return QString::fromLatin1(kLines[pick(8)]) + QLatin1Char('\n');
    }

    void toggle(int line)
    {
        if (!shown(line))
            return;
        const BlockPairs pairs(table());
        int start = -1;
        if (table().lineIsBlockStart(line))
            start = pairs.endOf[size_t(line)] >= 0 ? line : -1;
        else if (table().lineIsBlockEnd(line))
            start = pairs.startOf[size_t(line)];
        if (start >= 0 && !folds.erase(start))
            folds.insert(start);
        note("toggle " + std::to_string(line));
        editor.ToggleLineFold(line);
    }

    void foldAll()
    {
        const BlockPairs pairs(table());
        for (int i = 0; i < table().Count(); ++i) {
            if (pairs.endOf[size_t(i)] >= 0)
                folds.insert(i);
        }
        note("fold all");
        editor.FoldAllLines();
    }

    void unfoldAll()
    {
        folds.clear();
        note("unfold all");
        editor.UnfoldAllLines();
    }

    // Folds from `from` on move by `delta` lines.
    void moveFolds(int from, int delta)
    {
        std::set<int> moved;
        for (const int f : folds)
            moved.insert(f >= from ? f + delta : f);
        folds = moved;
    }

    // `text` (one line and its end) put before line `line`. That line is
    // made again: it holds no fold.
    bool insertLine(int line, const QString &text, bool recorded = true)
    {
        if (!editable(line))
            return false;
        note("insert before " + std::to_string(line) + " '" + text.trimmed().toStdString() + "'");
        moveFolds(line, 1);
        editor.changeSelection(editor.CharPosAtLineNum(line), 0, false);
        QApplication::clipboard()->setText(text);
        editor.Paste();
        if (recorded)
            done({Edit::InsertLine, line, text});
        return true;
    }

    // The line and its end removed: the line after it takes its place and is
    // made again, so a fold it had goes (its blocks inside stay folded).
    bool removeLine(int line, bool recorded = true)
    {
        if (!shown(line) || !shown(line + 1))
            return false;
        const int from = editor.CharPosAtLineNum(line);
        const QString text = editor.TextRange(from, editor.CharPosAtLineNum(line + 1) - from);
        note("remove " + std::to_string(line) + " '" + text.trimmed().toStdString() + "'");
        folds.erase(line + 1);
        moveFolds(line + 2, -1);
        editor.changeSelection(from, int(text.size()), false);
        QTest::keyClick(&editor, Qt::Key_Delete);
        if (recorded)
            done({Edit::RemoveLine, line, text});
        return true;
    }

    bool typeAtEnd(int line, bool recorded = true)
    {
        if (!editable(line))
            return false;
        note("type on " + std::to_string(line));
        // At the end of the line's text: past its line end lies the next
        // line, which may be folded.
        const TextLine &typedOn = *editor.lines()->getLine(line);
        const int end = typedOn.offset() + typedOn.length() - typedOn.delimiterLength;
        editor.changeSelection(end, 0, false);
        QTest::keyClick(&editor, Qt::Key_Q);
        if (recorded)
            done({Edit::Type, line, {}});
        return true;
    }

    void done(const Edit &edit)
    {
        undoable.push_back(edit);
        redoable.clear();
    }

    // Undo and Redo replay an edit only where it stays outside folded blocks.
    void undo()
    {
        if (undoable.empty() || !editor.CanUndo())
            return;
        const Edit e = undoable.back();
        const bool outside = e.kind == Edit::InsertLine ? shown(e.line) && shown(e.line + 1) : editable(e.line);
        if (!outside)
            return;
        note("undo");
        if (e.kind == Edit::InsertLine) {
            folds.erase(e.line + 1);
            moveFolds(e.line + 2, -1);
        } else if (e.kind == Edit::RemoveLine) {
            moveFolds(e.line, 1);
        }
        editor.Undo();
        undoable.pop_back();
        redoable.push_back(e);
    }

    void redo()
    {
        if (redoable.empty() || !editor.CanRedo())
            return;
        const Edit e = redoable.back();
        const bool outside = e.kind == Edit::RemoveLine ? shown(e.line) && shown(e.line + 1) : editable(e.line);
        if (!outside)
            return;
        note("redo");
        if (e.kind == Edit::InsertLine) {
            moveFolds(e.line, 1);
        } else if (e.kind == Edit::RemoveLine) {
            folds.erase(e.line + 1);
            moveFolds(e.line + 2, -1);
        }
        editor.Redo();
        redoable.pop_back();
        undoable.push_back(e);
    }

    void scroll()
    {
        const int rows = editor.LineCount() - editor.lines()->invisibleLines();
        const int row = pick(std::max(rows, 1));
        note("scroll to row " + std::to_string(row));
        editor.setScrollPosition(row);
    }

    std::string where()
    {
        std::string out = "seed " + std::to_string(seed) + " step " + std::to_string(step) + ", last steps:\n";
        for (const std::string &s : log)
            out += "  " + s + "\n";
        return out;
    }

    void compare()
    {
        ASSERT_EQ(table().check(), "") << where();
        const std::set<int> folded = foldedLines(table());
        ASSERT_EQ(folded, folds) << where();
        // Each fold keeps where its block ends, as the row draws it, through
        // the edits around it.
        const BlockPairs pairs(table());
        for (const int f : folds)
            ASSERT_EQ(table().lineFoldEnd(f), pairs.endOf[size_t(f)]) << where() << "fold " << f << "\n" << around(f);
        const std::vector<bool> hidden = hiddenLines(table());
        const std::vector<bool> expected = hiddenBy(folds, pairs);
        for (int i = 0; i < table().Count(); ++i)
            ASSERT_EQ(hidden[size_t(i)], expected[size_t(i)]) << where() << "line " << i << " hidden\n" << around(i);
    }

    // The lines around `line` as the table and the reference have them, for a failure's message.
    std::string around(int line)
    {
        const BlockPairs pairs(table());
        const std::vector<bool> expected = hiddenBy(folds, pairs);
        std::string out;
        for (int i = std::max(line - 20, 0); i < std::min(line + 8, table().Count()); ++i) {
            out += std::to_string(i) + (table().lineIsVisible(i) ? "  " : " h") + (expected[size_t(i)] ? "H" : " ")
                   + (table().lineIsFolded(i) ? " f" : "  ") + (folds.count(i) ? "F" : " ") + " end "
                   + std::to_string(pairs.endOf[size_t(i)]) + " | " + editor.GetLine(i).trimmed().toStdString() + "\n";
        }
        return out;
    }

    std::mt19937 rng;
    uint32_t seed;
    int step = 0;
    ManualTicks clock;
    EditorProbe editor;
    std::set<int> folds; // the user's folds: the lines whose blocks are folded
    std::vector<Edit> undoable;
    std::vector<Edit> redoable;
    std::deque<std::string> log;
};

using FoldCase = std::tuple<FoldDocument, uint32_t>;

class UserFoldDifferential : public ::testing::TestWithParam<FoldCase>
{ };

std::vector<FoldCase> foldCases()
{
    std::vector<FoldCase> cases;
    for (const uint32_t seed : orvane::test::soakSeeds({1, 2, 3, 4}))
        cases.emplace_back(FoldDocument::Blocks, seed);
    for (const uint32_t seed : orvane::test::soakSeeds({1, 2}))
        cases.emplace_back(FoldDocument::Disassembly, seed);
    return cases;
}

std::string foldCaseName(const ::testing::TestParamInfo<FoldCase> &info)
{
    const auto [document, seed] = info.param;
    return std::string(document == FoldDocument::Blocks ? "Blocks" : "Disassembly") + "Seed" + std::to_string(seed);
}

} // namespace

// Toggles, Fold All, Unfold All, lines inserted and removed outside folded
// blocks, keys typed, Undo, Redo and scrolling, the screen painted and
// coloured after each.
TEST_P(UserFoldDifferential, FoldsAreTheUsersThroughEditsUndoAndRedo)
{
    const auto [document, seed] = GetParam();
    FoldDifferential(seed, document).run(orvane::test::soakSteps(120));
}

INSTANTIATE_TEST_SUITE_P(Seeds, UserFoldDifferential, ::testing::ValuesIn(foldCases()), foldCaseName);
