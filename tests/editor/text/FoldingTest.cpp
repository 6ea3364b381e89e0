#include "editor/text/GapBuffer.h"
#include "editor/text/LineManager.h"
#include "editor/text/MessageCenter.h"
#include "editor/text/MessageReceiver.h"
#include "editor/text/TextLine.h"
#include "support/SoakSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Twelve lines; `{` marks a block start and `}` a block end, the way the
// highlighter would mark them. Lines 3-7 form a block with 5-6 nested inside.
struct Folding : ::testing::Test, MessageReceiver {
    GapBuffer buffer;
    LineManager lines {&buffer, 4};
    int lineCountNotices = 0;

    void SetUp() override
    {
        MessageCenter::registerForMessage(this, &lines);
        mark({"0", "1", "2", "3 {", "4", "5 {", "6 }", "7 }", "8", "9 {", "10", "11 }"});
    }
    void TearDown() override { MessageCenter::unregisterReceiver(this); }
    void receiveMessage(Message &m) override { lineCountNotices += m.kind() == LineManager::LineCountChanged; }

    void mark(const std::vector<const char *> &texts)
    {
        QString text;
        for (const char *t : texts)
            text += QString::fromLatin1(t) + QLatin1Char('\n');
        text.chop(1);
        buffer.setText(text);
        lines.setText(buffer.Length());
        for (int i = 0; i < lines.Count(); ++i) {
            const QString t = QString::fromLatin1(texts[size_t(i)]);
            lines.getLine(i)->isBlockStart = t.contains(QLatin1Char('{'));
            lines.getLine(i)->isBlockEnd = t.contains(QLatin1Char('}'));
        }
        lineCountNotices = 0;
    }
    std::vector<int> hidden()
    {
        std::vector<int> out;
        for (int i = 0; i < lines.Count(); ++i)
            if (!lines.lineIsVisible(i))
                out.push_back(i);
        return out;
    }
};

TEST_F(Folding, FoldingABlockHidesItsBodyAndEndAndMapsRows)
{
    EXPECT_EQ(lines.toggleLineFolding(3), 3);
    EXPECT_EQ(hidden(), (std::vector<int> {4, 5, 6, 7}));
    EXPECT_EQ(lines.invisibleLines(), 4);
    EXPECT_EQ(lines.getNumberOfLinesNeededToView(4), 8);
    EXPECT_EQ(lines.getNumberOfVisibleLinesUpToLine(8), 4);
    EXPECT_EQ(lines.getNumberOfVisibleLinesUpToLine(6), 3); // a hidden line maps to the row above it
    EXPECT_EQ(lines.getNumberOfLinesNeededToView(99), 11);
    EXPECT_EQ(lineCountNotices, 1);

    EXPECT_EQ(lines.toggleLineFolding(7), 3); // the end line toggles the same block
    EXPECT_TRUE(hidden().empty());
    EXPECT_EQ(lines.getNumberOfLinesNeededToView(4), 4);
}

TEST_F(Folding, UnfoldingAnOuterBlockKeepsAFoldedInnerBlockHidden)
{
    lines.toggleLineFolding(5);
    lines.toggleLineFolding(3);
    lines.toggleLineFolding(3);
    EXPECT_EQ(hidden(), (std::vector<int> {6}));
    EXPECT_TRUE(lines.lineIsFolded(5));
}

TEST_F(Folding, UnmatchedMarkersAreClearedAndToggleNothing)
{
    mark({"0 {", "1", "2 }", "3 }", "4 {"});
    EXPECT_EQ(lines.toggleLineFolding(4), -1);
    EXPECT_FALSE(lines.getLine(4)->isBlockStart);
    EXPECT_EQ(lines.toggleLineFolding(3), -1);
    EXPECT_FALSE(lines.getLine(3)->isBlockEnd);
    EXPECT_EQ(lines.toggleLineFolding(1), -1);
    EXPECT_EQ(lines.toggleLineFolding(42), -1);
    EXPECT_EQ(lineCountNotices, 0);
}

TEST_F(Folding, ALineThatEndsOneBlockAndStartsAnotherFoldsTheNextOne)
{
    mark({"0 {", "1", "2 } else {", "3", "4 }"});
    EXPECT_EQ(lines.nextBlockEndLine(0, false), 2);
    EXPECT_EQ(lines.toggleLineFolding(2), 2);
    EXPECT_EQ(hidden(), (std::vector<int> {3, 4}));
    EXPECT_EQ(lines.previousBlockStartLine(3, true), 2);
    EXPECT_EQ(lines.nextBlockEndLine(1, true), 2);
    EXPECT_EQ(lines.nextBlockEndLine(1, false), -1);
}

TEST_F(Folding, UnfoldAllNotifiesOnlyWhenSomethingWasHidden)
{
    lines.unfoldAll();
    EXPECT_EQ(lineCountNotices, 0);
    lines.foldAll();
    EXPECT_TRUE(lines.lineIsFolded(3));
    EXPECT_TRUE(lines.lineIsFolded(9));
    lineCountNotices = 0;
    lines.unfoldAll();
    EXPECT_EQ(lineCountNotices, 1);
    EXPECT_TRUE(hidden().empty());
    EXPECT_FALSE(lines.lineIsFolded(5));
}

TEST_F(Folding, VisibleNeighboursAndReveal)
{
    EXPECT_EQ(lines.nextVisibleLine(6), 6); // nothing hidden: answers at once
    lines.toggleLineFolding(9);
    EXPECT_EQ(lines.nextVisibleLine(10), 9); // nothing visible after the last block
    EXPECT_EQ(lines.previousVisibleLine(11), 9);
    lines.toggleLineFolding(5);
    lines.toggleLineFolding(3);
    EXPECT_EQ(lines.nextVisibleLine(4), 8);
    lines.revealLine(6);
    EXPECT_TRUE(lines.lineIsVisible(6));
    EXPECT_FALSE(lines.lineIsFolded(3));
    EXPECT_FALSE(lines.lineIsFolded(5));
}

TEST_F(Folding, WithNothingFoldedRowsAreLines)
{
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(lines.getNumberOfLinesNeededToView(i), i);
        EXPECT_EQ(lines.getNumberOfVisibleLinesUpToLine(i), i);
    }
}

TEST_F(Folding, TypingAtTheEndOfAFoldedLineUnfoldsItsBlock)
{
    lines.toggleLineFolding(3);
    const auto start = lines.getLine(3);
    const int32_t end = start->offset() + start->length() - start->delimiterLength;
    buffer.insert(end, QStringLiteral("\n"));
    lines.insert(end, QStringLiteral("\n"));
    EXPECT_TRUE(hidden().empty());
    EXPECT_EQ(lines.invisibleLines(), 0);
}

TEST(FoldingRows, MappingsAgreeWithCountingFromTheTopInAnyOrder)
{
    GapBuffer buffer;
    LineManager lines(&buffer, 4);
    QString text;
    for (int i = 0; i < 200; ++i)
        text += QStringLiteral("%1\n").arg(i);
    buffer.setText(text);
    lines.setText(buffer.Length());
    // Nested blocks every ten lines: 10k opens, 10k+8 closes, 10k+3..10k+5 nested.
    for (int b = 0; b < 200; b += 10) {
        lines.getLine(b)->isBlockStart = true;
        lines.getLine(b + 8)->isBlockEnd = true;
        lines.getLine(b + 3)->isBlockStart = true;
        lines.getLine(b + 5)->isBlockEnd = true;
    }
    for (int b : {0, 23, 40, 43, 90, 150})
        lines.toggleLineFolding(b);

    std::vector<int> rowOfLine, lineOfRow;
    int shown = 0;
    for (int i = 0; i < lines.Count(); ++i) {
        if (lines.lineIsVisible(i)) {
            lineOfRow.push_back(i);
            ++shown;
        }
        rowOfLine.push_back(shown - 1); // a hidden line shares the row of the visible line above
    }
    for (bool descending : {false, true}) {
        lines.unfoldAll();
        for (int b : {0, 23, 40, 43, 90, 150})
            lines.toggleLineFolding(b);
        for (int k = 0; k < lines.Count(); ++k) {
            const int i = descending ? lines.Count() - 1 - k : k;
            EXPECT_EQ(lines.getNumberOfVisibleLinesUpToLine(i), rowOfLine[size_t(i)]) << "line " << i;
            if (i < int(lineOfRow.size()))
                EXPECT_EQ(lines.getNumberOfLinesNeededToView(i), lineOfRow[size_t(i)]) << "row " << i;
            else
                EXPECT_EQ(lines.getNumberOfLinesNeededToView(i), lines.Count() - 1) << "row " << i;
        }
    }
}

} // namespace

// Unfolding shows every line its fold hid, also when the block's end moved up
// since the fold (a line inside became a block end); a nested folded block stays folded.
TEST_F(Folding, UnfoldShowsAllTheFoldHidEvenAfterItsEndMovedUp)
{
    lines.toggleLineFolding(5);
    lines.toggleLineFolding(3);
    ASSERT_EQ(hidden(), (std::vector<int> {4, 5, 6, 7}));
    lines.getLine(4)->isBlockEnd = true; // the block now ends at line 4
    lines.toggleLineFolding(3);
    EXPECT_EQ(hidden(), (std::vector<int> {6}));
    EXPECT_TRUE(lines.lineIsFolded(5));
}

// A block that starts on the end line of another (`} else {`) and is folded
// stays folded when a block around both is unfolded.
TEST_F(Folding, UnfoldingKeepsAFoldedBlockStartingOnAnothersEnd)
{
    mark({"0 {", "1 {", "2", "3 } else {", "4", "5 }", "6 }", "7"});
    lines.toggleLineFolding(3);
    lines.toggleLineFolding(1);
    lines.toggleLineFolding(0);
    lines.toggleLineFolding(0);
    EXPECT_EQ(hidden(), (std::vector<int> {2, 3, 4, 5}));
    lines.toggleLineFolding(1);
    EXPECT_EQ(hidden(), (std::vector<int> {4, 5}));
    EXPECT_TRUE(lines.lineIsFolded(3));
}

namespace {

// Folds and lines with symbols kept the plain way: one entry per line, every
// question answered by walking or counting from line 0, and blocks paired
// with a stack from the top rather than searched for as the line table does.
// The line table's parts, kept as runs that follow its lines, must give the
// same answers after any mix of folds, unfolds, reveals, colouring and edits.
struct PlainLines {
    std::vector<uint32_t> marks; // bit 0 block start, bit 1 block end
    std::vector<bool> hidden;
    std::vector<bool> folded;
    std::vector<bool> symbols;

    int32_t count() const { return int32_t(marks.size()); }

    // An end closes the innermost start still open; a line that both ends and
    // starts closes one block and opens its own.
    struct Pairs {
        std::vector<int32_t> endOf; // the end of the block a line starts, -1 for none
        std::vector<int32_t> startOf; // the start of the block a line ends, -1 for none
    };
    Pairs pairs() const
    {
        Pairs p {std::vector<int32_t>(marks.size(), -1), std::vector<int32_t>(marks.size(), -1)};
        std::vector<int32_t> open;
        for (int32_t i = 0; i < count(); ++i) {
            if ((marks[size_t(i)] & 2) && !open.empty()) {
                p.startOf[size_t(i)] = open.back();
                p.endOf[size_t(open.back())] = i;
                open.pop_back();
            }
            if (marks[size_t(i)] & 1)
                open.push_back(i);
        }
        return p;
    }
    // The first end after `line` that closes nothing opened after it: the end
    // of the line's own block when it starts one, else of the block around it
    // (or an end closing nothing at all).
    int32_t endAfter(int32_t line) const
    {
        int32_t open = 0;
        for (int32_t i = line + 1; i < count(); ++i) {
            if (marks[size_t(i)] & 2) {
                if (open == 0)
                    return i;
                --open;
            }
            if (marks[size_t(i)] & 1)
                ++open;
        }
        return -1;
    }
    // A line shown again after a fold went: blocks inside that are folded
    // themselves stay hidden, a block's end that starts a folded block included.
    void showUnfolded(int32_t line)
    {
        if (line <= 0 || line >= count() || !hidden[size_t(line)])
            return;
        if (folded[size_t(line - 1)] || hidden[size_t(line - 1)])
            return;
        for (int32_t i = line; i < count() && hidden[size_t(i)];) {
            hidden[size_t(i)] = false;
            int32_t end = folded[size_t(i)] ? endAfter(i) : -1;
            if (end > i) {
                while (folded[size_t(end)] && endAfter(end) > end)
                    end = endAfter(end);
                i = end + 1;
                continue;
            }
            folded[size_t(i)] = false;
            ++i;
        }
    }
    int32_t toggle(int32_t line)
    {
        if (line < 0 || line >= count() || marks[size_t(line)] == 0)
            return -1;
        int32_t start = line;
        int32_t end = -1;
        if (marks[size_t(line)] & 1) {
            end = pairs().endOf[size_t(line)];
            if (end < 0) {
                marks[size_t(line)] &= ~1u;
                return -1;
            }
        } else {
            start = pairs().startOf[size_t(line)];
            if (start < 0) {
                marks[size_t(line)] &= ~2u;
                return -1;
            }
            end = line;
        }
        folded[size_t(start)] = !folded[size_t(start)];
        if (folded[size_t(start)]) {
            for (int32_t i = start + 1; i <= end; ++i)
                hidden[size_t(i)] = true;
        } else if (!hidden[size_t(start)]) {
            showUnfolded(start + 1);
        }
        return start;
    }
    void foldAll()
    {
        for (int32_t i = 0; i < count(); ++i) {
            if ((marks[size_t(i)] & 1) && !folded[size_t(i)])
                toggle(i);
        }
    }
    void unfoldAll()
    {
        hidden.assign(hidden.size(), false);
        folded.assign(folded.size(), false);
    }
    void reveal(int32_t line)
    {
        for (int32_t i = std::min(line, count() - 1); i >= 0; --i) {
            if (folded[size_t(i)])
                toggle(i);
            if (!hidden[size_t(i)])
                break;
        }
    }
    // Colouring a folded line unfolds it when it no longer starts a block or
    // its block's end shows.
    void coloured(int32_t line, bool withSymbols)
    {
        symbols[size_t(line)] = withSymbols;
        if (!folded[size_t(line)])
            return;
        const int32_t end = endAfter(line);
        if (end < 0 || (hidden[size_t(end)] && (marks[size_t(line)] & 1)))
            return;
        folded[size_t(line)] = false;
        if (!hidden[size_t(line)])
            showUnfolded(line + 1);
    }
    void erase(int32_t from, int32_t to)
    {
        marks.erase(marks.begin() + from, marks.begin() + to);
        hidden.erase(hidden.begin() + from, hidden.begin() + to);
        folded.erase(folded.begin() + from, folded.begin() + to);
        symbols.erase(symbols.begin() + from, symbols.begin() + to);
    }
    // `lines` fresh lines (shown, unfolded, unmarked, without symbols) in place of [from, to).
    void remake(int32_t from, int32_t to, int32_t lines)
    {
        erase(from, to);
        marks.insert(marks.begin() + from, size_t(lines), 0);
        hidden.insert(hidden.begin() + from, size_t(lines), false);
        folded.insert(folded.begin() + from, size_t(lines), false);
        symbols.insert(symbols.begin() + from, size_t(lines), false);
    }
};

// Block marks as the highlighter would give them: `{` opens, `}` closes.
uint32_t marksOf(const QString &line)
{
    return uint32_t(line.contains(QLatin1Char('{'))) | uint32_t(line.contains(QLatin1Char('}'))) << 1;
}

// A line table with folds and symbols, edited, folded and coloured at random,
// checked against PlainLines.
class FoldingSoak
{
public:
    explicit FoldingSoak(uint32_t seed) : rng(seed), seed(seed) { }

    void run(int steps)
    {
        QString text;
        const int lines = pick(30, 90);
        for (int i = 0; i < lines; ++i)
            text += randomLine() + (i + 1 < lines ? QStringLiteral("\n") : QString());
        buffer.setText(text);
        table.setText(buffer.Length());
        plain.marks.assign(size_t(table.Count()), 0);
        plain.hidden.assign(size_t(table.Count()), false);
        plain.folded.assign(size_t(table.Count()), false);
        plain.symbols.assign(size_t(table.Count()), false);
        remark();
        for (step = 0; step < steps; ++step) {
            const int kind = pick(0, 19);
            if (kind < 5)
                foldSomething();
            else if (kind < 7)
                colourSomeLine();
            else
                editSomewhere();
            remark();
            compare();
            if (::testing::Test::HasFatalFailure())
                return;
        }
    }

private:
    int32_t pick(int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); }
    QString randomLine()
    {
        static const char *const kinds[] = {"x", "x {", "x }", "} y {", "", "  z", "a {", "}"};
        return QString::fromLatin1(kinds[pick(0, 7)]);
    }
    QString lineText(int32_t i) const
    {
        return buffer.getText(table.lineOffset(i), table.lineLength(i) - (i + 1 < table.Count() ? 1 : 0));
    }
    // An offset near a fold's edges now and then: the start line's end, the
    // first hidden line, the block's last line.
    int32_t someOffset()
    {
        const int32_t length = buffer.Length();
        std::vector<int32_t> edges;
        for (int32_t i = 0; i < table.Count(); ++i) {
            if (plain.folded[size_t(i)] || (i > 0 && plain.hidden[size_t(i)] != plain.hidden[size_t(i - 1)])) {
                edges.push_back(table.lineOffset(i));
                edges.push_back(table.lineOffset(i) + table.lineLength(i) - (i + 1 < table.Count() ? 1 : 0));
            }
        }
        if (!edges.empty() && pick(0, 1) == 0)
            return std::clamp(edges[size_t(pick(0, int32_t(edges.size()) - 1))] + pick(-1, 1), 0, length);
        return pick(0, length);
    }

    void foldSomething()
    {
        const int kind = pick(0, 19);
        const int32_t line = pick(-1, table.Count());
        std::string what;
        if (kind == 0) {
            table.foldAll();
            plain.foldAll();
            what = "fold all";
        } else if (kind == 1) {
            table.unfoldAll();
            plain.unfoldAll();
            what = "unfold all";
        } else if (kind < 4 && line >= 0 && line < table.Count()) {
            table.revealLine(line);
            plain.reveal(line);
            what = "reveal " + std::to_string(line);
        } else {
            const int32_t toggled = table.toggleLineFolding(line);
            EXPECT_EQ(toggled, plain.toggle(line)) << where() << " toggle " << line;
            what = "toggle " + std::to_string(line);
        }
        last = what;
    }

    // A line coloured as the highlighter colours it: in its record, or
    // detached for a line without one, which then keeps only its cell.
    void colourSomeLine()
    {
        const int32_t line = pick(0, table.Count() - 1);
        const std::shared_ptr<LineSymbolTable> symbols = pick(0, 2) > 0 ? someSymbols() : nullptr;
        if (TextLine *held = table.existingLine(line)) {
            held->setLineSymbols(symbols);
            table.lineColoured(line);
        } else {
            colourDetached(line, symbols);
        }
        plain.coloured(line, symbols != nullptr);
        last = "colour " + std::to_string(line);
    }
    static std::shared_ptr<LineSymbolTable> someSymbols()
    {
        auto symbols = std::make_shared<LineSymbolTable>();
        symbols->insert(QStringLiteral("S"), nullptr);
        return symbols;
    }
    void colourDetached(int32_t line, std::shared_ptr<LineSymbolTable> symbols)
    {
        TextLine coloured;
        table.detachedLine(line, coloured);
        coloured.isBlockStart = (plain.marks[size_t(line)] & 1) != 0;
        coloured.isBlockEnd = (plain.marks[size_t(line)] & 2) != 0;
        coloured.setLineSymbols(std::move(symbols));
        table.keepColouring(line, std::move(coloured), &definition);
    }

    void editSomewhere()
    {
        const int32_t offset = someOffset();
        const int32_t left = buffer.Length() - offset;
        QString text;
        int32_t length = 0;
        switch (pick(0, 5)) {
        case 0: // a character typed
            text = QStringLiteral("q");
            break;
        case 1: // one deleted (a line end now and then)
            length = std::min(1, left);
            break;
        case 2: // Return
            text = QStringLiteral("\n");
            break;
        case 3: // lines pasted
            for (int i = pick(1, 4); i > 0; --i)
                text += randomLine() + QStringLiteral("\n");
            if (pick(0, 1))
                text.chop(1);
            break;
        case 4: // a stretch removed, across lines
            length = std::min(pick(2, 40), left);
            break;
        default: // replaced
            length = std::min(pick(1, 12), left);
            text = randomLine() + QStringLiteral("\n") + randomLine();
            break;
        }
        planEdit(offset, length, text);
        buffer.replace(offset, length, text);
        table.replace(offset, length, text);
        finishEdit();
        last = "edit " + std::to_string(offset) + "+" + std::to_string(length) + " '" + text.toStdString() + "'";
    }
    // What the edit does to the lines, found on the old layout as the line table finds it.
    void planEdit(int32_t offset, int32_t length, const QString &text)
    {
        const int32_t n = int32_t(text.size());
        const int32_t count = table.Count();
        const auto lineOf = [&](int32_t at) {
            int32_t line = 0;
            while (line + 1 < count && table.lineOffset(line + 1) <= at)
                ++line;
            return line;
        };
        const auto textEnd = [&](int32_t line) {
            return table.lineOffset(line) + table.lineLength(line) - (line + 1 < count ? 1 : 0);
        };
        g = lineOf(offset);
        int32_t u = 1;
        if (length > 0 && g + 1 < count) {
            const int32_t end = offset + length;
            const int32_t lineEnd = table.lineOffset(g) + table.lineLength(g);
            u = end < lineEnd ? 1 : end == lineEnd ? 2 : lineOf(end) - g + 1;
        }
        oldCount = count;
        joined = u;
        kind = PlanKind::Remade;
        if (length == 0 && n == 1 && text != QStringLiteral("\n"))
            kind = PlanKind::Typed;
        else if (length == 1 && n == 0)
            kind = PlanKind::Deleted;
        unfoldFirst = kind == PlanKind::Remade && plain.folded[size_t(g)] && offset == textEnd(g + u - 1);
    }
    void finishEdit()
    {
        if (kind == PlanKind::Typed)
            return;
        if (kind == PlanKind::Deleted) {
            if (joined > 1) {
                plain.erase(g + 1, g + joined);
                plain.showUnfolded(g + 1);
            }
            return;
        }
        int32_t replaced = joined;
        if (unfoldFirst) {
            plain.erase(g + 1, g + joined);
            plain.toggle(g);
            replaced = 1;
        }
        const int32_t made = table.Count() - (oldCount - joined);
        plain.remake(g, g + replaced, made);
        plain.showUnfolded(g + made);
    }

    // Block marks from each line's text, where the table's differ (rebuilt
    // lines have none, a toggle clears a start or end without a partner).
    void remark()
    {
        for (int32_t i = 0; i < table.Count(); ++i) {
            const uint32_t wanted = marksOf(lineText(i));
            if (plain.marks[size_t(i)] == wanted)
                continue;
            plain.marks[size_t(i)] = wanted;
            if (TextLine *held = table.existingLine(i)) {
                held->isBlockStart = (wanted & 1) != 0;
                held->isBlockEnd = (wanted & 2) != 0;
            } else {
                colourDetached(i, plain.symbols[size_t(i)] ? someSymbols() : nullptr);
                plain.coloured(i, plain.symbols[size_t(i)]);
            }
        }
    }

    std::string where() const
    {
        std::string out = "seed " + std::to_string(seed) + " step " + std::to_string(step) + " after " + last + "\n";
        for (int32_t i = 0; i < table.Count() && i < plain.count(); ++i) {
            out += std::to_string(i) + " m" + std::to_string(plain.marks[size_t(i)]) + " table "
                   + (table.lineIsVisible(i) ? "v" : "h") + (table.lineIsFolded(i) ? "F" : "-") + " plain "
                   + (plain.hidden[size_t(i)] ? "h" : "v") + (plain.folded[size_t(i)] ? "F" : "-") + " | "
                   + lineText(i).toStdString() + "\n";
        }
        return out;
    }

    void compare()
    {
        ASSERT_EQ(table.check(), "") << where();
        const int32_t count = table.Count();
        ASSERT_EQ(plain.count(), count) << where();
        std::vector<int32_t> shownLines;
        int32_t hidden = 0;
        for (int32_t i = 0; i < count; ++i) {
            ASSERT_EQ(table.lineIsVisible(i), !plain.hidden[size_t(i)]) << where() << " line " << i;
            ASSERT_EQ(table.lineIsFolded(i), bool(plain.folded[size_t(i)])) << where() << " line " << i;
            if (plain.hidden[size_t(i)])
                ++hidden;
            else
                shownLines.push_back(i);
            ASSERT_EQ(table.getNumberOfVisibleLinesUpToLine(i), i - hidden) << where() << " line " << i;
        }
        ASSERT_EQ(table.invisibleLines(), hidden) << where();
        for (int32_t row = -1; row <= int32_t(shownLines.size()) + 1; ++row) {
            const int32_t expected
                = row < 0 ? 0 : row < int32_t(shownLines.size()) ? shownLines[size_t(row)] : count - 1;
            ASSERT_EQ(table.getNumberOfLinesNeededToView(row), hidden == 0 ? row : expected)
                << where() << " row " << row;
        }
        for (int32_t i = 0; i < count; ++i) {
            int32_t next = i;
            while (next < count && plain.hidden[size_t(next)])
                ++next;
            int32_t previous = i;
            while (previous >= 0 && plain.hidden[size_t(previous)])
                --previous;
            ASSERT_EQ(table.previousVisibleLine(i), previous) << where() << " line " << i;
            ASSERT_EQ(table.nextVisibleLine(i), next < count ? next : previous) << where() << " line " << i;
        }
        std::vector<int32_t> withSymbols;
        for (int32_t i = 0; i < count; ++i) {
            ASSERT_EQ(table.lineHasSymbols(i), bool(plain.symbols[size_t(i)])) << where() << " line " << i;
            if (plain.symbols[size_t(i)])
                withSymbols.push_back(i);
        }
        ASSERT_EQ(table.symbolLineCount(), int32_t(withSymbols.size())) << where();
        ASSERT_EQ(table.linesWithSymbols(), withSymbols) << where();
    }

    enum class PlanKind { Typed, Deleted, Remade };

    std::mt19937 rng;
    uint32_t seed;
    int step = -1;
    std::string last = "the start";
    GapBuffer buffer;
    LineManager table {&buffer, 4};
    PlainLines plain;
    const int definition = 0; // who coloured the cells: any address will do
    // The edit under way.
    PlanKind kind = PlanKind::Remade;
    int32_t g = 0;
    int32_t joined = 1;
    int32_t oldCount = 0;
    bool unfoldFirst = false;
};

} // namespace

// Folds, unfolds, reveals, fold-all, typing, Returns, pastes and removals
// (many at a fold's edges or inside folded blocks) and lines coloured with
// and without symbols: the hidden lines, rows, neighbours and the lines with
// symbols always answer as counting every line from the top does.
// ORVANE_SOAK_SEED and ORVANE_SOAK_STEPS run it long.
TEST(FoldingSoak, RowsHiddenLinesAndSymbolLinesAgreeWithAPlainWalkAfterRandomFoldsAndEdits)
{
    for (const uint32_t seed : orvane::test::soakSeeds({1, 2, 3, 4, 5, 6}))
        FoldingSoak(seed).run(orvane::test::soakSteps(300));
}
