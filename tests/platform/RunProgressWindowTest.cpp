#include "platform/RunProgressWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

// Centred on the window that asked, then moved onto the screen, never past its
// top-left corner.
TEST(RunProgressWindow, StandsWholeOnTheScreenCentredOnTheWindowThatAsked)
{
    const QRect screen(0, 0, 1024, 768);
    const QSize frame(300, 100);
    const struct {
        const char *where;
        QRect over;
        QPoint corner;
    } cases[] = {
        {"mid-screen", {312, 234, 400, 300}, {361, 333}},
        {"a narrow panel at the left edge", {1, 50, 182, 463}, {0, 231}},
        {"a window past the right edge", {900, 600, 400, 300}, {724, 668}},
        {"a window above the top", {100, -200, 400, 100}, {149, 0}},
        {"a window bigger than the screen", {-50, -50, 1200, 900}, {399, 349}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(RunProgressWindow::placed(frame, c.over, screen), c.corner) << c.where;
    // Bigger than the screen: its top-left corner stays on it.
    EXPECT_EQ(RunProgressWindow::placed(QSize(2000, 1000), QRect(0, 0, 100, 100), screen), QPoint(0, 0));
    // The screen need not start at 0, 0.
    EXPECT_EQ(RunProgressWindow::placed(frame, QRect(1030, 10, 100, 100), QRect(1024, 0, 800, 600)), QPoint(1024, 9));
}

// Over the main panel, a narrow window at the screen's left edge: the progress
// window lies inside the screen, mid-height of the panel, and is kept above it.
TEST(RunProgressWindow, OverTheNarrowPanelItIsSeenWhole)
{
    QWidget panel;
    panel.setGeometry(1, 50, 182, 463);
    panel.show();
    panel.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));

    QElapsedTimer clock;
    clock.start();
    RunProgressWindow progress(QStringLiteral("iasl -d dsdt.aml"), clock);
    progress.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&progress));
    const QRect available = panel.screen()->availableGeometry();
    EXPECT_TRUE(available.contains(progress.frameGeometry()))
        << progress.frameGeometry().x() << "," << progress.frameGeometry().y();
    EXPECT_NEAR(progress.frameGeometry().center().y(), panel.frameGeometry().center().y(), 1);
    ASSERT_TRUE(progress.windowHandle());
    EXPECT_EQ(progress.windowHandle()->transientParent(), panel.windowHandle());
}
