/*
 * Classifies text by its first code point and converts between code point counts and UTF-16
 * indices. The text tests decode that code point and pass it to the code tests, with 0 standing
 * for empty text.
 */
#include "editor/control/CharClasses.h"

#include <QChar>
#include <QHash>
#include <QRegularExpression>

char32_t CharClasses::firstCodePoint(QStringView text)
{
    if (text.isEmpty())
        return 0;
    const QChar first = text.at(0);
    if (first.isHighSurrogate() && text.size() > 1 && text.at(1).isLowSurrogate())
        return QChar::surrogateToUcs4(first, text.at(1));
    return first.unicode();
}

bool CharClasses::matchesRegex(const QString &pattern, QStringView text)
{
    static QHash<QString, QRegularExpression> compiled;
    auto it = compiled.find(pattern);
    // Invalid patterns are kept too, so each pattern is compiled once.
    if (it == compiled.end())
        it = compiled.insert(pattern, QRegularExpression(pattern, QRegularExpression::UseUnicodePropertiesOption));
    if (!it->isValid())
        return false;
    return it->match(text.toString()).hasMatch();
}

bool CharClasses::isWordCode(char32_t c)
{
    // Counting nonspacing marks keeps a letter and its combining accent in one word.
    return c == U'_' || QChar::isLetterOrNumber(c) || QChar::category(c) == QChar::Mark_NonSpacing;
}

bool CharClasses::isSpaceCode(char32_t c)
{
    return QChar::isSpace(c);
}

// An empty text (code 0) is neither.
bool CharClasses::IsAlpha(QStringView text)
{
    const char32_t c = firstCodePoint(text);
    return c != 0 && isWordCode(c);
}

bool CharClasses::IsWhitespace(QStringView text)
{
    const char32_t c = firstCodePoint(text);
    return c != 0 && isSpaceCode(c);
}

int CharClasses::charCount(QStringView text)
{
    // Every unit counts but the low half of a surrogate pair. Branch-free, so
    // the compiler can widen it over whole documents.
    const char16_t *u = text.utf16();
    const qsizetype n = text.size();
    qsizetype pairs = 0;
    // A letter, an emoji outside the BMP and a letter make 4 units with 1 pair, so 3 characters.
    for (qsizetype i = 1; i < n; ++i)
        pairs += qsizetype(((u[i - 1] & 0xFC00) == 0xD800) & ((u[i] & 0xFC00) == 0xDC00));
    return int(n - pairs);
}

qsizetype CharClasses::unitIndex(QStringView text, int chars)
{
    qsizetype i = 0;
    for (int n = 0; n < chars && i < text.size(); ++n) {
        // Pairs are recognised as in charCount, and a lone surrogate is one character in both; in
        // that same text, character 2 is at index 3.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        ++i;
    }
    return i;
}
