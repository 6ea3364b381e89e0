/*
 * Finds a bracket's partner by counting nesting depth over the cells of a GapBuffer. searchBefore
 * or searchAfter turns a bracket and its offset into a Search, and Search::step advances it until
 * the partner turns up or the range is used up. Progress is kept in the Search as plain offsets,
 * so the text must not change between steps.
 */
#include "BracketMatcher.h"

#include "editor/text/GapBuffer.h"

#include <algorithm>
#include <limits>
#include <string_view>

namespace {

// Depth-counting scan of one run of cells, from its start or from its end;
// `depth` carries over between runs. Returns the index in the run of the
// partner, or npos.
template <bool Backward, typename Run> size_t scanRun(Run run, char32_t self, char32_t partner, int &depth)
{
    // For "(a(b)c)" scanned forward from offset 1, '(' at 2 raises the depth to 1, ')' at 4 lowers
    // it to 0, and ')' at 6 is the partner.
    for (size_t k = 0; k < run.size(); ++k) {
        const size_t i = Backward ? run.size() - 1 - k : k;
        const char32_t c = run[i];
        if (c == partner) {
            if (depth == 0)
                return i;
            --depth;
        } else if (c == self) {
            ++depth;
        }
    }
    return std::u32string_view::npos;
}

} // namespace

const QString &BracketMatcher::openingChars()
{
    static const QString chars = QStringLiteral("([{");
    return chars;
}

const QString &BracketMatcher::closingChars()
{
    static const QString chars = QStringLiteral(")]}");
    return chars;
}

bool BracketMatcher::IsBlockChar(const QString &text)
{
    for (QChar c : text)
        if (openingChars().contains(c) || closingChars().contains(c))
            return true;
    return false;
}

BracketMatcher::Search BracketMatcher::searchBefore(
    const GapBuffer &text, const QString &closing, int offset, QString &opening)
{
    opening.clear();
    Search search;
    search.forward = false;
    // The size test matters because indexOf would find an empty text at 0, and ")]" as well.
    // Without a pair, next and limit both stay 0, so the search counts as finished.
    const qsizetype pair = closing.size() == 1 ? closingChars().indexOf(closing) : -1;
    if (pair < 0)
        return search;
    opening = openingChars().at(pair);
    search.self = closing.at(0).unicode();
    search.partner = opening.at(0).unicode();
    search.next = std::clamp(offset, 0, int(text.Length()));
    search.limit = 0;
    return search;
}

BracketMatcher::Search BracketMatcher::searchAfter(
    const GapBuffer &text, const QString &opening, int offset, QString &closing, int end)
{
    closing.clear();
    Search search;
    const qsizetype pair = opening.size() == 1 ? openingChars().indexOf(opening) : -1;
    if (pair < 0)
        return search;
    closing = closingChars().at(pair);
    search.self = opening.at(0).unicode();
    search.partner = closing.at(0).unicode();
    const int length = int(text.Length());
    end = end < 0 ? length : std::min(end, length);
    // Scanning starts past the bracket itself, and an `end` before that point is raised to it:
    // offset 5 with end 3 gives next and limit 6. finished() tests for equality and would miss a
    // limit below next.
    search.next = std::clamp(offset + 1, 0, length);
    search.limit = std::max(end, search.next);
    return search;
}

bool BracketMatcher::Search::step(const GapBuffer &text, int count)
{
    if (finished())
        return true;
    // A count below 1 is taken as 1, so an unfinished search moves on. Backward from next 10 with
    // limit 0 and count 4, offsets 6 to 9 are scanned and next becomes 6.
    const int n = std::clamp(forward ? limit - next : next - limit, 0, std::max(count, 1));
    const int from = forward ? next : next - n;
    found = text.visitChunks(from, n, [&](auto first, auto second) {
        constexpr size_t none = std::u32string_view::npos;
        if (forward) {
            if (const size_t i = scanRun<false>(first, self, partner, depth); i != none)
                return from + int(i);
            if (const size_t i = scanRun<false>(second, self, partner, depth); i != none)
                return from + int(first.size() + i);
        } else {
            // Backward, the later run goes first, because the depth has to build up in scan order.
            if (const size_t i = scanRun<true>(second, self, partner, depth); i != none)
                return from + int(first.size() + i);
            if (const size_t i = scanRun<true>(first, self, partner, depth); i != none)
                return from + int(i);
        }
        return -1;
    });
    next = forward ? next + n : from;
    return finished();
}

int BracketMatcher::PreviousBlockChar(const GapBuffer &text, const QString &closing, int offset, QString &opening)
{
    Search search = searchBefore(text, closing, offset, opening);
    search.step(text, std::numeric_limits<int>::max());
    return search.found;
}

int BracketMatcher::NextBlockChar(const GapBuffer &text, const QString &opening, int offset, QString &closing, int end)
{
    Search search = searchAfter(text, opening, offset, closing, end);
    search.step(text, std::numeric_limits<int>::max());
    return search.found;
}
