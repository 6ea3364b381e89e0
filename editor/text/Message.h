#pragma once

#include <QList>
#include <QString>
#include <QVarLengthArray>
#include <QVariant>
#include <utility>

// A notice on the message bus: integer-keyed entries plus the message type
// (used to find the receivers) and the sender. By convention both are the
// sending object, so a receiver subscribes to one particular sender.
// Key 1 always holds the kind of notice (an int); keys 2 and 3 its arguments,
// and key 3 may carry a receiver's reply.
class Message
{
public:
    Message(const void *type, const void *sender) : type(type), messageSender(sender) { }

    int InfoCount() const { return int(entries.size()); }
    // The value under key, or an invalid QVariant when absent.
    QVariant Info(int key) const { return Info(key, QVariant()); }
    QVariant Info(int key, const QVariant &fallback) const
    {
        const Entry *e = find(key);
        return e ? e->second : fallback;
    }
    bool hasInfo(int key) const { return find(key) != nullptr; }
    // Replaces the value a key already has.
    void addInfo(int key, const QVariant &value);
    void removeInfo(int key);
    // In key order, as values().
    QList<int> keys() const;
    QList<QVariant> values() const;
    void clear() { entries.clear(); }

    // The kind under key 1 (0 when absent).
    int kind() const { return Info(1).toInt(); }

    const void *MessageType() const { return type; }
    const void *Sender() const { return messageSender; }

    // Diagnostic dump: "Type: <type>\n" then "<key>: <value>\n" per entry in key order.
    QString ToString() const;

private:
    using Entry = std::pair<int, QVariant>;
    const Entry *find(int key) const;

    const void *type;
    const void *messageSender;
    // A message carries a handful of entries, sent one per coloured line among
    // others: kept inline, in key order, with no allocation of their own.
    QVarLengthArray<Entry, 4> entries;
};
