#include "platform/AcpiTableFile.h"

#include <QFile>

namespace {

constexpr int kHeadLength = 8;

bool isSignatureCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

} // namespace

bool AcpiTableFile::isTable(const QByteArray &head, qint64 size)
{
    if (head.size() < kHeadLength)
        return false;
    for (int i = 0; i < 4; ++i) {
        if (!isSignatureCharacter(head.at(i)))
            return false;
    }
    quint32 length = 0;
    for (int i = 7; i >= 4; --i)
        length = (length << 8) | static_cast<quint8>(head.at(i));
    return length >= kHeadLength && qint64(length) == size;
}
