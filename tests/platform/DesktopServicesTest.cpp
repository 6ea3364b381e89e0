/*
 * Checks that a folder or page the desktop cannot open ends in a dialog naming it, both when there
 * is no opener and when the opener starts but fails. The fixture points xdg-open at a path in a
 * temporary folder and records the dialogs. The first test leaves that path empty and has its
 * dialog as soon as showFolder returns; the second puts a failing script there and has to wait.
 */
#include "platform/DesktopServices.h"
#include "platform/SystemPrograms.h"
#include "support/ScriptedDialogs.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The desktop's opener is `dir`/xdg-open for the fixture's lifetime: whatever
// the test puts there, or nothing.
class DesktopOpener : public ::testing::Test
{
protected:
    DesktopOpener()
    {
        SystemPrograms::replaceForTests(QStringLiteral("xdg-open"), dir.filePath(QStringLiteral("xdg-open")));
    }
    // The replacement outlives the fixture object unless it is ended here. This body runs before
    // the members are destroyed, so the temporary folder still exists at this point.
    ~DesktopOpener() override { SystemPrograms::replaceForTests(QStringLiteral("xdg-open"), QString()); }

    // An opener that records what it was asked to open and fails as xdg-open
    // does when nothing on the machine opens that kind.
    QString installFailingOpener()
    {
        const QString asked = dir.filePath(QStringLiteral("asked"));
        QFile opener(dir.filePath(QStringLiteral("xdg-open")));
        opener.open(QIODevice::WriteOnly);
        opener.write("#!/bin/sh\nprintf '%s' \"$1\" > '" + asked.toUtf8() + "'\nexit 3\n");
        // Closed before anyone runs it: Linux refuses to execute a file that is still open for
        // writing.
        opener.close();
        opener.setPermissions(QFile::ReadOwner | QFile::ExeOwner);
        return asked;
    }

    QTemporaryDir dir;
    orvane::test::ScriptedDialogs dialogs;
};

} // namespace

TEST_F(DesktopOpener, WithoutAnOpenerTheFolderIsNamed)
{
    DesktopServices::showFolder(QStringLiteral("/home/u/.local/share/Lumerant/DSDT"));
    EXPECT_EQ(dialogs.texts(),
        QStringList {
            QStringLiteral("The desktop could not open /home/u/.local/share/Lumerant/DSDT.\n\nOpen it by hand.")});
}

TEST_F(DesktopOpener, AnOpenerThatFailsLaterStillGetsTheFolderOrAddressNamed)
{
    const QString asked = installFailingOpener();
    DesktopServices::showFolder(QStringLiteral("/tmp/Application Support/DSDT"));
    // The script writes its request before it exits, so once the failure is reported the file can
    // be read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.shown.size() == 1; }, 10000));
    QFile request(asked);
    ASSERT_TRUE(request.open(QIODevice::ReadOnly));
    EXPECT_EQ(request.readAll(), QByteArray("file:///tmp/Application Support/DSDT"));
    DesktopServices::showPage(QUrl(QStringLiteral("https://downloads.example/new")));
    // The folder's dialog stays in the record, so the page's dialog makes the count 2.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.shown.size() == 2; }, 10000));
    EXPECT_EQ(dialogs.texts(),
        (QStringList {QStringLiteral("The desktop could not open /tmp/Application Support/DSDT.\n\nOpen it by hand."),
            QStringLiteral("The desktop could not open https://downloads.example/new.\n\nOpen it by hand.")}));
}
