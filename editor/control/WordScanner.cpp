#include "editor/control/WordScanner.h"

#include "editor/control/CharClasses.h"

namespace {
const QString kNotWordOrDot = QStringLiteral("[^\\w\\.]");
}

WordScanner::WordScanner(int length, CharAt charAt) : length(length), charAt(std::move(charAt)) { }

int WordScanner::backward(int p, const Test &passes) const
{
    for (int i = p - 1; i >= 1; --i) {
        if (i - 1 < length && passes(charAt(i - 1)))
            return i;
    }
    return 0;
}

int WordScanner::forward(int p, int end, const Test &passes) const
{
    for (int i = p + 1; i <= end - 1; ++i) {
        if (i >= 0 && i < length && passes(charAt(i)))
            return i;
    }
    return end;
}

int WordScanner::previousAlpha(int p) const
{
    return backward(p, [](const QString &c) { return CharClasses::IsAlpha(c); });
}

int WordScanner::previousNonAlpha(int p) const
{
    return backward(p, [](const QString &c) { return !CharClasses::IsAlpha(c); });
}

int WordScanner::previousNonWhitespace(int p) const
{
    return backward(p, [](const QString &c) { return !CharClasses::IsWhitespace(c); });
}

int WordScanner::previousCharInSet(int p, const QString &pattern) const
{
    return backward(p, [&pattern](const QString &c) { return CharClasses::matchesRegex(pattern, c); });
}

int WordScanner::nextAlpha(int p) const
{
    return forward(p, length, [](const QString &c) { return CharClasses::IsAlpha(c); });
}

int WordScanner::nextNonAlpha(int p) const
{
    return forward(p, length, [](const QString &c) { return !CharClasses::IsAlpha(c); });
}

int WordScanner::nextNonWhitespace(int p, int limit) const
{
    const int end = limit < 0 ? length : limit;
    return forward(p, end, [](const QString &c) { return !CharClasses::IsWhitespace(c); });
}

int WordScanner::nextCharInSet(int p, const QString &pattern) const
{
    return forward(p, length, [&pattern](const QString &c) { return CharClasses::matchesRegex(pattern, c); });
}

WordScanner::Range WordScanner::CurrentWord(int caret) const
{
    const int start = previousCharInSet(caret + 1, kNotWordOrDot);
    const int end = nextCharInSet(caret - 1, kNotWordOrDot);
    return {start, end - start};
}
