#pragma once

class Message;

// Implemented by objects that subscribe on the message bus (the editor control).
class MessageReceiver
{
public:
    virtual ~MessageReceiver() = default;
    // Called on the sender's stack for sent messages, from the queue's timer for queued ones.
    // A receiver may write reply entries into m.
    virtual void receiveMessage(Message &m) = 0;
};
