/*
 * Checks how messages travel from a sender to the receivers registered for a type, where a type is
 * just an address, here that of a local int. A sent message is delivered before the call returns,
 * while a queued one waits for a timer tick, which most tests trigger by hand through
 * Event_Action. Registrations live in static state shared by the tests of one process, so the
 * recording receiver unregisters itself when it goes out of scope.
 */
#include "editor/text/MessageCenter.h"
#include "editor/text/MessageQueue.h"
#include "editor/text/MessageReceiver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Notes the kind of a message before running the hook, so the record is complete even when the
// hook changes registrations or queues more.
struct Recorder : MessageReceiver {
    std::vector<int> kinds;
    std::function<void(Message &)> onReceive;
    void receiveMessage(Message &m) override
    {
        kinds.push_back(m.kind());
        if (onReceive)
            onReceive(m);
    }
    // The registry knows receivers by pointer, so a recorder has to leave it before its memory
    // goes; otherwise a later message to the same address could reach a dead object.
    ~Recorder() override { MessageCenter::unregisterReceiver(this); }
};

// The sender's address doubles as the message type, and the entry under key 1 is what kind() reads
// back.
std::shared_ptr<Message> notice(const void *sender, int kind)
{
    auto m = std::make_shared<Message>(sender, sender);
    m->addInfo(1, kind);
    return m;
}

TEST(MessageBus, QueueBeforeAnyRegistrationIsDropped)
{
    if (MessageCenter::hasRegistry())
        GTEST_SKIP() << "needs a process in which nothing registered yet (ctest runs each test alone)";
    int sender = 0;
    MessageCenter::queueMessage(notice(&sender, 1));
    EXPECT_EQ(MessageCenter::queue(), nullptr);
    Recorder late;
    MessageCenter::registerForMessage(&late, &sender);
    MessageCenter::queueMessage(notice(&sender, 2));
    ASSERT_NE(MessageCenter::queue(), nullptr);
    // One pending message, not two: the first was dropped when queued, since no queue existed
    // until a receiver registered.
    EXPECT_EQ(MessageCenter::queue()->pending(), 1);
    MessageCenter::queue()->Event_Action();
    EXPECT_EQ(late.kinds, std::vector<int> {2}); // the message queued before it registered never comes
}

TEST(MessageBus, SendsOnlyToTheTypesReceiversOnceEach)
{
    int a = 0, b = 0;
    Recorder r, other;
    Message before(&a, &a);
    MessageCenter::sendMessage(before); // no receivers yet
    MessageCenter::registerForMessage(&r, &a);
    // Registering the same pair twice must count once, or the next message would be recorded
    // twice.
    MessageCenter::registerForMessage(&r, &a);
    MessageCenter::registerForMessage(&other, &b);
    MessageCenter::sendMessage(*notice(&a, 2));
    EXPECT_EQ(r.kinds, std::vector<int> {2});
    EXPECT_TRUE(other.kinds.empty());
    MessageCenter::unregisterForMessage(&r, &a); // one unregistration undoes both registrations
    MessageCenter::sendMessage(*notice(&a, 3));
    EXPECT_EQ(r.kinds, std::vector<int> {2});
    EXPECT_FALSE(MessageCenter::hasReceivers(&a));
}

// The receiver removes itself and adds another in the middle of a delivery. The newcomer misses
// that message and gets the next one, so changing the list inside a hook cannot disturb the
// delivery under way.
TEST(MessageBus, DeliveryUsesASnapshotOfTheReceivers)
{
    int type = 0;
    Recorder leaving, joining;
    leaving.onReceive = [&](Message &) {
        MessageCenter::unregisterForMessage(&leaving, &type);
        MessageCenter::registerForMessage(&joining, &type);
    };
    MessageCenter::registerForMessage(&leaving, &type);
    MessageCenter::sendMessage(*notice(&type, 1));
    EXPECT_EQ(leaving.kinds, std::vector<int> {1});
    EXPECT_TRUE(joining.kinds.empty());
    MessageCenter::sendMessage(*notice(&type, 2));
    EXPECT_EQ(leaving.kinds, std::vector<int> {1});
    EXPECT_EQ(joining.kinds, std::vector<int> {2});
}

// The message is handed over by reference, so an entry added by a receiver can be read by the
// sender as soon as the send returns. This works only for sent messages, not for queued ones.
TEST(MessageBus, ReceiversReplyInTheSameMessage)
{
    int popup = 0;
    Message request(&popup, &popup);
    request.addInfo(1, 2);
    MessageCenter::sendMessage(request);
    EXPECT_FALSE(request.hasInfo(3)); // nobody answered

    Recorder control;
    control.onReceive = [](Message &m) { m.addInfo(3, QStringLiteral("options")); };
    MessageCenter::registerForMessage(&control, &popup);
    MessageCenter::sendMessage(request);
    EXPECT_EQ(request.Info(3).toString(), QStringLiteral("options"));
    EXPECT_EQ(request.Sender(), &popup);
    EXPECT_EQ(request.MessageType(), &popup);
}

TEST(MessageBus, QueuedMessagesArriveOnePerTickInOrderThenTheTimerStops)
{
    int type = 0;
    Recorder r;
    MessageCenter::registerForMessage(&r, &type);
    for (int kind : {1, 2, 3})
        MessageCenter::queueMessage(notice(&type, kind));
    MessageQueue *q = MessageCenter::queue();
    ASSERT_NE(q, nullptr);
    EXPECT_TRUE(q->isActive());
    EXPECT_EQ(q->interval(), 50);
    EXPECT_TRUE(r.kinds.empty()); // nothing before the first tick
    // Ticks are called directly with no event loop running, so the real timer cannot add one. The
    // tick that delivers the last message also stops the timer.
    for (int tick = 1; tick <= 3; ++tick) {
        q->Event_Action();
        EXPECT_EQ(int(r.kinds.size()), tick);
        EXPECT_EQ(q->isActive(), tick < 3);
    }
    EXPECT_EQ(r.kinds, (std::vector<int> {1, 2, 3}));

    // A message queued by a receiver keeps the timer running.
    r.onReceive = [&](Message &m) {
        if (m.kind() == 4)
            MessageCenter::queueMessage(notice(&type, 5));
    };
    // Kind 4 queues kind 5 while it is being delivered, when the queue had nothing else left. The
    // timer may stop only if the queue is still empty after the delivery.
    MessageCenter::queueMessage(notice(&type, 4));
    q->Event_Action();
    EXPECT_TRUE(q->isActive());
    q->Event_Action();
    EXPECT_EQ(r.kinds.back(), 5);
    EXPECT_FALSE(q->isActive());
}

TEST(MessageBus, TheRealTimerDeliversAndDropsMessagesOfClosedReceivers)
{
    int type = 0, closed = 0;
    Recorder r;
    {
        Recorder gone;
        MessageCenter::registerForMessage(&gone, &closed);
        MessageCenter::queueMessage(notice(&closed, 9));
    } // unregisters before the tick
    MessageCenter::registerForMessage(&r, &type);
    MessageCenter::queueMessage(notice(&type, 1));
    QElapsedTimer clock;
    clock.start();
    // Here the event loop drives the timer. The two-second limit ends the wait if nothing arrives,
    // and the comparison below then fails instead of hanging.
    while (r.kinds.empty() && clock.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(r.kinds, std::vector<int> {1});
}

// Removing a receiver takes it out of each type it registered for: the type it had alone ends up
// without receivers, the shared one keeps the other.
TEST(MessageBus, UnregisterReceiverDropsTypesLeftEmpty)
{
    int solo = 0, shared = 0;
    Recorder a, b;
    MessageCenter::registerForMessage(&a, &solo);
    MessageCenter::registerForMessage(&a, &shared);
    MessageCenter::registerForMessage(&b, &shared);
    MessageCenter::unregisterReceiver(&a);
    EXPECT_FALSE(MessageCenter::hasReceivers(&solo));
    EXPECT_TRUE(MessageCenter::hasReceivers(&shared));
    MessageCenter::sendMessage(*notice(&shared, 7));
    EXPECT_TRUE(a.kinds.empty());
    EXPECT_EQ(b.kinds, std::vector<int> {7});
}

TEST(MessageBus, ToStringListsTypeAndEntries)
{
    int type = 0;
    Message m(&type, &type);
    m.addInfo(2, 10);
    m.addInfo(1, 3);
    EXPECT_EQ(m.InfoCount(), 2);
    EXPECT_FALSE(m.Info(3).isValid());
    EXPECT_TRUE(m.ToString().startsWith(QStringLiteral("Type: ")));
    // Entries are listed by ascending key, although key 2 was added before key 1.
    EXPECT_TRUE(m.ToString().endsWith(QStringLiteral("\n1: 3\n2: 10\n")));

    // A key holds one value; keys and values come in key order.
    m.addInfo(7, 70);
    m.addInfo(5, 50);
    // Writing key 2 again replaces its 10 with 20, and removing key 4, which was never set,
    // changes nothing.
    m.addInfo(2, 20);
    m.removeInfo(1);
    m.removeInfo(4);
    EXPECT_EQ(m.keys(), (QList<int> {2, 5, 7}));
    EXPECT_EQ(m.values(), (QList<QVariant> {20, 50, 70}));
    // A missing key gives the caller's fallback, and a message without key 1 has kind 0.
    EXPECT_EQ(m.Info(1, 99).toInt(), 99);
    EXPECT_EQ(m.kind(), 0);
}

} // namespace
