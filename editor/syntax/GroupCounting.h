#pragma once

#include <QString>

// Counts the capturing groups that `pattern` opens, by the one character-wise
// rule that numbers each context's and each symbol kind's wrapping group.
// Groups opened by "(?" (named groups included), a "(" inside a character
// class and a "(" after a backslash count nothing; a "]" right after the "["
// that opened a class belongs to the class. Where this disagrees with the
// engine's numbering, later alternatives get wrong group numbers; the shipped
// definitions avoid those forms.
int countCapturingGroups(const QString &pattern);
