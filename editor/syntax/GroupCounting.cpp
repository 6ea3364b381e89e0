/*
 * Counts the capturing groups of a pattern in one pass over its characters, and uses that count to
 * number the wrapping groups of a joined alternation. The caller keeps the alternation, the count
 * and the index together from one call to the next.
 */
#include "GroupCounting.h"

int countCapturingGroups(const QString &pattern)
{
    int count = 0;
    bool escaped = false;
    bool inClass = false;
    bool classJustOpened = false;
    const qsizetype n = pattern.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = pattern.at(i);
        if (c == u'\\') {
            escaped = true;
            classJustOpened = false;
        } else if (c == u'(') {
            if (!inClass && !escaped && !(i + 1 < n && pattern.at(i + 1) == u'?'))
                ++count;
            escaped = false;
            classJustOpened = false;
        } else if (c == u'[') {
            if (!inClass && !escaped) {
                inClass = true;
                classJustOpened = true;
            } else {
                escaped = false;
                classJustOpened = false;
            }
        } else if (c == u']') {
            if (!classJustOpened)
                inClass = false;
            classJustOpened = false;
        } else {
            escaped = false;
            classJustOpened = false;
        }
    }
    return count;
}

void appendAlternative(QString &alternation, int &groupCount, QList<int> &index, const QString &pattern)
{
    ++groupCount;
    index.append(groupCount);
    if (!alternation.isEmpty())
        alternation += QLatin1Char('|');
    alternation += QLatin1Char('(') + pattern + QLatin1Char(')');
    // The inner groups push the next wrapping number up: "a(b)" then "c" gives "(a(b))|(c)", with
    // index 1, 3 and a final count of 3.
    groupCount += countCapturingGroups(pattern);
}
