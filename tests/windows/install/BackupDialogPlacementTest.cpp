#include "support/IsolatedHome.h"
#include "windows/install/backupamldialog.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

// The name dialog comes up in the middle of the front window's screen, wherever
// on that screen the front window stands.
TEST(BackupDialogPlacement, CentredOnTheScreenOfTheFrontWindow)
{
    orvane::test::IsolatedHome home;
    QWidget front;
    front.setGeometry(0, 0, 320, 200);
    front.show();
    front.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&front));

    backupamldialog dialog;
    EXPECT_EQ(dialog.frameGeometry().center(), front.screen()->availableGeometry().center());
    EXPECT_NE(dialog.frameGeometry().center(), front.frameGeometry().center());
}
