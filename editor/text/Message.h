#pragma once

#include <QMap>
#include <QString>
#include <QVariant>

// A notice on the message bus: integer-keyed entries plus the message type
// (used to find the receivers) and the sender. By convention both are the
// sending object, so a receiver subscribes to one particular sender.
// Key 1 always holds the kind of notice (an int); keys 2 and 3 its arguments,
// and key 3 may carry a receiver's reply.
class Message
{
public:
    Message(const void *type, const void *sender) : type(type), messageSender(sender) {}

    int InfoCount() const { return int(entries.size()); }
    // The value under key, or an invalid QVariant when absent.
    QVariant Info(int key) const { return entries.value(key); }
    QVariant Info(int key, const QVariant &fallback) const { return entries.value(key, fallback); }
    bool hasInfo(int key) const { return entries.contains(key); }
    void addInfo(int key, const QVariant &value) { entries.insert(key, value); }
    void removeInfo(int key) { entries.remove(key); }
    QList<int> keys() const { return entries.keys(); }
    QList<QVariant> values() const { return entries.values(); }
    void clear() { entries.clear(); }

    // The kind under key 1 (0 when absent).
    int kind() const { return entries.value(1).toInt(); }

    const void *MessageType() const { return type; }
    const void *Sender() const { return messageSender; }

    // Diagnostic dump: "Type: <type>\n" then "<key>: <value>\n" per entry in key order.
    QString ToString() const;

private:
    const void *type;
    const void *messageSender;
    QMap<int, QVariant> entries;
};
