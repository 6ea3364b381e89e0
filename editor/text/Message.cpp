/*
 * Keeps a message's entries in a small array sorted by key, which addInfo maintains and the
 * listing methods rely on for their order. Lookups scan it from the front.
 */
#include "editor/text/Message.h"

#include <algorithm>

// The pointer goes into entries, so adding or removing an entry can invalidate it.
const Message::Entry *Message::find(int key) const
{
    for (const Entry &e : entries)
        if (e.first == key)
            return &e;
    return nullptr;
}

void Message::addInfo(int key, const QVariant &value)
{
    // Finds the first key not below the new one: either the entry to replace or the place to
    // insert that keeps the order.
    auto at = std::lower_bound(entries.begin(), entries.end(), key, [](const Entry &e, int k) { return e.first < k; });
    if (at != entries.end() && at->first == key)
        at->second = value;
    else
        entries.insert(at, Entry(key, value));
}

void Message::removeInfo(int key)
{
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (it->first == key) {
            entries.erase(it);
            return;
        }
    }
}

QList<int> Message::keys() const
{
    QList<int> out;
    out.reserve(entries.size());
    for (const Entry &e : entries)
        out.append(e.first);
    return out;
}

QList<QVariant> Message::values() const
{
    QList<QVariant> out;
    out.reserve(entries.size());
    for (const Entry &e : entries)
        out.append(e.second);
    return out;
}

QString Message::ToString() const
{
    QString out = QStringLiteral("Type: 0x%1\n").arg(quintptr(type), 0, 16);
    for (const Entry &e : entries)
        out += QStringLiteral("%1: %2\n").arg(e.first).arg(e.second.toString());
    return out;
}
