#include "platform/AcpiTableFile.h"

namespace {

constexpr int kHeadLength = 8;

bool isSignatureCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

} // namespace

std::optional<quint32> AcpiTableFile::statedLength(const QByteArray &head)
{
    if (head.size() < kHeadLength)
        return std::nullopt;
    for (int i = 0; i < 4; ++i) {
        if (!isSignatureCharacter(head.at(i)))
            return std::nullopt;
    }
    quint32 length = 0;
    for (int i = 7; i >= 4; --i)
        length = (length << 8) | static_cast<quint8>(head.at(i));
    if (length < kHeadLength)
        return std::nullopt;
    return length;
}

bool AcpiTableFile::isTable(const QByteArray &head, qint64 size)
{
    const std::optional<quint32> length = statedLength(head);
    return length && qint64(*length) == size;
}

bool AcpiTableFile::holdsWholeTables(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return false;
    for (qsizetype at = 0; at < bytes.size();) {
        const std::optional<quint32> length = statedLength(bytes.mid(at, kHeadLength));
        if (!length || qint64(*length) > bytes.size() - at)
            return false;
        at += *length;
    }
    return true;
}
