/*
 * Checks the cell storage and the gap buffer built on it by comparing what they return with
 * expected text and sizes. The storage tests write cells directly; the buffer tests edit through
 * setText, insert, remove and replace, then read back through text, getText or getCharAt.
 * Positions and lengths count characters, so a character outside the basic plane is one cell
 * although QString holds it as two units. Capacity shows through Stats, GapLength and, in small
 * subclasses, the protected block. The tests share no buffer, so their order does not matter.
 */
#include "editor/text/GapBuffer.h"
#include "editor/text/MemoryBlockStorageNarrow.h"
#include "editor/text/MemoryBlockStorageWide.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Builds the exact line Stats() must return. The physical size is the logical length plus the gap,
// as in 259 = 3 + 256, and the time at the end has to read 0 for the strings to match.
QString stats(int physical, int logical, int gap)
{
    return QStringLiteral("buffer physical: %1, logical: %2, gap: %3, lastOp µs: 0")
        .arg(physical)
        .arg(logical)
        .arg(gap);
}

TEST(MemoryBlockStorageWide, ReadsClipAtTheEndAndCountCodePoints)
{
    MemoryBlockStorageWide s(3);
    EXPECT_EQ(s.Size(), 3);
    EXPECT_EQ(s.StringValue(0, 0), QString());
    // Index 3 is one past the last cell: it is accepted and reads as empty text.
    EXPECT_EQ(s.StringValue(3, 1), QString());
    s.setStringValue(0, 3, QStringLiteral("abc"));
    EXPECT_EQ(s.StringValue(0, 3), QStringLiteral("abc"));
    EXPECT_EQ(s.StringValue(1, 5), QStringLiteral("bc"));

    MemoryBlockStorageWide wide(1);
    // One code point but two UTF-16 units, so a storage that counted units would need two cells
    // here.
    const QString emoji = QString::fromUcs4(U"\U0001F600", 1);
    wide.setStringValue(0, 1, emoji);
    EXPECT_EQ(wide.Size(), 1);
    EXPECT_EQ(wide.StringValue(0, 1), emoji);
}

TEST(MemoryBlockStorageWide, ByteAtIsTheCodeModulo256)
{
    // U+0141 is 321, and 321 - 256 = 65, the same byte as "A"; ByteAt alone cannot tell the two
    // apart.
    const struct {
        QString ch;
        int byte;
    } cases[] = {{QStringLiteral("A"), 65}, {QStringLiteral("\u00e9"), 233}, {QStringLiteral("\u0141"), 65},
        {QStringLiteral("\r"), 13}, {QStringLiteral("\n"), 10}};
    for (const auto &c : cases) {
        MemoryBlockStorageWide s(1);
        s.setStringValue(0, 1, c.ch);
        EXPECT_EQ(s.ByteAt(0), c.byte) << c.ch.toStdString();
    }
}

TEST(MemoryBlockStorageWide, CopyWithinItselfHandlesOverlapAndClipsAtTheEnd)
{
    MemoryBlockStorageWide s(6);
    s.setStringValue(0, 6, QStringLiteral("abcdef"));
    // Arguments are source, first source cell, first destination cell and count. Cells 0-3 go to
    // 2-5; a plain forward loop would read cells it had already overwritten and give "ababab".
    s.Copy(s, 0, 2, 4);
    EXPECT_EQ(s.StringValue(0, 6), QStringLiteral("ababcd"));

    s.setStringValue(0, 6, QStringLiteral("abcdef"));
    s.Copy(s, 0, 4, 4); // only two cells fit at the destination
    EXPECT_EQ(s.StringValue(0, 6), QStringLiteral("abcdab"));

    // A count of zero and an empty source both leave the cells as they were, even when three cells
    // are asked for.
    s.Copy(s, 0, 1, 0);
    MemoryBlockStorageWide empty(0);
    s.Copy(empty, 0, 0, 3);
    EXPECT_EQ(s.StringValue(0, 6), QStringLiteral("abcdab"));
}

TEST(GapBuffer, GrowsByAtLeast256AndKeepsThePhysicalSizeOnRemoval)
{
    GapBuffer b;
    EXPECT_EQ(b.Stats(), stats(0, 0, 0));
    b.insert(0, QStringLiteral("abc"));
    EXPECT_EQ(b.Stats(), stats(259, 3, 256));
    EXPECT_TRUE(b.remove(0, 3));
    // The three removed cells join the gap, 256 + 3 = 259, so the block is not reallocated.
    EXPECT_EQ(b.Stats(), stats(259, 0, 259));

    GapBuffer seven;
    seven.setText(QStringLiteral("1234567"));
    EXPECT_EQ(seven.Stats(), stats(7, 7, 0));
    // A small load leaves no gap, so one more character forces a resize: 8 characters + 256 = 264.
    seven.insert(7, QStringLiteral("8"));
    EXPECT_EQ(seven.Stats(), stats(264, 8, 256));
    EXPECT_EQ(seven.text(), QStringLiteral("12345678"));
}

// Exposes the gap sizing on a buffer whose gap has a chosen length.
struct GapProbe : GapBuffer {
    // Lays the block out by hand as five letters, the gap and five letters. The gap end is
    // exclusive: it is the cell where "fghij" starts.
    explicit GapProbe(int32_t gap)
    {
        buffer = getBufferStorage(10 + gap);
        buffer->setStringValue(0, 5, QStringLiteral("abcde"));
        buffer->setStringValue(5 + gap, 5, QStringLiteral("fghij"));
        gapStart = 5;
        setGapEnd(5 + gap);
    }
    using GapBuffer::ensureBufferSize;
};

TEST(GapBuffer, GapSizingTable)
{
    // Where a row's gap is resized, the result is need + 256: 1000 gives 1256 and 400 gives 656.
    // Rows 31 and 32 bracket the smallest gap kept when nothing is needed. A gap of 2000 stays for
    // a need of 1500 but shrinks to 256 for a need of 0.
    const struct {
        int32_t gap, need, expected;
    } cases[]
        = {{31, 0, 256}, {32, 0, 32}, {256, 0, 256}, {257, 0, 257}, {300, 100, 300}, {10, 1000, 1256},
            {300, 400, 656}, {2000, 1500, 2000}, {2000, 0, 256}};
    for (const auto &c : cases) {
        GapProbe b(c.gap);
        b.ensureBufferSize(c.need);
        EXPECT_EQ(b.GapLength(), c.expected) << "gap " << c.gap << " need " << c.need;
        EXPECT_EQ(b.text(), QStringLiteral("abcdefghij")) << "gap " << c.gap << " need " << c.need;
    }
}

TEST(GapBuffer, RemoveAndReplaceAtTheEdges)
{
    GapBuffer empty;
    EXPECT_FALSE(empty.remove(0, 1));

    GapBuffer b;
    b.setText(QStringLiteral("abc"));
    EXPECT_FALSE(b.remove(-1, 1));
    // An offset equal to the length is valid, so this succeeds and removes nothing; a negative
    // offset, or any removal from an empty buffer, returns false instead of throwing.
    EXPECT_TRUE(b.remove(3, 5));
    EXPECT_EQ(b.text(), QStringLiteral("abc"));
    b.replace(0, 1000, QStringLiteral("x"));
    EXPECT_EQ(b.text(), QStringLiteral("x"));
}

TEST(GapBuffer, GetTextBoundsAndTheOutOfBoundsMessage)
{
    GapBuffer b;
    b.setText(QStringLiteral("abc"));
    // A zero length is answered before the index is checked, so even 99 does not throw. Otherwise
    // index 3, the length, reads as empty and index 5 throws.
    EXPECT_EQ(b.getText(99, 0), QString());
    EXPECT_EQ(b.getText(3, 1), QString());
    EXPECT_EQ(b.getText(1, 10), QStringLiteral("bc"));
    try {
        b.getText(5, 1);
        FAIL() << "no exception";
    } catch (const std::out_of_range &e) {
        EXPECT_STREQ(e.what(), "Tried to access the buffer at invalid index.\nLogic length = 3, index = 5");
    }
    EXPECT_THROW(b.replace(4, 0, QStringLiteral("x")), std::out_of_range);
    EXPECT_THROW(b.insert(-1, QStringLiteral("x")), std::out_of_range);
    EXPECT_EQ(b.text(), QStringLiteral("abc")); // a failed edit changes nothing
}

TEST(GapBuffer, ReadsInTextOrderWhereverTheGapIs)
{
    const QString text = QStringLiteral("0123456789");
    for (int32_t gapAt = 0; gapAt <= 10; ++gapAt) {
        GapBuffer b;
        b.setText(text);
        b.insert(gapAt, QString()); // moves the gap without changing the text
        // A small text loads without a gap, so this insertion makes the buffer open one, and the
        // removal restores the text around it.
        b.insert(gapAt, QStringLiteral("#"));
        b.remove(gapAt, 1);
        // The ranges fall before, after and across the gap, so a read that failed to skip the gap
        // cells would show up.
        for (int32_t from = 0; from <= 10; ++from) {
            for (int32_t len = 1; from + len <= 10; ++len)
                ASSERT_EQ(b.getText(from, len), text.mid(from, len)) << gapAt << " " << from << " " << len;
        }
        EXPECT_EQ(b.getCharAt(10), QString());
        EXPECT_EQ(b.getByteAt(9), '9');
    }
}

// Between edits the gap walks to a position a bounded step at a time; the
// text reads the same at every step, narrow or wide.
TEST(GapBuffer, MovesItsGapTowardAPositionInBoundedSteps)
{
    const QString narrow = QString(2000, QLatin1Char('a')) + QStringLiteral("0123456789");
    for (const QString &text : {narrow, narrow + QString::fromUcs4(U"\U0001F600", 1)}) {
        GapBuffer b;
        b.setText(text);
        // Typing at the end opens a gap there, which is where the first walk starts.
        b.insert(b.Length(), QStringLiteral("!"));
        const QString all = b.text();
        // The walks run one after another, each from where the last one stopped. In the narrow
        // text the length is 2011, so the first passes 1611 and 1211 and then stops at 1000 with a
        // short step. Targets out of range are clamped: -7 to 0 and 1 << 30 to the length.
        const struct {
            int32_t to, step;
            std::vector<int32_t> starts; // where the gap stands after each call
        } cases[] = {{1000, 400, {b.Length() - 400, b.Length() - 800, 1000}}, {1005, 1, {1001, 1002, 1003, 1004, 1005}},
            {-7, 10000, {0}}, {1 << 30, 2000, {2000, b.Length()}}};
        for (const auto &c : cases) {
            for (size_t k = 0; k < c.starts.size(); ++k) {
                // True is returned by the call that reaches the target and false by those that
                // stop short of it.
                EXPECT_EQ(b.moveGapToward(c.to, c.step), k + 1 == c.starts.size()) << c.to << " step " << k;
                EXPECT_EQ(b.GapStart(), c.starts[k]) << c.to << " step " << k;
                ASSERT_EQ(b.text(), all);
            }
        }
        b.insert(1000, QStringLiteral("#"));
        EXPECT_EQ(b.text(), all.left(1000) + QLatin1Char('#') + all.mid(1000));
    }

    GapBuffer none; // a small text loads without a gap: nothing to move
    none.setText(QStringLiteral("abc"));
    EXPECT_TRUE(none.moveGapToward(0, 1));
    EXPECT_EQ(none.text(), QStringLiteral("abc"));
}

TEST(GapBuffer, KeepsNulAndCharactersOutsideTheBasicPlane)
{
    const QString text = QStringLiteral("a") + QChar(u'\0') + QString::fromUcs4(U"\U0001F600", 1) + QStringLiteral("z");
    GapBuffer b;
    b.setText(text);
    EXPECT_EQ(b.Length(), 4);
    EXPECT_EQ(b.text(), text);
    // The range is two characters, NUL and the emoji, which take three units in the QString, hence
    // mid(1, 3).
    EXPECT_EQ(b.getText(1, 2), text.mid(1, 3));
    b.insert(2, QString(QChar(u'\0')));
    EXPECT_EQ(b.Length(), 5);
    EXPECT_EQ(b.getCharAt(2), QString(QChar(u'\0')));
    EXPECT_EQ(b.getCharAt(3), QString::fromUcs4(U"\U0001F600", 1));
}

TEST(GapBuffer, LoadsLargeTextsWithAndWithoutSurrogatePairs)
{
    // A load writes its block without zero-filling it first, and sizes it by UTF-16 units.
    QString plain(3 << 20, QLatin1Char('x'));
    plain[12345] = QLatin1Char('\n');
    GapBuffer b;
    b.setText(plain);
    EXPECT_EQ(b.Length(), plain.size());
    EXPECT_EQ(b.getText(12344, 3), QStringLiteral("x\nx"));
    const QString pair = QString::fromUcs4(U"\U0001F600", 1);
    const QString mixed = plain + pair + QStringLiteral("end");
    b.setText(mixed);
    // The emoji adds one character and "end" three, although the QString grew by five units. The
    // length must therefore come from the characters decoded, not from the size of the block.
    EXPECT_EQ(b.Length(), plain.size() + 4);
    EXPECT_EQ(b.text(), mixed);
    b.insert(b.Length(), QStringLiteral("!"));
    EXPECT_EQ(b.getText(b.Length() - 5, 5), pair + QStringLiteral("end!"));
}

TEST(GapBuffer, BigTextsResizeRarely)
{
    GapBuffer b;
    b.setText(QString(1 << 20, QLatin1Char('x')));
    b.insert(1000, QStringLiteral("y"));
    const int32_t gapAfterFirstEdit = b.GapLength();
    EXPECT_GT(gapAfterFirstEdit, 1000); // room for a run of typing without copying the text again
    for (int i = 0; i < 1000; ++i)
        b.insert(1001 + i, QStringLiteral("z"));
    // The gap shrank by exactly one cell a character, which shows that no resize happened during
    // the run.
    EXPECT_EQ(b.GapLength(), gapAfterFirstEdit - 1000);
    EXPECT_EQ(b.getText(999, 3), QStringLiteral("xyz"));
}

TEST(GapBuffer, APasteAndItsUndoLeaveTheBlockAsItIs)
{
    // Any resize copies the whole text: a big paste fits the gap a big text
    // is loaded with, and taking it out again shrinks nothing.
    struct Block : GapBuffer {
        // Reads the physical size from the protected block, so that a resize can be noticed
        // without parsing Stats().
        int32_t size() const { return buffer->Size(); }
    } b;
    const int32_t middle = 1 << 21;
    b.setText(QString(2 * middle, QLatin1Char('x')));
    const int32_t size = b.size();
    // An eighth of 2097152 is 262144 characters, which must fit the gap the four-million-character
    // text got at load.
    const QString pasted(middle / 8, QLatin1Char('p'));
    for (int i = 0; i < 3; ++i) {
        b.insert(middle, pasted);
        EXPECT_TRUE(b.remove(middle, int32_t(pasted.size())));
        b.insert(middle, QStringLiteral("y"));
        EXPECT_EQ(b.size(), size) << i;
    }
    EXPECT_EQ(b.Length(), 2 * middle + 3);
}

TEST(GapBuffer, CellsStayOneByteUntilACharacterAboveLatin1)
{
    const QString nul(QChar(u'\0'));
    const QString smile = QString::fromUcs4(U"\U0001F600", 1);
    // U+00FF is the last character that fits one byte and U+0141 needs four-byte cells. In the
    // fourth row the wide character is replaced and "yx" would fit bytes again, yet the cells stay
    // wide: an edit does not narrow them.
    const struct {
        QString loaded, typed;
        int32_t at, removed, cellBytes;
        QString expected;
    } cases[] = {
        {QStringLiteral("abc\r\ndef"), QStringLiteral("\u00e9\u00ff") + nul, 4, 1, 1,
            QStringLiteral("abc\r\u00e9\u00ff") + nul + QStringLiteral("def")},
        {QStringLiteral("abc\ndef"), QStringLiteral("\u0141"), 2, 0, 4, QStringLiteral("ab\u0141c\ndef")},
        {QStringLiteral("abc\ndef"), smile, 6, 1, 4, QStringLiteral("abc\nde") + smile},
        {QStringLiteral("\u0141x"), QStringLiteral("y"), 0, 1, 4, QStringLiteral("yx")},
        {QString(), smile + nul, 0, 0, 4, smile + nul},
    };
    for (const auto &c : cases) {
        GapBuffer b;
        b.setText(c.loaded);
        // The modulo keeps the offset valid: 1 for a loaded text, 0 for the empty one.
        b.insert(1 % (b.Length() + 1), QString()); // the gap somewhere inside, before the edit
        b.replace(c.at, c.removed, c.typed);
        EXPECT_EQ(b.CellBytes(), c.cellBytes) << c.loaded.toStdString();
        EXPECT_EQ(b.text(), c.expected) << c.loaded.toStdString();
        EXPECT_EQ(b.getText32(0, b.Length()), c.expected.toStdU32String()) << c.loaded.toStdString();
        EXPECT_EQ(b.Length(), int32_t(c.expected.toStdU32String().size()));
    }
    // A new text starts narrow again.
    GapBuffer b;
    b.setText(smile);
    b.setText(QStringLiteral("\u00e9"));
    EXPECT_EQ(b.CellBytes(), 1);
    EXPECT_EQ(b.getCharAt(0), QStringLiteral("\u00e9"));

    MemoryBlockStorageNarrow narrow(2);
    // The narrow storage refuses such a character rather than truncating it, so the buffer has to
    // widen its cells before storing one.
    EXPECT_THROW(narrow.setStringValue(0, 1, QStringLiteral("\u0141")), std::invalid_argument);
}

} // namespace
