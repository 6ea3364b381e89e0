#pragma once

#include "editor/text/Message.h"

#include <memory>

class MessageQueue;
class MessageReceiver;

// The process-wide publish/subscribe bus. Types and receivers are compared by
// identity. Receivers must unregister before they are destroyed; the bus does
// not own them. Everything runs on the event-loop thread.
class MessageCenter
{
public:
    // Adding a receiver twice for one type changes nothing.
    static void registerForMessage(MessageReceiver *receiver, const void *type);
    static void unregisterForMessage(MessageReceiver *receiver, const void *type);
    // Removes the receiver from every type; types left without receivers are dropped.
    static void unregisterReceiver(MessageReceiver *receiver);

    // Delivers at once to a snapshot of the type's receivers, in registration order.
    // A receiver that throws stops the delivery; the exception passes to the caller.
    static void sendMessage(Message &m);
    // Delivers later, one message per 50 ms tick, first in first out. Dropped when no
    // receiver has ever registered (the registry does not exist yet) or m is null.
    static void queueMessage(std::shared_ptr<Message> m);

    // The deferred-delivery timer, null until the first queued message.
    static MessageQueue *queue();
    // Whether any receiver is registered for the type.
    static bool hasReceivers(const void *type);
    // Whether the registry exists (made by the first registration, kept afterwards).
    static bool hasRegistry();
};
