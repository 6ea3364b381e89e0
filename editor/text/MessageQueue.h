#pragma once

#include "editor/text/Message.h"

#include <QTimer>
#include <deque>
#include <memory>

// The bus's deferred delivery: a repeating 50 ms timer that hands one queued
// message per tick to MessageCenter::sendMessage and stops on the tick that
// empties the queue.
class MessageQueue : public QTimer
{
    Q_OBJECT
public:
    static constexpr int kPeriodMs = 50;

    explicit MessageQueue(QObject *parent = nullptr);

    void addMessage(std::shared_ptr<Message> m);
    int pending() const { return int(queue.size()); }

    // One tick: deliver the first queued message, stop when the queue is empty.
    void Event_Action();

private:
    std::deque<std::shared_ptr<Message>> queue;
};
