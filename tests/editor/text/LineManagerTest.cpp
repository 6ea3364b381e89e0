/*
 * Checks that the line table kept beside a text buffer still describes the text after loads and
 * edits. Doc drives both: the buffer changes first, then the table is told the same offset, length
 * and text, because it reads the buffer while rebuilding lines. Doc also records the table's
 * messages in order, so tests can compare notices as well as geometry. Geometry is compared with
 * lines split afresh from the buffer's whole text. Offsets count characters and line lengths
 * include the line end. Removed symbols may be announced later, through a queue that a test has to
 * run itself.
 */
#include "editor/text/LineManager.h"
#include "editor/text/GapBuffer.h"
#include "editor/text/MessageCenter.h"
#include "editor/text/MessageQueue.h"
#include "editor/text/MessageReceiver.h"
#include "editor/text/TextCodec.h"

#include "LineReference.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// One message from the table, flattened so that whole sequences can be compared with ==. Arguments
// a kind does not have are stored as 0.
struct Notice {
    int kind, key2, key3;
    bool operator==(const Notice &) const = default;
};

// Lets the test library print a notice when a comparison fails; it has to be in the namespace of
// Notice to be found.
std::ostream &operator<<(std::ostream &os, const Notice &n)
{
    return os << "{" << n.kind << "," << n.key2 << "," << n.key3 << "}";
}

// A document as the editor control holds it: the buffer edited first, then the table told.
struct Doc : MessageReceiver {
    // Declared before the table, which takes its address: members are built in this order and
    // destroyed in reverse, so the buffer outlives the table.
    GapBuffer buffer;
    LineManager lines {&buffer, 4};
    std::vector<Notice> notices;
    // The lists themselves, kept because a Notice holds just their size.
    std::vector<TextLineList> removedSymbols;

    // Registers before the first text is set, so that the notices of that load are recorded too.
    // Tests that care about later ones clear the list first.
    explicit Doc(const QString &text)
    {
        MessageCenter::registerForMessage(this, &lines);
        set(text);
    }
    ~Doc() override { MessageCenter::unregisterReceiver(this); }

    void set(const QString &text)
    {
        buffer.setText(text);
        lines.setText(buffer.Length());
    }
    // Both calls get the same raw arguments, so a length reaching past the end has to be clipped
    // alike by buffer and table. If the buffer throws, the table is not told and still fits the
    // unchanged text.
    void edit(int32_t offset, int32_t length, const QString &text)
    {
        buffer.replace(offset, length, text);
        lines.replace(offset, length, text);
    }
    // Each notice as (kind, its arguments); symbols removed as the number of lines.
    void receiveMessage(Message &m) override
    {
        const LineManager::Notice kind = LineManager::noticeOf(m);
        switch (kind) {
        case LineManager::LineCountChanged:
            notices.push_back({kind, LineManager::lineCountOf(m), 0});
            break;
        case LineManager::LinesChanged: {
            const auto [first, count] = LineManager::changedLinesOf(m);
            notices.push_back({kind, first, count});
            break;
        }
        case LineManager::LongestLineChanged:
            notices.push_back({kind, LineManager::longestLineOf(m), 0});
            break;
        case LineManager::LineSymbolsRemoved:
            removedSymbols.push_back(LineManager::removedSymbolsOf(m));
            notices.push_back({kind, int(removedSymbols.back().size()), 0});
            break;
        }
    }
    // Works from the text alone, so an error in the table cannot hide in the expected lines.
    // UTF-32 gives one element a character, which makes the offsets agree with the buffer's.
    std::vector<RefLine> expected() const { return referenceLines(buffer.getText32(0, buffer.Length())); }
    // The text includes the line end. The index must be valid, since getLine returns null outside
    // the table and the result is not checked here.
    QString lineText(int32_t i) const
    {
        const auto l = lines.getLine(i);
        return buffer.getText(l->offset(), l->length());
    }
    // Puts the line's number at this moment into the symbol's name. After edits have moved lines,
    // the name still tells which line the record belonged to.
    void giveSymbols(int32_t line)
    {
        auto table = std::make_shared<LineSymbolTable>();
        table->insert(QStringLiteral("SYM%1").arg(line), nullptr);
        lines.getLine(line)->setLineSymbols(table);
        lines.lineColoured(line);
    }
};

QString tenLines()
{
    QString t;
    for (int i = 0; i < 10; ++i)
        t += QStringLiteral("line %1\n").arg(i);
    // A final line end would open an empty eleventh line. Without it line i starts at 7 * i, and
    // the last line is six characters long instead of seven.
    t.chop(1);
    return t;
}

TEST(LineManager, SplitsEveryEndOfLineForm)
{
    // Each expected line is its offset, its length with the line end, and the length of the line
    // end. "a\r\nb" gives {0, 3, 2} and {3, 1, 0}. LF followed by CR is two line ends, and a text
    // that stops at a line end has an empty last line.
    const struct {
        QString text;
        std::vector<RefLine> lines;
    } cases[] = {
        {QString(), {{0, 0, 0}}},
        {QStringLiteral("abc"), {{0, 3, 0}}},
        {QStringLiteral("a\r\nb"), {{0, 3, 2}, {3, 1, 0}}},
        {QStringLiteral("\n\r"), {{0, 1, 1}, {1, 1, 1}, {2, 0, 0}}},
        {QStringLiteral("a\r"), {{0, 2, 1}, {2, 0, 0}}},
        {QStringLiteral("a\nb\rc\r\nd"), {{0, 2, 1}, {2, 2, 1}, {4, 3, 2}, {7, 1, 0}}},
        {QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b\n"), {{0, 4, 1}, {4, 0, 0}}},
        {QString::fromUcs4(U"\U0001F600\t\r\n\U0001F600", 5), {{0, 4, 2}, {4, 1, 0}}},
    };
    for (const auto &c : cases) {
        Doc d(c.text);
        EXPECT_EQ(tableOf(d.lines), c.lines) << c.text.toStdString();
    }
}

TEST(LineManager, FindsLineEndsAtEveryPositionAndAcrossTheGap)
{
    for (const QString &eol : {QStringLiteral("\n"), QStringLiteral("\r"), QStringLiteral("\r\n")}) {
        // Line ends at every position of the scanner's blocks of cells.
        QString t;
        for (int len = 0; len < 20; ++len)
            t += QString(len, QLatin1Char('x')) + eol;
        t += QStringLiteral("tail");
        Doc d(t);
        EXPECT_EQ(tableOf(d.lines), d.expected()) << eol.size();
    }
    // A CR typed before an LF: the pair straddles the buffer's gap when the line is rebuilt.
    QString t;
    for (int len = 0; len < 12; ++len)
        t += QString(len, QLatin1Char('y')) + QLatin1Char('\n');
    Doc d(t);
    // Runs backwards so that an inserted CR shifts only positions already visited.
    for (int32_t at = d.buffer.Length() - 1; at >= 0; --at) {
        if (d.buffer.getText(at, 1) == QLatin1String("\n"))
            d.edit(at, 0, QStringLiteral("\r"));
    }
    EXPECT_EQ(tableOf(d.lines), d.expected());
    // Twelve LFs and the empty last line make 13. The count must not grow, because each CR joins
    // the LF after it into one line end.
    EXPECT_EQ(d.lines.Count(), 13);
}

TEST(LineManager, LoadFoundLineEndsGiveTheScannedTable)
{
    const QString eightX(8, QLatin1Char('x'));
    // fastPath tells whether the load itself hands over line ends. A surrogate pair turns that
    // off, since units and characters then no longer line up; the lone surrogate in the row above
    // does not.
    const struct {
        QString text;
        bool fastPath;
    } cases[] = {
        {QString(), true},
        {QStringLiteral("a\r\nb\r\n"), true},
        // A lone CR as the last unit of the first block of eight, an LF opening the next.
        {QStringLiteral("xxxxxxx\r\nyy\r"), true},
        {QStringLiteral("xxxxxxx\ryy"), true},
        // LF at 7, 8, 15 and 16.
        {QStringLiteral("xxxxxxx\n\nxxxxxx\n\nzz"), true},
        {eightX + eightX + QStringLiteral("\r"), true},
        {QStringLiteral("\n\r\r\n\r\r"), true},
        {QStringLiteral("a\nb") + QChar(0xD800) + QStringLiteral("\r\n"), true},
        {QStringLiteral("xxxxxx") + QString::fromUcs4(U"\U0001F600", 1) + QStringLiteral("\nxxxxxx\r\ny"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        GapBuffer probe;
        probe.setText(c.text);
        std::vector<uint32_t> ends;
        EXPECT_EQ(probe.takeLoadedLineEnds(ends), c.fastPath);
        // The line ends are handed over once, so a second call finds none.
        EXPECT_FALSE(probe.takeLoadedLineEnds(ends));

        Doc loaded(c.text);
        // An edit drops what the load found: this table comes from reading the cells.
        Doc scanned {QString()};
        // Goes round Doc::set so that an edit can come between loading the buffer and telling the
        // table. Inserting nothing leaves the text equal to that of the other document.
        scanned.buffer.setText(c.text);
        scanned.buffer.insert(0, QString());
        scanned.lines.setText(scanned.buffer.Length());
        EXPECT_EQ(tableOf(loaded.lines), scanned.expected());
        EXPECT_EQ(tableOf(scanned.lines), scanned.expected());
        EXPECT_EQ(loaded.lines.LongestLineIdx(), scanned.lines.LongestLineIdx());
    }
}

TEST(LineManager, LinesNeverAskedForBehaveAsFreshLinesAndRecordsFollowTheirLines)
{
    Doc d(tenLines());
    d.edit(d.lines.lineOffset(7) + 1, 0, QStringLiteral("x")); // a line nobody asked for yet
    EXPECT_TRUE(d.lines.getLine(7)->isDirty);
    EXPECT_FALSE(d.lines.getLine(8)->isDirty);
    // With no block marks set there is nothing to fold: no line is hidden, no block end is found
    // and toggling gives -1.
    EXPECT_EQ(d.lines.invisibleLines(), 0);
    EXPECT_EQ(d.lines.nextBlockEndLine(2, true), -1);
    EXPECT_EQ(d.lines.toggleLineFolding(4), -1);

    // The pointer is kept across the edit on purpose. A line inserted above must move the same
    // record from index 6 to 7, not make a new one.
    TextLine *six = d.lines.getLine(6);
    six->isBlockStart = true;
    d.edit(d.lines.lineOffset(2), 0, QStringLiteral("new\n"));
    EXPECT_EQ(d.lines.getLine(7), six);
    EXPECT_TRUE(six->isBlockStart);
    EXPECT_EQ(d.lineText(7), QStringLiteral("line 6\n"));
    EXPECT_EQ(tableOf(d.lines), d.expected());
}

TEST(LineManager, SetTextAnnouncesLinesCountAndLongestLine)
{
    Doc empty {QString()};
    ASSERT_FALSE(empty.notices.empty());
    // An empty text has one line, but no longest one; -1 stands for that.
    EXPECT_EQ(empty.notices.back(), (Notice {LineManager::LongestLineChanged, -1, 0}));
    EXPECT_EQ(empty.lines.LongestLineIdx(), -1);

    Doc d(QStringLiteral("ab\nabcd\nabc"));
    // Drops the notices of the first load, so that the list below is exactly what replacing the
    // text sends.
    d.notices.clear();
    d.set(QStringLiteral("x\nxyz\nxy\nxyzwv"));
    // The longest line is announced once, after the whole text is split.
    const std::vector<Notice> expected {{LineManager::LinesChanged, 0, 4}, {LineManager::LineCountChanged, 4, 0},
        {LineManager::LongestLineChanged, 3, 0}};
    EXPECT_EQ(d.notices, expected);
}

TEST(LineManager, LooksUpLinesByOffset)
{
    Doc d(QStringLiteral("ab\ncd\r\nef"));
    const struct {
        int32_t offset, line;
    } cases[] = {{0, 0}, {2, 0}, {3, 1}, {6, 1}, {7, 2}, {9, 2}, {50, 2}};
    for (const auto &c : cases)
        EXPECT_EQ(d.lines.getLineNumberForOffset(c.offset, 0), c.line) << c.offset;
    EXPECT_EQ(d.lines.getLine(-1), nullptr);
    EXPECT_EQ(d.lines.getLine(3), nullptr);

    // Opens the inner lookup to the test, to ask a table that was never given a text; it answers
    // -1 where a loaded table would clamp.
    struct Probe : LineManager {
        using LineManager::findLineNumberForOffset;
        using LineManager::LineManager;
    };
    GapBuffer b;
    Probe fresh(&b, 4);
    EXPECT_EQ(fresh.findLineNumberForOffset(5), -1);
}

TEST(LineManager, TypingACharacterShiftsTheFollowingLinesOnly)
{
    Doc d(tenLines());
    const std::vector<RefLine> before = tableOf(d.lines);
    d.notices.clear();
    d.edit(before[5].offset + 2, 0, QStringLiteral("x"));
    ASSERT_FALSE(d.notices.empty());
    EXPECT_EQ(d.notices.front(), (Notice {LineManager::LinesChanged, 5, 1}));
    for (const Notice &n : d.notices)
        EXPECT_NE(n.kind, LineManager::LineCountChanged); // the line count did not change
    for (int i = 6; i < 10; ++i)
        EXPECT_EQ(d.lines.getLine(i)->offset(), before[size_t(i)].offset + 1) << i;
    EXPECT_EQ(d.lineText(5), QStringLiteral("lixne 5\n"));
    EXPECT_TRUE(d.lines.getLine(5)->isDirty);
    EXPECT_FALSE(d.lines.getLine(6)->isDirty);
}

TEST(LineManager, ReturnSplitsAndJoiningDeletesMerge)
{
    Doc d(tenLines());
    d.notices.clear();
    const int32_t at = d.lines.getLine(3)->offset() + 2;
    d.edit(at, 0, d.lines.lineEnding);
    EXPECT_EQ(
        d.notices, (std::vector<Notice> {{LineManager::LinesChanged, 3, 2}, {LineManager::LineCountChanged, 11, 0}}));
    EXPECT_EQ(d.lineText(3), QStringLiteral("li\n"));
    EXPECT_EQ(d.lineText(4), QStringLiteral("ne 3\n"));

    d.notices.clear();
    // The offset is still right, because the Return went in exactly there and nothing before it
    // moved.
    d.edit(at, 1, QString()); // the line end just typed
    EXPECT_EQ(
        d.notices, (std::vector<Notice> {{LineManager::LinesChanged, 3, 1}, {LineManager::LineCountChanged, 10, 0}}));
    EXPECT_EQ(d.lineText(3), QStringLiteral("line 3\n"));
    EXPECT_EQ(tableOf(d.lines), d.expected());
}

// One-character edits next to CR, LF and CR LF must leave lines that agree with the text.
// Which lines carry the changed mark, one character a line ('x' marked).
// Reading makes the lines' records, so the marks are read once, at the end.
std::string changedMarks(Doc &d)
{
    // One character a line, so the string's length checks the line count too.
    std::string marks;
    for (int32_t i = 0; i < d.lines.Count(); ++i)
        marks += d.lines.getLine(i)->isDirty ? 'x' : '.';
    return marks;
}

TEST(LineManager, EditsMarkTheLinesTheyChangeAndRemadeLinesKeepTheirMarks)
{
    // An edit's lines are marked where their length changed or they are new;
    // a line an edit remakes keeps the mark it had. Lines without records
    // hold their marks too (a paste makes no record).
    const auto at = [](Doc &d, int32_t line, int32_t column) { return d.lines.lineOffset(line) + column; };
    const auto type = [&](Doc &d, int32_t line, int32_t column, const QString &text) {
        d.edit(at(d, line, column), 0, text);
    };
    struct Case {
        const char *name;
        std::function<void(Doc &)> edit;
        const char *marks;
    };
    const Case cases[] = {
        {"Return at the end of a typed line", [&](Doc &d) { type(d, 3, 6, "x"), type(d, 3, 7, "\n"); }, "...xx......"},
        {"Return at the end of an untouched line", [&](Doc &d) { type(d, 3, 6, "\n"); }, "....x......"},
        {"Return inside a line", [&](Doc &d) { type(d, 3, 2, "\n"); }, "...xx......"},
        {"Return on the last line after typing on it", [&](Doc &d) { type(d, 9, 6, "x"), type(d, 9, 7, "\n"); },
            ".........xx"},
        {"three lines pasted inside a line", [&](Doc &d) { type(d, 2, 2, "a\nb\nc\n"); }, "..xxxx......."},
        {"lines removed across line ends", [&](Doc &d) { d.edit(at(d, 2, 2), at(d, 6, 2) - at(d, 2, 2), {}); },
            "..x..."},
        {"the whole text replaced", [&](Doc &d) { d.edit(0, d.buffer.Length(), QStringLiteral("a\nb")); }, "xx"},
        // The join that takes the old lines out marks the first one.
        {"lines replaced by as many, one of them typed on",
            [&](Doc &d) {
                type(d, 5, 0, "x");
                d.edit(at(d, 4, 0), at(d, 7, 0) - at(d, 4, 0), QStringLiteral("line 4\nxline 5\nline 6\n"));
            },
            "....xx...."},
    };
    for (const Case &c : cases) {
        Doc d(tenLines());
        c.edit(d);
        // The table checks itself before changedMarks runs, because reading the marks makes
        // records and would change the state under test.
        EXPECT_EQ(d.lines.check(), "") << c.name;
        EXPECT_EQ(changedMarks(d), c.marks) << c.name;
        d.lines.clearDirtyLines();
        EXPECT_EQ(changedMarks(d), std::string(size_t(d.lines.Count()), '.')) << c.name;
    }
    // Marks kept in cells (no line asked for) are cleared as well.
    Doc d(tenLines());
    // Three whole lines go in, which makes the 13 lines expected below.
    type(d, 2, 2, "a\nb\nc\n");
    d.lines.clearDirtyLines();
    EXPECT_EQ(d.lines.check(), "");
    EXPECT_EQ(changedMarks(d), std::string(13, '.'));
}

TEST(LineManager, TheGapMovedBetweenEditsChangesNoLine)
{
    // Loaded without a gap, the table opens one at its end and moves it a
    // bounded step at a time; edits anywhere find the lines as they were.
    QString text;
    // Every line has a line end, so an empty one follows and 3000 is a valid index at load.
    for (int i = 0; i < 3000; ++i)
        text += QStringLiteral("line %1\n").arg(i);
    Doc d(text);
    for (const int32_t target : {1500, 0, 2999, 3000, 700}) {
        int steps = 0;
        while (!d.lines.moveGapToward(target, 400))
            ++steps;
        EXPECT_EQ(d.lines.gapLine(), target);
        // Counts the calls that stopped short. The longest walk is about 3000 lines, and 3000 /
        // 400 = 7.5, so more than eight would mean calls that moved less than their share.
        EXPECT_LE(steps, 8) << target;
        EXPECT_EQ(d.lines.check(), "") << target;
        EXPECT_EQ(tableOf(d.lines), d.expected()) << target;
        // Splits a line near the gap, so the next walk starts from a table that has grown by one
        // and from wherever the edit left the gap.
        d.edit(d.lines.lineOffset(std::min(target, 2999)) + 2, 0, QStringLiteral("\n"));
        EXPECT_EQ(tableOf(d.lines), d.expected()) << target;
    }
}

TEST(LineManager, OneCharacterEditsAroundLineEndsKeepLinesRight)
{
    const struct {
        const char *name;
        QString text;
        int32_t offset, removed;
        QString inserted;
    } cases[] = {
        {"CR typed mid-line", QStringLiteral("abc\ndef"), 1, 0, QStringLiteral("\r")},
        {"LF typed mid-line", QStringLiteral("abc\ndef"), 5, 0, QStringLiteral("\n")},
        {"LF typed after a lone CR joins it", QStringLiteral("ab\rcd"), 3, 0, QStringLiteral("\n")},
        {"CR typed before an LF joins it", QStringLiteral("ab\ncd"), 2, 0, QStringLiteral("\r")},
        {"x deleted from CR x LF", QStringLiteral("ab\rx\ncd"), 3, 1, QString()},
        {"x typed inside CR LF", QStringLiteral("ab\r\ncd"), 3, 0, QStringLiteral("x")},
        {"CR of CR LF deleted", QStringLiteral("ab\r\ncd"), 2, 1, QString()},
        {"LF of CR LF deleted", QStringLiteral("ab\r\ncd"), 3, 1, QString()},
        {"x typed after a lone CR", QStringLiteral("ab\rcd"), 3, 0, QStringLiteral("x")},
        {"lone CR deleted", QStringLiteral("ab\rcd\nef"), 2, 1, QString()},
        {"last character deleted", QStringLiteral("ab\ncd"), 4, 1, QString()},
        {"text ending in CR gets an LF", QStringLiteral("ab\r"), 3, 0, QStringLiteral("\n")},
        {"removal reaching past the end", QStringLiteral("ab\ncd\nef"), 4, 1000, QStringLiteral("x")},
    };
    for (const auto &c : cases) {
        Doc d(c.text);
        d.edit(c.offset, c.removed, c.inserted);
        EXPECT_EQ(tableOf(d.lines), d.expected()) << c.name;
    }
}

TEST(LineManager, LongestLineFollowsInsertsRemovalsAndJoins)
{
    Doc d(QStringLiteral("a\nb\nc\nthe longest line\nd\ne"));
    ASSERT_EQ(d.lines.LongestLineIdx(), 3);
    d.edit(1, 0, QStringLiteral("\n\n")); // two lines before it
    EXPECT_EQ(d.lines.LongestLineIdx(), 5);
    EXPECT_EQ(d.lineText(5), QStringLiteral("the longest line\n"));
    // The first four characters are "a" and three line ends. The line is looked up by its text
    // here, so the check holds whatever its new index is.
    d.edit(0, 4, QString()); // and three lines gone before it
    EXPECT_EQ(d.lineText(d.lines.LongestLineIdx()), QStringLiteral("the longest line\n"));

    // Joining two short lines into one longer than the longest.
    Doc j(QStringLiteral("aaaaaaaaa\nbbbbbbbbb\nlonger line\n"));
    ASSERT_EQ(j.lines.LongestLineIdx(), 2);
    // Offset 9 is the first line end. The joined line has 9 + 10 = 19 characters and passes the 12
    // of "longer line".
    j.edit(9, 1, QString());
    EXPECT_EQ(j.lines.LongestLineIdx(), 0);
    EXPECT_EQ(j.lines.getLongestLine()->length(), 19);

    // Shortening the longest line rescans; of equal lines the first wins.
    Doc r(QStringLiteral("abc\nabcd\nxyz\nwxyz"));
    ASSERT_EQ(r.lines.LongestLineIdx(), 1);
    // "abcd\n" drops from five characters to four. All four lines are then equally long, counting
    // line ends, and index 0 wins.
    r.edit(5, 1, QString());
    EXPECT_EQ(r.lines.LongestLineIdx(), 0);
}

TEST(LineManager, DroppedSymbolTablesAreAnnouncedAtOnceOrQueued)
{
    Doc d(QStringLiteral("l0\nl1\nl2\nl3\nl4\nl5\nl6\n"));
    for (int i = 0; i < 7; ++i)
        d.giveSymbols(i);
    d.notices.clear();
    // From inside line 1 to inside line 3: three lines join, the two removed ones go at once.
    d.edit(4, 6, QString());
    ASSERT_GE(d.notices.size(), 2u);
    EXPECT_EQ(d.notices[0], (Notice {LineManager::LineSymbolsRemoved, 2, 0}));
    EXPECT_EQ(d.notices[1], (Notice {LineManager::LineSymbolsRemoved, 1, 0}));
    EXPECT_EQ(tableOf(d.lines), d.expected());

    Doc five(QStringLiteral("l0\nl1\nl2\nl3\nl4\nl5\nl6\n"));
    for (int i = 0; i < 7; ++i)
        five.giveSymbols(i);
    five.notices.clear();
    five.edit(1, 12, QString()); // line 0 through line 4
    EXPECT_EQ(
        five.notices.front(), (Notice {LineManager::LineSymbolsRemoved, 1, 0})); // line 0 at once; lines 1-4 queued
    ASSERT_NE(MessageCenter::queue(), nullptr);
    // Runs the queue by hand until it is empty; the list checked below arrives during this loop.
    while (MessageCenter::queue()->pending() > 0)
        MessageCenter::queue()->Event_Action();
    EXPECT_EQ(five.removedSymbols.back().size(), 4);
}

TEST(LineManager, RowsStayRightAfterEditsWhileBlocksAreFolded)
{
    Doc d(QStringLiteral("a\nb {\nc\nd }\ne\nf"));
    d.lines.getLine(1)->isBlockStart = true;
    d.lines.getLine(3)->isBlockEnd = true;
    ASSERT_EQ(d.lines.toggleLineFolding(1), 1);
    ASSERT_EQ(d.lines.getNumberOfLinesNeededToView(2), 4); // rows cached: 0 a, 1 b, 2 e
    ASSERT_EQ(d.lines.getNumberOfVisibleLinesUpToLine(5), 3);
    d.edit(0, 0, QStringLiteral("new\nlines\n")); // adds two lines above the fold
    EXPECT_EQ(d.lines.getNumberOfLinesNeededToView(2), 2); // asked before the edit: must not answer 4
    EXPECT_EQ(d.lines.getNumberOfLinesNeededToView(3), 3);
    EXPECT_EQ(d.lines.getNumberOfLinesNeededToView(4), 6);
    EXPECT_EQ(d.lines.getNumberOfVisibleLinesUpToLine(7), 5);
    EXPECT_EQ(d.lines.invisibleLines(), 2);
}

// "line 0\n" .. "line <n-1>" and every 97th line given symbols "SYM<n>".
QString numberedLines(int n)
{
    QString t;
    for (int i = 0; i < n; ++i)
        t += QStringLiteral("line %1\n").arg(i);
    t.chop(1);
    return t;
}

// The whole table against the buffer's text: geometry, lookups of each line's
// first and last character, the longest line, and records that stay with
// their lines (a line holding "SYM<n>" still starts with "line <n>").
void expectExactTable(Doc &d, const std::string &where)
{
    // Split once for the whole check; everything below compares against this list or against
    // lengths taken from it.
    const std::vector<RefLine> expected = d.expected();
    // Has to hold before the loop, which indexes the expected lines by the table's count. A fatal
    // failure leaves just this function, so callers wrap the call to stop as well.
    ASSERT_EQ(d.lines.Count(), int32_t(expected.size())) << where;
    int32_t longest = 0;
    for (int32_t i = 0; i < d.lines.Count(); ++i) {
        const RefLine &e = expected[size_t(i)];
        ASSERT_EQ(d.lines.lineOffset(i), e.offset) << where << " line " << i;
        ASSERT_EQ(d.lines.lineLength(i), e.length) << where << " line " << i;
        if (e.offset > 0) {
            ASSERT_EQ(d.lines.getLineNumberForOffset(e.offset, 0), i) << where << " line " << i;
        }
        // In a line of one character the last is also the first, which the lookup above has
        // already covered.
        if (e.length > 1) {
            ASSERT_EQ(d.lines.getLineNumberForOffset(e.offset + e.length - 1, 0), i) << where << " line " << i;
        }
        longest = std::max(longest, e.length);
        // Asks for a record without making one. getLine would give each line a record, and later
        // steps would no longer exercise lines that have none.
        const TextLine *line = d.lines.existingLine(i);
        if (line && line->LineSymbols() && !line->LineSymbols()->isEmpty()) {
            const QString name = line->LineSymbols()->keys().front();
            ASSERT_TRUE(d.lineText(i).startsWith(QStringLiteral("line %1").arg(name.mid(3)))) << where << " line " << i;
        }
    }
    ASSERT_GE(d.lines.LongestLineIdx(), 0) << where;
    // Compares lengths, not indexes, because several lines may share the greatest length.
    EXPECT_EQ(d.lines.lineLength(d.lines.LongestLineIdx()), longest) << where;
}

TEST(LineManager, LineEditsNearAndFarFromTheLastOneKeepTheTableExact)
{
    constexpr int kLines = 3000;
    // Offsets by line: the end of a line's text (before its line end), its start.
    const auto endOf = [](Doc &d, int32_t line) {
        const TextLine *l = d.lines.getLine(line);
        return l->offset() + l->length() - l->delimiterLength;
    };
    const auto startOf = [](Doc &d, int32_t line) { return d.lines.lineOffset(line); };
    // Typing at the end of the text leaves the line as it was and opens an empty one at line + 1.
    // The steps below count on that shift.
    const auto returnAt = [&](Doc &d, int32_t line) { d.edit(endOf(d, line), 0, QStringLiteral("\n")); };
    // Deletes the character before the line's start, which joins it to the line above. It needs a
    // line of at least 1 and a one-character line end.
    const auto joinAt = [&](Doc &d, int32_t line) { d.edit(startOf(d, line) - 1, 1, QString()); };
    const auto lastLine = [](Doc &d) { return d.lines.Count() - 1; };
    // Each step places the table's gap with one edit and then edits beside it, across it or far
    // from it. Repeating a step starts it again from the state it left behind.
    const struct {
        const char *name;
        std::function<void(Doc &)> step;
        int repeat;
    } cases[] = {
        {"Returns at the gap's back edge", [&](Doc &d) { returnAt(d, 1500); }, 5},
        {"Returns at the gap's front edge",
            [&](Doc &d) {
                returnAt(d, 1500);
                returnAt(d, 1502);
            },
            3},
        {"a Return at a line's start, right after the gap",
            [&](Doc &d) {
                returnAt(d, 1500);
                d.edit(startOf(d, 1502), 0, QStringLiteral("\n"));
            },
            2},
        {"Returns and joins alternating far apart",
            [&](Doc &d) {
                returnAt(d, 10);
                returnAt(d, lastLine(d) - 10);
                // The two joins take back the two Returns above them, so a round adds just the
                // line opened at 1400.
                joinAt(d, 11);
                joinAt(d, lastLine(d) - 9);
                returnAt(d, 1400);
            },
            4},
        {"joins behind and before the gap",
            [&](Doc &d) {
                returnAt(d, 2000);
                joinAt(d, 2000);
                joinAt(d, 2003);
                joinAt(d, 1990);
            },
            3},
        {"a removal across the gap",
            [&](Doc &d) {
                returnAt(d, 700);
                returnAt(d, 701);
                d.edit(startOf(d, 690) + 2, startOf(d, 720) - startOf(d, 690), QString());
            },
            2},
        {"a replacement across the gap that adds lines",
            [&](Doc &d) {
                returnAt(d, 900);
                d.edit(startOf(d, 899) + 1, startOf(d, 903) - startOf(d, 899), QStringLiteral("a\nb\nc\nd\ne\nf\n"));
            },
            2},
        {"edits at line 0",
            [&](Doc &d) {
                d.edit(0, 0, QStringLiteral("\n"));
                returnAt(d, 0);
                joinAt(d, 1);
                // Removes the last of the two line ends typed at the top, so the text is back as
                // it was before the next round.
                d.edit(0, 1, QString());
            },
            3},
        {"edits at the very end",
            [&](Doc &d) {
                returnAt(d, 1000);
                d.edit(d.buffer.Length(), 0, QStringLiteral("\nx\n"));
                // Takes back the three characters just appended. The Return and join that follow
                // then work on a last line without a line end.
                d.edit(d.buffer.Length() - 3, 3, QString());
                returnAt(d, lastLine(d));
                joinAt(d, lastLine(d));
            },
            3},
        {"a paste wider than the gap, then its removal",
            [&](Doc &d) {
                returnAt(d, 2500);
                const int32_t at = startOf(d, 1200);
                const QString paste = numberedLines(1001) + QStringLiteral("\n");
                d.edit(at, 0, paste);
                d.edit(at, int32_t(paste.size()), QString());
            },
            2},
        {"a long removal near the end, then Returns where it was",
            [&](Doc &d) {
                const int32_t from = startOf(d, 2000);
                d.edit(from, startOf(d, 2900) - from, QString());
                returnAt(d, 1999);
                returnAt(d, 2001);
            },
            1},
        {"the line typed into grows longest, then is split, joined and shortened",
            [&](Doc &d) {
                for (const char *c : {"a", "b", "c", "d"})
                    d.edit(endOf(d, 1500), 0, QString::fromLatin1(c));
                d.edit(endOf(d, 1500) - 2, 0, QStringLiteral("\n"));
                for (const char *c : {"w", "x", "y", "z", "v"})
                    d.edit(endOf(d, 1501), 0, QString::fromLatin1(c));
                joinAt(d, 1501);
                for (int i = 0; i < 6; ++i)
                    d.edit(endOf(d, 1500) - 1, 1, QString());
                joinAt(d, 1501);
                d.edit(endOf(d, 2600), 0, QStringLiteral("q"));
                d.edit(endOf(d, 2600) - 3, 0, QStringLiteral("\n"));
            },
            3},
        {"a new text after edits",
            [&](Doc &d) {
                returnAt(d, 100);
                returnAt(d, 2800);
                // Replaces the text while the table still has its gap and lookups from the edits
                // above; none of that may leak into the new lines.
                d.set(numberedLines(kLines));
                returnAt(d, 2900);
                returnAt(d, 50);
            },
            2},
    };
    for (const auto &c : cases) {
        Doc d(numberedLines(kLines));
        // Spreads a few records over the table and leaves the lines between without any, so edits
        // have to move both kinds.
        for (int i = 0; i < kLines; i += 97)
            d.giveSymbols(i);
        // Lookups before the first edit, so that the samples exist and must follow it.
        ASSERT_NO_FATAL_FAILURE(expectExactTable(d, std::string(c.name) + " before"));
        for (int r = 0; r < c.repeat; ++r) {
            c.step(d);
            ASSERT_NO_FATAL_FAILURE(expectExactTable(d, std::string(c.name) + " step " + std::to_string(r)));
        }
        // Delivers symbol notices that long removals queued while this document is still there to
        // receive them, so none is left for the next case.
        while (MessageCenter::queue() && MessageCenter::queue()->pending() > 0)
            MessageCenter::queue()->Event_Action();
    }
}

TEST(LineManager, RandomLineEditsAcrossABigTableKeepItExact)
{
    Doc d(numberedLines(2000));
    // A fixed seed repeats the same edits on each run with the same library, so the step named in
    // a failure can be reached again.
    std::mt19937 rng(21);
    for (int step = 0; step < 120; ++step) {
        const int32_t length = d.buffer.Length();
        // Both ends are included, so an edit may also fall at the very end of the text.
        std::uniform_int_distribution<int32_t> at(0, length);
        const int32_t offset = at(rng);
        // Limited by what is left after the offset, so a removal never reaches past the end. Every
        // seventh step may take up to 2000 characters, enough to span many lines; the others take
        // at most 20.
        std::uniform_int_distribution<int32_t> cut(0, std::min(length - offset, step % 7 == 0 ? 2000 : 20));
        static const QString pieces[] = {QStringLiteral("\n"), QStringLiteral(""), QStringLiteral("a\nb"),
            QStringLiteral("\r\n\r\n"), QStringLiteral("xy")};
        QString text = pieces[size_t(step) % std::size(pieces)];
        // Now and then 300 lines go in at once, so the table also has to grow in one edit by far
        // more than the short pieces need.
        if (step % 11 == 5)
            text = numberedLines(300);
        d.edit(offset, cut(rng), text);
        ASSERT_NO_FATAL_FAILURE(expectExactTable(d, "step " + std::to_string(step)));
    }
}

} // namespace
