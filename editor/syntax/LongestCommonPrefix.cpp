/*
 * Walks both strings in step, one UTF-16 unit at a time, comparing case-folded units.
 */
#include "LongestCommonPrefix.h"

int longestCommonPrefixIndex(const QString &a, const QString &b)
{
    const qsizetype n = qMin(a.size(), b.size());
    qsizetype i = 0;
    while (i < n && (a.at(i) == b.at(i) || a.at(i).toCaseFolded() == b.at(i).toCaseFolded()))
        ++i;
    return int(i);
}
