#pragma once

#include <QString>
#include <QStringView>

// What counts as a word character and as white space in the editor. Every test
// looks at the first character (code point) of its text: letters, digits and the
// underscore are word characters; blanks, tabs and line-end characters are white
// space. matchesRegex uses the same Unicode classes for `\w` and `\s`.
class CharClasses
{
public:
    // True when the pattern matches anywhere in the text. Compiled patterns are
    // kept per pattern text; an invalid pattern never matches.
    static bool matchesRegex(const QString &pattern, QStringView text);
    static bool IsAlpha(QStringView text);
    static bool IsWhitespace(QStringView text);
    // The same tests on one code point.
    static bool isWordCode(char32_t c);
    static bool isSpaceCode(char32_t c);
    static char32_t firstCodePoint(QStringView text);
    // The number of characters (code points) of a text: the unit of every editor offset.
    static int charCount(QStringView text);
    // The QString index of the character at `chars` (the inverse of charCount);
    // the text's size for an offset at or past its end.
    static qsizetype unitIndex(QStringView text, int chars);
};
