/*
 * Delivers messages to the receivers registered for their type, at once through sendMessage or by
 * way of a MessageQueue through queueMessage. Types are compared by address. Registration builds
 * one receiver set per type in a function-local registry, and unregistering drops a set once it is
 * empty, so finding a set means that it has receivers.
 */
#include "editor/text/MessageCenter.h"

#include "editor/text/MessageQueue.h"
#include "editor/text/MessageReceiver.h"

#include <QCoreApplication>
#include <QPointer>
#include <QVarLengthArray>
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace {

struct ReceiverSet {
    const void *type;
    std::vector<MessageReceiver *> receivers; // registration order
};

// Absent until the first registration; once made it stays (even empty), which
// is what lets queueMessage keep working after every receiver left.
std::optional<std::vector<ReceiverSet>> &registry()
{
    static std::optional<std::vector<ReceiverSet>> r;
    return r;
}

// A QPointer turns null when the queue is destroyed, so queueMessage then makes a new one.
QPointer<MessageQueue> &queueTimer()
{
    static QPointer<MessageQueue> q;
    return q;
}

// The pointer goes into the registry's vector: adding or dropping a set can invalidate it.
ReceiverSet *findSet(const void *type)
{
    auto &r = registry();
    if (!r)
        return nullptr;
    auto it = std::find_if(r->begin(), r->end(), [type](const ReceiverSet &s) { return s.type == type; });
    return it == r->end() ? nullptr : &*it;
}

// The registry must exist; callers have already found a set in it.
void dropEmptySet(const void *type)
{
    auto &r = registry();
    r->erase(std::remove_if(
                 r->begin(), r->end(), [type](const ReceiverSet &s) { return s.type == type && s.receivers.empty(); }),
        r->end());
}

} // namespace

void MessageCenter::registerForMessage(MessageReceiver *receiver, const void *type)
{
    auto &r = registry();
    if (!r)
        r.emplace();
    ReceiverSet *set = findSet(type);
    if (!set) {
        r->push_back({type, {}});
        set = &r->back();
    }
    // Registering twice has no further effect, so a receiver gets a message once and a single
    // unregister removes it.
    if (std::find(set->receivers.begin(), set->receivers.end(), receiver) == set->receivers.end())
        set->receivers.push_back(receiver);
}

void MessageCenter::unregisterForMessage(MessageReceiver *receiver, const void *type)
{
    ReceiverSet *set = findSet(type);
    if (!set)
        return;
    auto it = std::find(set->receivers.begin(), set->receivers.end(), receiver);
    if (it == set->receivers.end())
        return;
    set->receivers.erase(it);
    if (set->receivers.empty())
        dropEmptySet(type);
}

void MessageCenter::unregisterReceiver(MessageReceiver *receiver)
{
    auto &r = registry();
    if (!r)
        return;
    // Emptied types are collected first, because dropping a set inside the loop would shift the
    // vector being iterated.
    std::vector<const void *> emptied;
    for (ReceiverSet &set : *r) {
        auto it = std::find(set.receivers.begin(), set.receivers.end(), receiver);
        if (it == set.receivers.end())
            continue;
        set.receivers.erase(it);
        if (set.receivers.empty())
            emptied.push_back(set.type);
    }
    for (const void *type : emptied)
        dropEmptySet(type);
}

// Runs synchronously, in registration order, and hands the same message to each receiver, so an
// entry added by one is seen by those after it and by the sender.
void MessageCenter::sendMessage(Message &m)
{
    const ReceiverSet *set = findSet(m.MessageType());
    if (!set)
        return;
    // Receivers added during delivery wait for the next message; receivers
    // removed during it are still called for this one.
    const QVarLengthArray<MessageReceiver *, 8> snapshot(set->receivers.begin(), set->receivers.end());
    for (MessageReceiver *receiver : snapshot)
        receiver->receiveMessage(m);
}

void MessageCenter::queueMessage(std::shared_ptr<Message> m)
{
    // Before the first registration, a message is dropped rather than queued.
    if (!registry() || !m)
        return;
    QPointer<MessageQueue> &q = queueTimer();
    if (!q) {
        // Owned by the application so it goes with the event loop it ticks on.
        q = new MessageQueue(QCoreApplication::instance());
    }
    q->addMessage(std::move(m));
}

// Null until a message has been queued, and again after the queue is destroyed.
MessageQueue *MessageCenter::queue()
{
    return queueTimer().data();
}

bool MessageCenter::hasReceivers(const void *type)
{
    return findSet(type) != nullptr;
}

bool MessageCenter::hasRegistry()
{
    return registry().has_value();
}
