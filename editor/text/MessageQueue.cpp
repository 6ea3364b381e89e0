#include "editor/text/MessageQueue.h"

#include "editor/text/MessageCenter.h"

MessageQueue::MessageQueue(QObject *parent) : QTimer(parent)
{
    setSingleShot(false);
    setInterval(kPeriodMs);
    connect(this, &QTimer::timeout, this, &MessageQueue::Event_Action);
}

void MessageQueue::addMessage(std::shared_ptr<Message> m)
{
    queue.push_back(std::move(m));
    if (!isActive())
        start();
}

void MessageQueue::Event_Action()
{
    if (queue.empty())
        return;
    std::shared_ptr<Message> m = std::move(queue.front());
    queue.pop_front();
    // Stop before delivery so that a receiver that throws leaves no timer idling
    // on an empty queue; a message queued by a receiver starts it again.
    if (queue.empty())
        stop();
    MessageCenter::sendMessage(*m);
}
