/*
 * Checks how word boundaries are found in a text buffer and how single characters are classed.
 * Each text goes into a buffer, a scanner is made over it, and the offsets it returns are compared
 * with hand-counted ones. The basic scans run over three storage shapes, which must not change a
 * result.
 */
#include "editor/control/WordScanner.h"
#include "editor/control/CharClasses.h"
#include "editor/text/GapBuffer.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

// A buffer holding `s` in one of the shapes the editor's text takes: one-byte
// cells with the gap at the end, one-byte cells with the gap after offset 3
// (scans cross it), and 32-bit cells (a wider character came and went).
enum class Shape { Narrow, GapInWord, Wide };

struct Text {
    GapBuffer buffer;
    explicit Text(const QString &s, Shape shape = Shape::Narrow)
    {
        buffer.setText(s);
        if (shape == Shape::GapInWord) {
            // Taking out the third character and putting it back leaves the text equal but the gap
            // where the edit was: "hello world" is then held as "hel", the gap, "lo world".
            buffer.remove(2, 1);
            buffer.insert(2, s.mid(2, 1));
        } else if (shape == Shape::Wide) {
            // The emoji needs 32-bit cells, and the cells stay that wide once it is gone. It
            // counts as one index, so removing one from the end takes all of it.
            buffer.insert(buffer.Length(), QString::fromUcs4(U"\U0001F600"));
            buffer.remove(buffer.Length() - 1, 1);
        }
    }
    WordScanner scanner() const { return WordScanner(buffer); }
};

} // namespace

TEST(CharClasses, WordAndWhitespaceCharacters)
{
    for (const char *s : {"a", "Z", "7", "_", "é"})
        EXPECT_TRUE(CharClasses::IsAlpha(QString::fromUtf8(s))) << s;
    for (const char *s : {" ", ".", "(", "}", "", "\n"})
        EXPECT_FALSE(CharClasses::IsAlpha(QString::fromUtf8(s))) << s;
    for (const char *s : {" ", "\t", "\r", "\n"})
        EXPECT_TRUE(CharClasses::IsWhitespace(QString::fromUtf8(s))) << s;
    EXPECT_FALSE(CharClasses::IsWhitespace(QStringLiteral("x")));
    EXPECT_TRUE(CharClasses::matchesRegex("[^\\w\\.]", QStringLiteral("(")));
    EXPECT_FALSE(CharClasses::matchesRegex("[^\\w\\.]", QStringLiteral(".")));
}

TEST(WordScanner, ScansStepOverTheNeighbourFirst)
{
    for (const Shape shape : {Shape::Narrow, Shape::GapInWord, Shape::Wide}) {
        const Text t(QStringLiteral("hello world"), shape);
        ASSERT_EQ(t.buffer.text(), "hello world");
        ASSERT_EQ(t.buffer.CellBytes(), shape == Shape::Wide ? 4 : 1);
        if (shape == Shape::GapInWord) {
            ASSERT_EQ(t.buffer.GapStart(), 3);
        }
        const WordScanner w = t.scanner();
        struct Case {
            const char *what;
            int got;
            int want;
        };
        // A scan first moves one step without testing what it passes: nextNonAlpha(5) goes over
        // the blank to 6, then runs on to 11. A backward scan stops just after the character it
        // looks for, so previousNonAlpha(11) gives 6, the blank being at 5. A limit of -1 does not
        // stop the scan.
        const Case cases[] = {
            {"nextNonAlpha(0)", w.nextNonAlpha(0), 5},
            {"nextNonAlpha(5) crosses the blank", w.nextNonAlpha(5), 11},
            {"previousNonAlpha(11)", w.previousNonAlpha(11), 6},
            {"previousNonAlpha(6)", w.previousNonAlpha(6), 0},
            {"nextAlpha(4)", w.nextAlpha(4), 6},
            {"previousAlpha(5)", w.previousAlpha(5), 4},
            {"previousNonAlpha(1) tests nothing", w.previousNonAlpha(1), 0},
            {"backward from 0", w.previousAlpha(0), 0},
            {"forward from length-1", w.nextAlpha(10), 11},
            {"forward past the end", w.nextNonAlpha(40), 11},
            {"nextNonWhitespace stops at its limit", w.nextNonWhitespace(4, 5), 5},
            {"nextNonWhitespace never passes its limit", w.nextNonWhitespace(8, 6), 6},
            {"nextNonWhitespace over blank", w.nextNonWhitespace(4, -1), 6},
            {"previousNonWhitespace", w.previousNonWhitespace(7), 5},
        };
        for (const Case &c : cases)
            EXPECT_EQ(c.got, c.want) << c.what << ", shape " << int(shape);
    }
}

TEST(WordScanner, CurrentWordCoversDottedNames)
{
    const Text t(QStringLiteral("x = \\_SB.PCI0.LPCB;"));
    const WordScanner w = t.scanner();
    // "_SB.PCI0.LPCB" starts at 5 and is 13 long; the backslash is a separator.
    for (int caret : {5, 9, 12, 18}) {
        // The carets stand at the word's start, just after a dot, inside a segment and just past
        // the end at 18: a caret touching either end still gets the whole name.
        const auto r = w.CurrentWord(caret);
        EXPECT_EQ(r.offset, 5) << caret;
        EXPECT_EQ(r.length, 13) << caret;
    }
    const auto between = w.CurrentWord(2); // between " " and " " around "="? caret before "="
    EXPECT_EQ(between.offset, 2);
    EXPECT_EQ(between.length, 0);
    const Text word(QStringLiteral("Device"));
    EXPECT_EQ(word.scanner().CurrentWord(0).offset, 0);
    EXPECT_EQ(word.scanner().CurrentWord(6).length, 6);
}

TEST(WordScanner, CharactersOutsideTheBasicPlaneCountOnce)
{
    const Text t(QString::fromUtf8("ab 😀😀 cd"));
    const WordScanner w = t.scanner();
    // The blanks are at 2 and 5, the emoji at 3 and 4, and c at 6. Going back from 7, the scan
    // passes all of these and stops at 2, just after b.
    EXPECT_EQ(w.nextNonAlpha(0), 2);
    EXPECT_EQ(w.nextAlpha(2), 6) << "each emoji is one index";
    EXPECT_EQ(w.previousAlpha(7), 2);
}
