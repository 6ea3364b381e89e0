/*
 * Puts a star before each extension, so ".dsl" and ".txt" would give "(*.dsl *.txt)".
 */
#include "app/FileType.h"

QString FileType::dialogFilter() const
{
    QStringList patterns;
    for (const QString &extension : extensions)
        patterns << QLatin1Char('*') + extension;
    return name + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
}
