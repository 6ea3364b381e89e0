/*
 * Runs the update checker against local feed servers and compares the dialogs it shows and the
 * addresses it opens with the expected ones. A feed's reply is a version, a tab and a download
 * address. The fixture records dialogs and opened addresses, and its check() waits for one checker
 * to go before the next starts, so the records stand in the order of the calls. The running
 * version is application-wide, so the fixture sets it before each test and clears it afterwards.
 */
#include "app/UpdateNotification.h"
#include "support/FeedServer.h"
#include "support/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QTcpServer>
#include <QTest>
#include <gtest/gtest.h>

using orvane::test::FeedServer;
using orvane::test::ScriptedDialogs;
using Kind = orvane::test::ShownDialog::Kind;

namespace {

// Expected for an unreachable server as well as for a reply that is refused.
const QString kFailed = QStringLiteral("An error occured\n\nFailed to check for new updates.");

// Each test gets fresh dialog and desktop records, so the counts and lists it compares hold its
// own checks only.
class UpdateCheck : public ::testing::Test
{
protected:
    UpdateCheck()
    {
        // The version feeds are measured against: as a number it is 143, so 1.4.4 (144) is newer.
        QCoreApplication::setApplicationVersion(QStringLiteral("1.4.3"));
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Orvane"));
    }
    ~UpdateCheck() override { QCoreApplication::setApplicationVersion(QString()); }

    // Runs one check as the Help menu does, and waits until the checker is gone.
    void check(const QString &address)
    {
        // Nothing here deletes the checker. It must delete itself when it is done, which turns the
        // guarded pointer null and ends the wait; after 10 seconds the test fails instead.
        QPointer<UpdateNotification> checker = new UpdateNotification;
        checker->UpdateActionButtonCaption = QStringLiteral("Download");
        checker->AppCast = address;
        checker->CheckForUpdates();
        ASSERT_TRUE(QTest::qWaitFor([&] { return checker.isNull(); }, 10000));
    }

    ScriptedDialogs dialogs;
    orvane::test::RecordedDesktop desktop;
};

} // namespace

TEST_F(UpdateCheck, ANewerVersionOffersItsDownload)
{
    FeedServer feed("1.4.4\thttp://downloads.example/Orvane.zip\n");
    // The same offer is answered twice, Cancel first, so the single address expected below can
    // only come from the second round.
    for (const auto button : {DialogService::Button::Cancel, DialogService::Button::Action}) {
        dialogs.buttons = {button};
        check(feed.url());
    }
    ASSERT_EQ(dialogs.shown.size(), 2);
    const MessageDialogSpec &spec = dialogs.shown.at(0).message;
    EXPECT_EQ(spec.message, QStringLiteral("New version available"));
    EXPECT_EQ(spec.explanation, QStringLiteral("A new version (1.4.4) of Orvane is available."));
    EXPECT_EQ(spec.actionCaption, QStringLiteral("Download"));
    EXPECT_EQ(spec.cancelCaption, QStringLiteral("Cancel"));
    // Cancel opened nothing; Download opened the address.
    EXPECT_EQ(desktop.opened, QList<QUrl> {QUrl(QStringLiteral("http://downloads.example/Orvane.zip"))});

    // No browser: the address is shown for the user to open.
    desktop.refuse = true;
    check(feed.url());
    EXPECT_EQ(dialogs.texts().last(),
        QStringLiteral("The desktop could not open http://downloads.example/Orvane.zip.\n\nOpen it by hand."));
}

TEST_F(UpdateCheck, TheSameOrAnOlderFeedVersionIsNoUpdate)
{
    // The feed stays at 143 while the running version goes from 143 to 150, which covers the equal
    // and the older case.
    FeedServer same("1.4.3\thttp://downloads.example/x");
    QCoreApplication::setApplicationVersion(QStringLiteral("1.4.3"));
    check(same.url());
    QCoreApplication::setApplicationVersion(QStringLiteral("1.5.0"));
    check(same.url());
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_EQ(dialogs.shown.at(0).message.message, QStringLiteral("No new version available"));
    EXPECT_EQ(dialogs.shown.at(0).message.explanation,
        QStringLiteral("Orvane 1.4.3 currently is the newest version available."));
    EXPECT_EQ(dialogs.shown.at(0).message.actionCaption, QStringLiteral("OK"));
    EXPECT_TRUE(dialogs.shown.at(0).message.cancelCaption.isEmpty());
    // The text names the running version, not the feed's 1.4.3.
    EXPECT_EQ(dialogs.shown.at(1).message.explanation,
        QStringLiteral("Orvane 1.5.0 currently is the newest version available."));
    EXPECT_TRUE(desktop.opened.isEmpty());
}

TEST_F(UpdateCheck, RepliesThatAreNotAFiveCharacterVersionAreErrors)
{
    // An error page is judged by its body like any other.
    const struct {
        QByteArray body;
        // 1.4.10 has six characters and is refused, although its number, 1410, would be above 143.
        // With no tab, "1.4.4\n" also counts six and "1.4.4\r\n" seven.
        int status;
    } cases[] = {{"1.4.10\thttp://x.example/", 200}, {"<html>Not Found</html>", 404}, {"", 200},
        // The line end belongs to the version when no tab ends it first.
        {"1.4.4\n", 200}, {"1.4.4\r\n", 200}};
    for (const auto &c : cases) {
        FeedServer feed(c.body, c.status);
        check(feed.url());
    }
    EXPECT_EQ(dialogs.texts(), QStringList(std::size(cases), kFailed));
}

TEST_F(UpdateCheck, AReplyThatNeverEndsIsJudgedByItsFirstLineOrFirst64KiB)
{
    // The line end settles this reply though more data follows; the other one has neither tab nor
    // line end, so its version never ends and the check fails.
    FeedServer line("1.4.4\thttp://downloads.example/new\n");
    line.makeEndless("more lines that are never read\n");
    FeedServer noLine("1.4.4");
    noLine.makeEndless("x");
    check(line.url());
    check(noLine.url());
    EXPECT_EQ(dialogs.texts(), (QStringList {QStringLiteral("New version available"), kFailed}));
    EXPECT_EQ(desktop.opened, QList<QUrl> {QUrl(QStringLiteral("http://downloads.example/new"))});
    // Reading stopped: the server got rid of little more than what its socket buffers hold.
    EXPECT_LT(line.sent + noLine.sent, 64 << 20);
}

TEST_F(UpdateCheck, OnlyWebAddressesAreOpened)
{
    // No tab: the whole body is the version and the address is empty.
    const QByteArray bodies[] = {
        "1.4.4", "1.4.4\tfile:///etc/passwd", "1.4.4\tjavascript:alert(1)", "1.4.4\thttps://downloads.example/secure"};
    for (const QByteArray &body : bodies) {
        FeedServer feed(body);
        check(feed.url());
    }
    // One dialog for each body: an address that is not opened adds no message of its own.
    EXPECT_EQ(dialogs.shown.size(), 4);
    EXPECT_EQ(desktop.opened, QList<QUrl> {QUrl(QStringLiteral("https://downloads.example/secure"))});
}

TEST_F(UpdateCheck, AnUnreachableServerOrNoAddressIsReported)
{
    // Listening on port 0 gets a free port from the system; once closed, nothing answers there and
    // the connection is refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    check(QStringLiteral("http://127.0.0.1:%1/Archivos/Orvane_AppCast").arg(port));
    // An empty address has its own message, apart from the failed check.
    check(QString());
    EXPECT_EQ(dialogs.texts(),
        (QStringList {
            kFailed, QStringLiteral("An error occured\n\nPlease make sure that you have entered the AppCast URL.")}));
}

TEST_F(UpdateCheck, QuietCheckersShowNothing)
{
    // The version equals the running one, which would normally bring up the no-update dialog;
    // check() is not used because the flag must be set before the check starts.
    FeedServer feed("1.4.3\t");
    QPointer<UpdateNotification> checker = new UpdateNotification;
    checker->AppCast = feed.url();
    checker->DisplayNoUpdateMessage = false;
    checker->CheckForUpdates();
    ASSERT_TRUE(QTest::qWaitFor([&] { return checker.isNull(); }, 10000));
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST(UpdateVersion, TurnsVersionTextIntoNumbers)
{
    // The numbers fit dropping the dots and reading what leads the rest: "1.4.10" gives 1410,
    // "1a4" stops at the letter and gives 1, "&h1.0" becomes hexadecimal 10, which is 16. Text
    // with no leading number gives 0.
    const struct {
        const char *text;
        qint32 number;
    } cases[] = {{"1.4.3", 143}, {"1.4.4", 144}, {"1.5.0", 150}, {"1.4.10", 1410}, {"x.y.z", 0}, {"1a4", 1},
        {"&h1.0", 16}, {"", 0}};
    for (const auto &c : cases)
        EXPECT_EQ(UpdateNotification::versionNumber(QString::fromLatin1(c.text)), c.number) << c.text;
}

// The check asks for plain bytes and counts every byte that arrives, head
// included: a head that never ends and a reply packed all the same both end
// promptly as a failed check. A reply in chunks is read whole.
TEST_F(UpdateCheck, RepliesBeyondWhatTheCheckTakesAreFailedChecks)
{
    FeedServer endlessHead("1.4.4\thttp://downloads.example/new\n");
    endlessHead.makeEndlessHeader();
    FeedServer packed("1.4.4\thttp://downloads.example/new\n");
    packed.compress();
    FeedServer chunked("1.4.4\thttp://downloads.example/new\n");
    chunked.sendChunked(3);
    for (FeedServer *feed : {&endlessHead, &packed, &chunked})
        check(feed->url());
    EXPECT_EQ(dialogs.texts(), (QStringList {kFailed, kFailed, QStringLiteral("New version available")}));
    // 8 << 20 is 8 MiB: an endless head must be cut off early too.
    EXPECT_LT(endlessHead.sent, 8 << 20);
    // Header names ignore case, hence the lowering; the line breaks on both sides make sure the
    // header's value is exactly "identity".
    for (FeedServer *feed : {&endlessHead, &packed, &chunked})
        EXPECT_TRUE(feed->request.toLower().contains("\r\naccept-encoding: identity\r\n"))
            << feed->request.toStdString();
}
