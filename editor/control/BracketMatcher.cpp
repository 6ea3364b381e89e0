#include "BracketMatcher.h"

#include <algorithm>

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

int BracketMatcher::PreviousBlockChar(const CharAt &charAt, const QString &closing, int offset,
                                      QString &opening)
{
    opening.clear();
    const qsizetype pair = closing.size() == 1 ? closingChars().indexOf(closing) : -1;
    if (pair < 0)
        return -1;
    opening = openingChars().at(pair);
    const char32_t open = opening.at(0).unicode();
    const char32_t close = closing.at(0).unicode();
    int depth = 0;
    for (int i = offset - 1; i >= 0; --i) {
        const char32_t c = charAt(i);
        if (c == open) {
            if (depth == 0)
                return i;
            --depth;
        } else if (c == close) {
            ++depth;
        }
    }
    return -1;
}

int BracketMatcher::NextBlockChar(const CharAt &charAt, int textLength, const QString &opening,
                                  int offset, QString &closing)
{
    closing.clear();
    const qsizetype pair = opening.size() == 1 ? openingChars().indexOf(opening) : -1;
    if (pair < 0)
        return -1;
    closing = closingChars().at(pair);
    const char32_t open = opening.at(0).unicode();
    const char32_t close = closing.at(0).unicode();
    int depth = 0;
    for (int i = std::max(offset + 1, 0); i < textLength; ++i) {
        const char32_t c = charAt(i);
        if (c == close) {
            if (depth == 0)
                return i;
            --depth;
        } else if (c == open) {
            ++depth;
        }
    }
    return -1;
}

int BracketMatcher::NextBlockChar(std::u32string_view first, std::u32string_view second, const QString &opening,
                                  int offset, QString &closing)
{
    closing.clear();
    const qsizetype pair = opening.size() == 1 ? openingChars().indexOf(opening) : -1;
    if (pair < 0)
        return -1;
    closing = closingChars().at(pair);
    const char32_t open = opening.at(0).unicode();
    const char32_t close = closing.at(0).unicode();
    int depth = 0;
    int at = std::max(offset + 1, 0);
    for (const std::u32string_view run : {first, second}) {
        for (const char32_t c : run) {
            if (c == close) {
                if (depth == 0)
                    return at;
                --depth;
            } else if (c == open) {
                ++depth;
            }
            ++at;
        }
    }
    return -1;
}
