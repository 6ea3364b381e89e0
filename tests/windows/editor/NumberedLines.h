#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// A document of `count` lines "line N" (N from 1) joined by line feeds, with
// the lines named in `replaced` (by N) holding their own text instead.
inline QString numberedLines(int count, const QMap<int, QString> &replaced = {})
{
    QStringList lines;
    for (int n = 1; n <= count; ++n)
        lines << replaced.value(n, QStringLiteral("line %1").arg(n));
    return lines.join(u'\n');
}
