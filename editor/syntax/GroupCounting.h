#pragma once

#include <QList>
#include <QString>

// Counts the capturing groups that `pattern` opens, by the one character-wise
// rule that numbers each context's and each symbol kind's wrapping group.
// Groups opened by "(?" (named groups included), a "(" inside a character
// class and a "(" after a backslash count nothing; a "]" right after the "["
// that opened a class belongs to the class. Where this disagrees with the
// engine's numbering, later alternatives get wrong group numbers; the shipped
// definitions avoid those forms.
int countCapturingGroups(const QString &pattern);

// Adds one alternative to an alternation in which every alternative has a
// wrapping group of its own: appends "(" pattern ")" (after a "|"), records
// the wrapping group's number in `index` and counts the groups inside.
void appendAlternative(QString &alternation, int &groupCount, QList<int> &index, const QString &pattern);
