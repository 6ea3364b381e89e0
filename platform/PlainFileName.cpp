/*
 * Rejects a name by its text first and measures it last, in encoded bytes rather than characters:
 * 128 letters of two bytes each (256) fail.
 */
#include "platform/PlainFileName.h"

#include <QFile>

namespace {

constexpr qsizetype kLongestName = 255; // bytes, NAME_MAX of the usual file systems

} // namespace

bool PlainFileName::isUsable(const QString &fileName)
{
    if (fileName.isEmpty() || fileName == QStringLiteral(".") || fileName == QStringLiteral(".."))
        return false;
    if (fileName.contains(QLatin1Char('/')) || fileName.contains(QChar(u'\0')))
        return false;
    return QFile::encodeName(fileName).size() <= kLongestName;
}
