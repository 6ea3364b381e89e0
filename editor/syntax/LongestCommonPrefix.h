#pragma once

#include <QString>

// The number of leading characters that `a` and `b` share, ignoring letter
// case; 0 when either is empty or the first characters differ.
int longestCommonPrefixIndex(const QString &a, const QString &b);
