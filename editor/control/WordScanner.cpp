/*
 * Finds the borders of words, blanks and pattern-defined sets by running one test over a range of
 * cells. Each public scan but the last builds a CharTest, from a table fixed per test or kept per
 * pattern, and hands it to backward() or forward(). These turn the position into a clamped index
 * range, let lastPassing() or firstPassing() search the buffer's two chunks, and turn a miss into
 * the start of the text or the end of the range.
 */
#include "editor/control/WordScanner.h"

#include "editor/control/CharClasses.h"
#include "editor/text/GapBuffer.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

namespace {

const QString kNotWordOrDot = QStringLiteral("[^\\w\\.]");

using Latin1Table = std::array<bool, 256>;

// What a scan stops at: a table answers every Latin-1 code (all that one-byte
// cells hold), `beyond` the codes above U+00FF.
struct CharTest {
    const Latin1Table &latin1;
    bool (*beyond)(char32_t c, const QString *pattern);
    const QString *pattern = nullptr;

    bool operator()(uint8_t c) const { return latin1[c]; }
    bool operator()(char32_t c) const { return c < 256 ? latin1[c] : beyond(c, pattern); }
};

bool isWord(char32_t c, const QString *)
{
    return CharClasses::isWordCode(c);
}

bool isNotWord(char32_t c, const QString *)
{
    return !CharClasses::isWordCode(c);
}

bool isNotSpace(char32_t c, const QString *)
{
    return !CharClasses::isSpaceCode(c);
}

bool isInSet(char32_t c, const QString *pattern)
{
    return CharClasses::matchesRegex(*pattern, QString::fromUcs4(&c, 1));
}

template <bool (*Test)(char32_t, const QString *)> CharTest fixedTest()
{
    // Filled on first use and kept for the program's run, one table for each Test, so the
    // reference in the returned CharTest stays good.
    static const Latin1Table table = [] {
        Latin1Table t {};
        for (char32_t c = 0; c < 256; ++c)
            t[c] = Test(c, nullptr);
        return t;
    }();
    return {table, Test};
}

// A pattern's answers for the Latin-1 codes, asked of the engine once per pattern.
CharTest patternTest(const QString &pattern)
{
    static QHash<QString, Latin1Table> tables;
    auto it = tables.constFind(pattern);
    if (it == tables.cend()) {
        Latin1Table t {};
        for (char32_t c = 0; c < 256; ++c)
            t[c] = isInSet(c, &pattern);
        it = tables.insert(pattern, t);
    }
    // The test points into the hash and at the caller's pattern: use it before another pattern is
    // inserted, which can move the entries, and while the pattern lives.
    return {*it, isInSet, &pattern};
}

// The first index in [from, to) whose character passes, or -1.
int firstPassing(const GapBuffer &text, int from, int to, const CharTest &passes)
{
    if (from >= to)
        return -1;
    return text.visitChunks(from, to - from, [&](auto first, auto second) {
        const auto find = [&](auto cells) {
            return std::find_if(cells.begin(), cells.end(), [&](auto c) { return passes(c); }) - cells.begin();
        };
        const auto inFirst = find(first);
        if (size_t(inFirst) < first.size())
            return from + int(inFirst);
        const auto inSecond = find(second);
        // An index in the second chunk counts on from the first: with from at 10 and 4 cells in
        // the first, a hit at cell 1 gives 15.
        return size_t(inSecond) < second.size() ? from + int(first.size() + size_t(inSecond)) : -1;
    });
}

// The last index in [from, to) whose character passes, or -1.
int lastPassing(const GapBuffer &text, int from, int to, const CharTest &passes)
{
    if (from >= to)
        return -1;
    return text.visitChunks(from, to - from, [&](auto first, auto second) {
        // How many cells precede the last passing one, or -1.
        const auto find = [&](auto cells) {
            const auto it = std::find_if(cells.rbegin(), cells.rend(), [&](auto c) { return passes(c); });
            // With 5 cells and the last hit at index 3, rend - it is 4 and the result 3; a miss
            // leaves it at rend and gives -1.
            return (cells.rend() - it) - 1;
        };
        const auto inSecond = find(second);
        if (inSecond >= 0)
            return from + int(first.size() + size_t(inSecond));
        const auto inFirst = find(first);
        return inFirst >= 0 ? from + int(inFirst) : -1;
    });
}

// Tests the characters at p - 2 down to 0.
int backward(const GapBuffer &text, int p, const CharTest &passes)
{
    const int found = lastPassing(text, 0, std::min(p - 1, text.Length()), passes);
    return found < 0 ? 0 : found + 1;
}

// Tests the characters at p + 1 up to end - 1.
int forward(const GapBuffer &text, int p, int end, const CharTest &passes)
{
    // A p of -1 starts at index 0, which is how a caret at 0 still gets its first character
    // tested.
    const int found = firstPassing(text, std::max(p + 1, 0), std::min(end, text.Length()), passes);
    return found < 0 ? end : found;
}

} // namespace

int WordScanner::previousAlpha(int p) const
{
    return backward(text, p, fixedTest<isWord>());
}

int WordScanner::previousNonAlpha(int p) const
{
    return backward(text, p, fixedTest<isNotWord>());
}

int WordScanner::previousNonWhitespace(int p) const
{
    return backward(text, p, fixedTest<isNotSpace>());
}

int WordScanner::previousCharInSet(int p, const QString &pattern) const
{
    return backward(text, p, patternTest(pattern));
}

int WordScanner::nextAlpha(int p) const
{
    return forward(text, p, text.Length(), fixedTest<isWord>());
}

int WordScanner::nextNonAlpha(int p) const
{
    return forward(text, p, text.Length(), fixedTest<isNotWord>());
}

int WordScanner::nextNonWhitespace(int p, int limit) const
{
    return forward(text, p, limit < 0 ? text.Length() : limit, fixedTest<isNotSpace>());
}

int WordScanner::nextCharInSet(int p, const QString &pattern) const
{
    return forward(text, p, text.Length(), patternTest(pattern));
}

WordScanner::Range WordScanner::CurrentWord(int caret) const
{
    // The shifts by one cancel the skipped neighbour, so the characters on both sides of the caret
    // are tested. In "a b.c d" with the caret at 3, the scans stop at the blanks 1 and 5, giving
    // offset 2 and length 3; between two separators the length is 0.
    const int start = previousCharInSet(caret + 1, kNotWordOrDot);
    const int end = nextCharInSet(caret - 1, kNotWordOrDot);
    return {start, end - start};
}
