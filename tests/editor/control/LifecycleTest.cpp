/*
 * Shows real editors to check that the defaults set on opening don't override what the window's
 * own handler chose, and that the shared record of the last focused editor follows focus between
 * editors and is cleared on close.
 */
#include "EditorProbe.h"

#include "editor/control/CaretBlinker.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

TEST(Lifecycle, OpenCompletesTheSetUpAfterTheWindowsHandler)
{
    EditorProbe plain;
    plain.show();
    EXPECT_EQ(plain.TextFont(), "SmallSystem");
    EXPECT_NE(plain.TextSelectionColor(), QColor(0, 0, 0));
    EXPECT_TRUE(plain.acceptDrops());

    EditorProbe styled;
    styled.onOpen = [&styled] { styled.setTextFont("Monospace"); };
    styled.show();
    EXPECT_EQ(styled.TextFont(), "Monospace");
}

TEST(Lifecycle, FocusDrivesTheBlinkerAndTheFocusedField)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *a = new EditorProbe;
    auto *b = new EditorProbe;
    auto *field = new QLineEdit;
    layout->addWidget(a);
    layout->addWidget(b);
    layout->addWidget(field);
    a->setText("abc");
    b->setText("abc");
    window.show();
    window.activateWindow();
    // Focus is only given inside an active window, so the checks below would mean nothing without
    // one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    a->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(CodeEditField::CurrentFocusedField(), a);
    b->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(CodeEditField::CurrentFocusedField(), b);
    field->setFocus();
    QApplication::processEvents();
    // A line edit taking focus leaves b recorded; closing b clears it.
    EXPECT_EQ(CodeEditField::CurrentFocusedField(), b);
    b->HandleClose();
    EXPECT_EQ(CodeEditField::CurrentFocusedField(), nullptr);
}
