/*
 * Adapts Qt byte arrays to the string-view functions of AcpiTableLayout, so the layout rules stay
 * in one place.
 */
#include "platform/AcpiTableFile.h"

std::optional<quint32> AcpiTableFile::statedLength(const QByteArray &head)
{
    return AcpiTableLayout::statedLength(std::string_view(head.constData(), size_t(head.size())));
}

bool AcpiTableFile::isTable(const QByteArray &head, qint64 size)
{
    const std::optional<quint32> length = statedLength(head);
    // Widened to a signed 64-bit number, so a stated length of 2^31 or more still compares as
    // positive.
    return length && qint64(*length) == size;
}

bool AcpiTableFile::holdsWholeTables(const QByteArray &bytes)
{
    return AcpiTableLayout::holdsWholeTables(std::string_view(bytes.constData(), size_t(bytes.size())));
}

QString AcpiTableFile::wholeTablesFault(const QByteArray &bytes)
{
    return QString::fromStdString(AcpiTableLayout::fault(std::string_view(bytes.constData(), size_t(bytes.size()))));
}
