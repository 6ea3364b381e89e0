#include "EditorProbe.h"
#include "SoakDocuments.h"

#include "editor/control/UndoManager.h"
#include "editor/text/LineManager.h"
#include "editor/text/LineReference.h"
#include "editor/text/TextCodec.h"
#include "editor/text/TextLine.h"
#include "support/LineColouring.h"
#include "support/SoakSettings.h"

#include <QClipboard>
#include <QImage>
#include <QPainter>
#include <QTest>

#include <random>

// Random keystrokes, selections, deletions, pastes, folds, undos and redos on a
// highlighted, folding editor. Its own history of whole texts is the model:
// every undo must give back exactly the text before the step, every redo the
// text after it. After each step the line table equals a fresh split and each
// of its parts keeps its invariant, the caret's line holds the caret, every
// hidden line follows a folded line, and a paint pass runs without throwing;
// every few steps, once the highlighter is idle, each line's colouring equals
// that of a fresh load.
//
// ORVANE_SOAK_SEED (a seed, a range "1-200" or "random") and
// ORVANE_SOAK_STEPS run it long.

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toUtf8().replace("\r", "\\r").replace("\n", "\\n").toStdString() << '"';
}

namespace {

std::shared_ptr<HighlightDefinition> soakDefinition()
{
    auto def = std::make_shared<HighlightDefinition>();
    def->loadFromXml(
        QStringLiteral("<highlightDefinition><name>soak</name>"
                       "<blockStartMarker indent=\"1\">\\{\\s*$</blockStartMarker>"
                       "<blockEndMarker>^\\s*\\}</blockEndMarker>"
                       "<contexts defaultColor=\"111111\">"
                       "<highlightContext name=\"Comment\" highlightColor=\"00AA00\"><startRegEx>/\\*</startRegEx>"
                       "<endRegEx>\\*/</endRegEx></highlightContext>"
                       "<highlightContext name=\"Keyword\" highlightColor=\"0000FF\" bold=\"true\"><keywords>"
                       "<string>Device</string><string>Name</string></keywords></highlightContext>"
                       "</contexts></highlightDefinition>"));
    return def;
}

const QString kLoaded = QStringLiteral("Device (PCI0)\r\n{\r\n\tName (_HID, 1) /* one\r\n\ttwo */\r\n\tDevice "
                                       "(X)\r\n\t{\r\n\t\tName (A, 2)\r\n\t}\r\n}\r\n"
                                       "/* a\nlong\ncomment\n*/\nDevice (Y) {\n\tName (B, 3)\n}\n");

// Waits for the highlighter to finish: it works in timer slices on the event loop.
void settle(EditorProbe &editor)
{
    for (int i = 0; i < 10000 && editor.highlighterRunning(); ++i)
        QApplication::processEvents();
    QApplication::processEvents();
}

// How `editor`'s lines differ from a fresh load of its text; "" when they do not.
std::string colouredAsFreshLoad(
    EditorProbe &editor, const std::shared_ptr<HighlightDefinition> &definition, bool blockMarks)
{
    EditorProbe fresh;
    fresh.setSyntaxDefinition(definition);
    fresh.setEnableLineFoldings(editor.EnableLineFoldings());
    fresh.setText(editor.Text());
    settle(fresh);
    return orvane::test::colouringDifferences(*editor.lines(), *fresh.lines(), blockMarks);
}

// What a soak keeps: its random source, the step it is at for the messages,
// and the editor under test.
class SoakRun
{
protected:
    SoakRun(uint32_t seed, std::shared_ptr<HighlightDefinition> def) : rng(seed), seed(seed), definition(std::move(def))
    {
    }

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    std::string where() const
    {
        return "seed " + std::to_string(seed) + " step " + std::to_string(step) + " action " + std::to_string(action);
    }
    // One paint pass, as the window's next repaint makes it.
    void paint()
    {
        QImage target(editor.width(), editor.height(), QImage::Format_RGB32);
        QPainter painter(&target);
        editor.DrawContents(painter);
    }

    std::mt19937 rng;
    uint32_t seed;
    int step = 0;
    int action = -1;
    std::shared_ptr<HighlightDefinition> definition;
    ManualTicks clock;
    EditorProbe editor;
};

class Soak : private SoakRun
{
public:
    Soak(uint32_t seed, std::shared_ptr<HighlightDefinition> def) : SoakRun(seed, std::move(def))
    {
        editor.setSyntaxDefinition(definition);
        editor.setEnableLineFoldings(true);
        editor.setText(kLoaded);
        editor.show();
        editor.setFocus();
        QApplication::processEvents();
        settle(editor);
    }

    void run(int steps)
    {
        for (step = 0; step < steps; ++step) {
            clock.now += 200; // every step is an undo group of its own
            act();
            ASSERT_NO_FATAL_FAILURE(checkStep());
            if (::testing::Test::HasFailure())
                return;
            if (step % 25 == 24) {
                ASSERT_NO_FATAL_FAILURE(checkColours());
            }
            // Keep the document small enough that every step checks all of it.
            if (editor.TextLength() > 1500)
                break;
        }
        while (editor.CanUndo())
            editor.Undo();
        EXPECT_EQ(editor.Text(), kLoaded) << where() << ": undoing everything gives the loaded text back";
    }

private:
    void act()
    {
        const QString before = editor.Text();
        const int undoBefore = editor.UndoMgr()->undoCount();
        const int redoBefore = editor.UndoMgr()->redoCount();
        action = pick(13);
        const int len = editor.TextLength();
        bool edit = true;
        switch (action) {
        case 0:
        case 1:
            QTest::keyClick(&editor, "ab {}\t*/"[pick(8)]);
            break;
        case 2:
            QTest::keyClick(&editor, Qt::Key_Return);
            break;
        case 3:
            QTest::keyClick(&editor, Qt::Key_Backspace);
            break;
        case 4:
            QTest::keyClick(&editor, Qt::Key_Delete);
            break;
        case 5: {
            static const QStringList pastes = {"\r", "\r\n", "\n", "*/\r\n", "/*", "{\r\n}\r\n", "x", "😀", "\t{\n"};
            QApplication::clipboard()->setText(pastes.at(pick(int(pastes.size()))));
            editor.Paste();
            break;
        }
        case 6: { // a selection, by offsets or by Shift+Left
            edit = false;
            if (pick(2) == 0) {
                const int start = pick(len + 1);
                editor.setSelStart(start);
                editor.setSelLength(pick(std::min(len - editor.SelStart(), 40) + 1));
            } else {
                QTest::keyClick(&editor, Qt::Key_Left, Qt::ShiftModifier);
            }
            break;
        }
        case 7:
            edit = false;
            editor.setSelStart(pick(len + 1));
            break;
        case 8:
            edit = false;
            if (editor.CanUndo()) {
                editor.Undo();
                ASSERT_FALSE(history.isEmpty()) << where() << ": the editor undid a step the model never saw";
                EXPECT_EQ(editor.Text(), history.last()) << where() << ": undo";
                future << before;
                history.removeLast();
            }
            break;
        case 9:
            edit = false;
            if (editor.CanRedo()) {
                editor.Redo();
                ASSERT_FALSE(future.isEmpty());
                EXPECT_EQ(editor.Text(), future.last()) << where() << ": redo";
                future.removeLast();
                history << before;
            }
            break;
        case 10:
            edit = false;
            editor.ToggleLineFold(pick(editor.LineCount()));
            break;
        case 11: // several removals at the end of the text in one event-loop turn, then a paint
            editor.setSelStart(len);
            for (int i = 0; i < 3; ++i)
                QTest::keyClick(&editor, Qt::Key_Backspace);
            break;
        default: // typing over or deleting the selection
            if (pick(2) == 0)
                QTest::keyClick(&editor, 'z');
            else
                QTest::keyClick(&editor, Qt::Key_Backspace);
            break;
        }
        if (::testing::Test::HasFailure())
            return;
        const int undoAfter = editor.UndoMgr()->undoCount();
        if (edit && (undoAfter != undoBefore || editor.UndoMgr()->redoCount() != redoBefore)) {
            history << before;
            future.clear();
        } else if (edit) {
            EXPECT_EQ(editor.Text(), before) << where() << ": a change without an undo step";
        }
    }

    void checkStep()
    {
        const QString text = editor.Text();
        // The line table is a fresh split of the text, and each of its parts keeps its invariant.
        EXPECT_EQ(tableOf(*editor.lines()), referenceLines(TextCodec::toUtf32(text))) << where();
        ASSERT_EQ(editor.lines()->check(), "") << where() << "\n" << dump();
        // The caret's line holds the caret.
        const TextLine *caretLine = editor.lines()->getLine(editor.CaretLine());
        ASSERT_NE(caretLine, nullptr) << where();
        EXPECT_EQ(editor.CaretLine(), editor.lines()->getLineNumberForOffset(editor.CaretPos(), 0))
            << where() << ", caret at " << editor.CaretPos() << "\n"
            << dump();
        // Every run of hidden lines follows a visible, folded line.
        LineManager &table = *editor.lines();
        for (int i = 0; i < table.Count(); ++i) {
            if (table.lineIsVisible(i))
                continue;
            ASSERT_GT(i, 0) << where();
            if (!table.lineIsVisible(i - 1))
                continue;
            EXPECT_TRUE(table.lineIsFolded(i - 1))
                << where() << ": line " << i << " is hidden without a fold\n"
                << dump();
        }
        // A paint pass over the stale runs an edit may leave.
        EXPECT_NO_THROW(paint()) << where();
    }

    // The lines with their folding state, for a failure's message.
    std::string dump()
    {
        std::string out;
        for (int i = 0; i < editor.LineCount(); ++i) {
            const TextLine &l = *editor.lines()->getLine(i);
            out += std::to_string(i) + " @" + std::to_string(l.offset()) + "+" + std::to_string(l.length())
                   + (editor.lines()->lineIsVisible(i) ? " " : " hidden ")
                   + (editor.lines()->lineIsFolded(i) ? "folded " : "") + (l.isBlockStart ? "start " : "")
                   + (l.isBlockEnd ? "end " : "") + "| " + editor.GetLine(i).trimmed().toStdString() + "\n";
        }
        return out;
    }

    void checkColours()
    {
        settle(editor);
        // Folds are toggled here: the block marks follow folding's own rules.
        EXPECT_EQ(colouredAsFreshLoad(editor, definition, false), "") << where();
    }

    QStringList history; // texts before each undoable step, the last on top
    QStringList future; // texts after each undone step
};

// The document a soak of edits during passes starts from.
enum class SoakDocument {
    // 300 lines of the shapes that open and close what carries over: comments,
    // strings, blocks, and empty lines between them.
    Shapes,
    // A real disassembly of some two thousand lines, which opens with the
    // disassembler's long header comment.
    Disassembly,
};

// Text of `count` random lines of the shapes above.
QString someLines(std::mt19937 &rng, int count)
{
    static const QStringList shapes = {"Device (DEV%1)", "{", "}", "    Name (N%1, 0x%1)", "/* open %1",
        "close %1 */", "/* one %1 */", "", "    Method (M%1, 0, NotSerialized)", "    Store (\"text %1",
        "%1\", Local0)", "        Return (One)", "c%1", "*/", "/*"};
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        const int shape = std::uniform_int_distribution<int>(0, int(shapes.size()) - 1)(rng);
        lines << QString(shapes.at(shape)).replace(QStringLiteral("%1"), QString::number(i));
    }
    return lines.join('\n');
}

// Edits while the highlighter is at work, each landing wherever its pass
// happens to be: many-line pastes wrapped in what opens or closes a comment, a
// string or a block, typed characters, Returns (some undone at once), deletions
// of selections, of characters and of line ends, undos and redos, a third of
// them inside the document's leading lines (a disassembly's header comment).
// Between two edits the event loop turns up to four times, or not at all, so
// edits also follow one another with no slice between them. The edits come in
// sequences of 10 to 39, half of them begun by loading the text afresh, so that
// they land in the long pass a load starts. After each edit the line table's
// parts keep their invariants; after each sequence, once the highlighter is
// idle, every line, empty ones included, is coloured as in a fresh load.
class PassSoak : private SoakRun
{
public:
    PassSoak(uint32_t seed, SoakDocument document, qint64 budgetNs)
        : SoakRun(seed, bracketdef()), sliceBudgetNs(budgetNs)
    {
        editor.setSyntaxDefinition(definition);
        editor.setEnableLineFoldings(true);
        editor.setText(document == SoakDocument::Shapes ? someLines(rng, 300) : orvane::test::disassemblyOfDevices(70));
        editor.show();
        editor.setFocus();
        QApplication::processEvents();
        editor.highlighter()->setSliceBudget(sliceBudgetNs);
    }

    void run(int steps)
    {
        ASSERT_GT(editor.LineCount(), 200) << "iasl could not make the document";
        int sequenceEnd = 0;
        for (step = 0; step < steps; ++step) {
            if (step == sequenceEnd) {
                // A sequence of edits begins in the pass that loading its text starts, or
                // with the highlighter idle. The undo history goes with a load.
                sequenceEnd = step + 10 + pick(30);
                if (pick(2) == 0)
                    editor.setText(editor.Text());
            }
            // Now and then an edit joins the typing group of the one before.
            clock.now += pick(4) == 0 ? 1 : 200;
            act();
            ASSERT_EQ(editor.lines()->check(), "") << where();
            for (int turns = pick(5); turns > 0; --turns)
                QApplication::processEvents();
            if (pick(4) == 0)
                paint(); // which puts the screen's lines first again
            ASSERT_EQ(editor.lines()->check(), "") << where() << ", after colouring";
            if (step == sequenceEnd - 1 || step == steps - 1) {
                // The edits are over: the rest of the pass may take bigger slices.
                editor.highlighter()->setSliceBudget(std::max(sliceBudgetNs, qint64(20'000'000)));
                settle(editor);
                editor.highlighter()->setSliceBudget(sliceBudgetNs);
                ASSERT_EQ(colouredAsFreshLoad(editor, definition, true), "") << where();
            }
        }
    }

private:
    const qint64 sliceBudgetNs;

    // An offset in the document's first lines a third of the time, else anywhere.
    int somewhere()
    {
        const int len = editor.TextLength();
        return pick(pick(3) == 0 ? std::min(len, 900) + 1 : len + 1);
    }

    // Whole lines of the document, what opens or closes a comment, a string
    // or a block put before or after them now and then.
    QString someOfTheLines()
    {
        static const QStringList wraps = {"", "", "/*", "*/", "\"", "{", "("};
        const int first = pick(editor.LineCount());
        const int count = 1 + pick(40);
        const int from = editor.CharPosAtLineNum(first);
        const int to = first + count < editor.LineCount() ? editor.CharPosAtLineNum(first + count) : editor.TextLength();
        return wraps.at(pick(int(wraps.size()))) + editor.TextRange(from, to - from) + wraps.at(pick(int(wraps.size())));
    }

    void act()
    {
        action = pick(10);
        const int len = editor.TextLength();
        switch (action) {
        case 0:
        case 1: { // a many-line paste, over a selection now and then
            const int at = somewhere();
            const QString pasted = pick(2) ? someOfTheLines() : someLines(rng, 1 + pick(40)) + (pick(2) ? "\n" : "");
            editor.changeSelection(at, pick(3) == 0 ? pick(std::min(len - at, 200) + 1) : 0, false);
            QApplication::clipboard()->setText(pasted);
            editor.Paste();
            break;
        }
        case 2:
            editor.setSelStart(somewhere());
            QTest::keyClick(&editor, "/*\"{}()x\\"[pick(9)]);
            break;
        case 3: // a Return, undone at once now and then
            editor.setSelStart(somewhere());
            QTest::keyClick(&editor, Qt::Key_Return);
            if (pick(3) == 0)
                editor.Undo();
            break;
        case 4: { // a deletion: of a selection (more of it once the document has grown), of a
                  // character, or of a line end, joining a line to the one above
            const int at = somewhere();
            const int kind = pick(3);
            if (kind == 2)
                editor.setSelStart(editor.CharPosAtLineNum(editor.LineNumAtCharPos(at)));
            else
                editor.changeSelection(at, kind ? pick(std::min(len - at, len > 20000 ? 8000 : 400) + 1) : 0, false);
            QTest::keyClick(&editor, kind == 2 || pick(2) ? Qt::Key_Backspace : Qt::Key_Delete);
            break;
        }
        case 5:
        case 6:
        case 7:
            if (editor.CanUndo())
                editor.Undo();
            break;
        default:
            if (editor.CanRedo())
                editor.Redo();
            break;
        }
    }
};

} // namespace

class ControlDifferential : public ::testing::TestWithParam<uint32_t>
{ };

TEST_P(ControlDifferential, RandomEditsUndoExactlyAndKeepTheEditorConsistent)
{
    Soak soak(GetParam(), soakDefinition());
    soak.run(orvane::test::soakSteps(160));
}

INSTANTIATE_TEST_SUITE_P(Seeds, ControlDifferential, ::testing::ValuesIn(orvane::test::soakSeeds({7, 1, 2, 12, 50})));

// The document, the slice budget (0: a slice ends at its first yield point)
// and the seed.
using SoakCase = std::tuple<SoakDocument, qint64, uint32_t>;

class EditsWhileHighlighting : public ::testing::TestWithParam<SoakCase>
{ };

TEST_P(EditsWhileHighlighting, ColoursEndAsAFreshLoads)
{
    const auto [document, budget, seed] = GetParam();
    PassSoak soak(seed, document, budget);
    soak.run(orvane::test::soakSteps(60));
}

// Each document and budget with seeds of its own; ORVANE_SOAK_SEED gives them all the same.
std::vector<SoakCase> soakCases()
{
    struct Combination {
        SoakDocument document;
        qint64 budgetNs;
        std::vector<uint32_t> seeds;
    };
    const Combination combinations[] = {
        {SoakDocument::Shapes, 0, {2, 9, 11, 15, 28, 900}},
        {SoakDocument::Shapes, 2'000'000, {2, 9}},
        {SoakDocument::Disassembly, 0, {2, 616, 626}},
        {SoakDocument::Disassembly, 2'000'000, {2, 9}},
    };
    std::vector<SoakCase> cases;
    for (const Combination &c : combinations) {
        for (uint32_t seed : orvane::test::soakSeeds(c.seeds))
            cases.emplace_back(c.document, c.budgetNs, seed);
    }
    return cases;
}

std::string soakName(const ::testing::TestParamInfo<SoakCase> &info)
{
    const auto [document, budget, seed] = info.param;
    return std::string(document == SoakDocument::Shapes ? "Shapes" : "Disassembly")
           + (budget == 0 ? "Budget0" : "Budget2ms") + "Seed" + std::to_string(seed);
}

INSTANTIATE_TEST_SUITE_P(Seeds, EditsWhileHighlighting, ::testing::ValuesIn(soakCases()), soakName);
