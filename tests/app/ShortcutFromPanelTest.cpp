/*
 * Drives the main panel and the editor it opens with simulated keys, then compares the clipboard
 * with the editor's own text.
 */
#include "ShellFixture.h"

#include "app/EditorWindow.h"
#include "app/Orvane.h"
#include "app/WindowRegistry.h"
#include "support/AcpiFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <gtest/gtest.h>

// As a user would: Ctrl+D with the main panel in front extracts the machine's
// DSDT into "Editor 1"; there Ctrl+A, Ctrl+C copy its whole text.
TEST_F(ShellFixture, CtrlDFromTheMainPanelThenSelectAllAndCopy)
{
    orvane::test::AcpiFixture tables;
    app->Event_Open();
    QWidget *panel = WindowRegistry::findShared(QStringLiteral("Floatingleft"));
    ASSERT_NE(panel, nullptr);
    panel->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel));

    QTest::keyClick(panel, Qt::Key_D, Qt::ControlModifier);
    // Read without waiting: the shortcut must have opened its editor by the time keyClick returns.
    const QList<QWidget *> editors = WindowRegistry::openWindows(QStringLiteral("Window1"));
    ASSERT_EQ(editors.size(), 1);
    QWidget *editor = editors.first();
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Editor 1"));
    const QString text = EditorWindow::of(editor)->codeText();
    EXPECT_TRUE(text.contains(QStringLiteral("AAAA")));

    // The editor must be the active window before its code field can take the focus and the two
    // shortcuts.
    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor));
    QWidget *code = editor->findChild<QWidget *>(QStringLiteral("code"));
    ASSERT_NE(code, nullptr);
    code->setFocus();
    // Emptied first, so that text left from earlier cannot pass for the copy.
    QApplication::clipboard()->clear();
    QTest::keyClick(code, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(code, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), text);
}
