#include "app/Translations.h"
#include "support/ScriptedDialogs.h"
#include "windows/panel/AboutWindow.h"
#include "windows/panel/Helpeditor.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

// The help window is fixed at 700 by 400 and shows the whole help text below
// the logo, its carriage returns as line breaks, scrolling vertically only.
TEST(HelpWindow, ShowsTheHelpTextInAFixedWindow)
{
    Helpeditor help;
    help.show();
    EXPECT_EQ(help.windowTitle(), QStringLiteral("Help"));
    EXPECT_EQ(help.centralWidget()->size(), QSize(700, 400));
    EXPECT_EQ(help.minimumSize(), help.maximumSize());
    // A window that cannot grow offers no maximize button (the customize hint
    // keeps the window system from adding its default buttons).
    EXPECT_TRUE(help.windowFlags() & Qt::CustomizeWindowHint);
    EXPECT_FALSE(help.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(help.windowFlags() & Qt::WindowCloseButtonHint);
    // The logo stands above the text, never over it, however the text scrolls.
    EXPECT_EQ(help.Canvas1->geometry(), QRect(3, 11, 180, 55));
    EXPECT_EQ(help.TextArea1->geometry(), QRect(20, 70, 660, 310));
    EXPECT_FALSE(help.Canvas1->geometry().intersects(help.TextArea1->geometry()));
    EXPECT_EQ(help.TextArea1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QString expected = Translations::khelptext();
    expected.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    EXPECT_EQ(help.TextArea1->toPlainText(), expected);
    EXPECT_EQ(help.TextArea1->document()->blockCount(), Translations::khelptext().count(QLatin1Char('\r')) + 1);
}

// Ok and Return hide the about box without destroying it; Check for updates
// opens the maker's page and leaves the box up.
TEST(AboutBox, OkHidesAndCheckForUpdatesOpensTheMakersPage)
{
    orvane::test::RecordedDesktop desktop;
    AboutWindow about;
    about.show();
    EXPECT_EQ(about.windowTitle(), QStringLiteral("About Orvane"));
    EXPECT_EQ(about.size(), QSize(301, 227));
    EXPECT_EQ(about.StaticText2->text().split(QLatin1Char('\n')).size(), 3);
    EXPECT_EQ(about.BevelButton1->text(), QStringLiteral("Check for updates"));
    EXPECT_EQ(about.BevelButton1->focusPolicy(), Qt::NoFocus);

    about.BevelButton1->click();
    ASSERT_EQ(desktop.opened.size(), 1);
    EXPECT_EQ(desktop.opened[0].scheme(), QStringLiteral("https"));
    EXPECT_TRUE(about.isVisible());

    about.PushButton1->click();
    EXPECT_FALSE(about.isVisible());

    about.show();
    about.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&about));
    QTest::keyClick(&about, Qt::Key_Return);
    EXPECT_FALSE(about.isVisible());
}
