#include "platform/HttpGet.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <gtest/gtest.h>

// A server that takes the connection and never answers: the request ends as a
// failure once its time is up, not when the server gives up.
TEST(HttpGet, AnAnswerThatNeverComesFailsWhenTheTimeIsUp)
{
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    QList<QTcpSocket *> held;
    QObject::connect(&silent, &QTcpServer::newConnection, [&] { held << silent.nextPendingConnection(); });

    HttpGet request;
    request.timeLimitMs = 300;
    QSignalSpy finished(&request, &HttpGet::finished);
    QElapsedTimer clock;
    clock.start();
    request.get(QUrl(QStringLiteral("http://127.0.0.1:%1/feed").arg(silent.serverPort())));
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    EXPECT_GE(clock.elapsed(), 250);
    EXPECT_EQ(held.size(), 1);
}
