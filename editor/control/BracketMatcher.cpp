#include "BracketMatcher.h"

#include "editor/text/GapBuffer.h"

#include <algorithm>
#include <string_view>

namespace {

// Depth-counting scan of one run of cells, from its start or from its end;
// `depth` carries over between runs. Returns the index in the run of the
// partner, or npos.
template <bool Backward, typename Run> size_t scanRun(Run run, char32_t self, char32_t partner, int &depth)
{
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

int BracketMatcher::PreviousBlockChar(const GapBuffer &text, const QString &closing, int offset, QString &opening)
{
    opening.clear();
    const qsizetype pair = closing.size() == 1 ? closingChars().indexOf(closing) : -1;
    if (pair < 0)
        return -1;
    opening = openingChars().at(pair);
    offset = std::clamp(offset, 0, int(text.Length()));
    const char32_t self = closing.at(0).unicode();
    const char32_t partner = opening.at(0).unicode();
    return text.visitChunks(0, offset, [&](auto first, auto second) {
        int depth = 0;
        if (const size_t i = scanRun<true>(second, self, partner, depth); i != std::u32string_view::npos)
            return int(first.size() + i);
        if (const size_t i = scanRun<true>(first, self, partner, depth); i != std::u32string_view::npos)
            return int(i);
        return -1;
    });
}

int BracketMatcher::NextBlockChar(const GapBuffer &text, const QString &opening, int offset, QString &closing, int end)
{
    closing.clear();
    const qsizetype pair = opening.size() == 1 ? openingChars().indexOf(opening) : -1;
    if (pair < 0)
        return -1;
    closing = closingChars().at(pair);
    const int length = int(text.Length());
    end = end < 0 ? length : std::min(end, length);
    const int from = std::clamp(offset + 1, 0, length);
    if (from >= end)
        return -1;
    const char32_t self = opening.at(0).unicode();
    const char32_t partner = closing.at(0).unicode();
    return text.visitChunks(from, end - from, [&](auto first, auto second) {
        int depth = 0;
        if (const size_t i = scanRun<false>(first, self, partner, depth); i != std::u32string_view::npos)
            return from + int(i);
        if (const size_t i = scanRun<false>(second, self, partner, depth); i != std::u32string_view::npos)
            return from + int(first.size() + i);
        return -1;
    });
}
