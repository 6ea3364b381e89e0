#include "editor/text/Message.h"

QString Message::ToString() const
{
    QString out = QStringLiteral("Type: 0x%1\n").arg(quintptr(type), 0, 16);
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        out += QStringLiteral("%1: %2\n").arg(it.key()).arg(it.value().toString());
    return out;
}
