#include "windows/editor/Window1.h"
#include "app/EditorWindow.h"
#include "editor/control/CodeEditField.h"

#include <QApplication>
#include <QClipboard>
#include <QTimer>
#include <gtest/gtest.h>

// The editor keeps the text exactly as given, whatever its line ends, puts the
// caret at 0 and leaves nothing to undo.
TEST(Window1, CodeKeepsTheExactTextWithCaretAtZero)
{
    Window1 window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Editor"));
    EXPECT_EQ(window.code->Text(), QString());
    EXPECT_FALSE(window.tmPoller->isActive());
    EXPECT_EQ(window.tmPoller->interval(), 10);

    const QStringList texts = {
        QStringLiteral("DefinitionBlock\r{\r}\r"),
        QStringLiteral("a\r\nb\nc\rd"),
        QStringLiteral("\r\n\r\n"),
        QString::fromUtf8("Name (\xc2\xb4x\xc2\xb4)\t\xf0\x9f\x98\x80"),
        QString(),
    };
    for (const QString &text : texts) {
        window.code->setSelStart(0);
        window.code->_EditSelectAll_Action();
        EditorWindow::of(&window)->setCodeText(text);
        EXPECT_EQ(EditorWindow::of(&window)->codeText(), text);
        EXPECT_EQ(window.code->SelStart(), 0);
        EXPECT_EQ(window.code->SelLength(), 0);
        EXPECT_FALSE(window.code->CanUndo());
    }
    window.code->setText(QStringLiteral("a\r\nb\nc\rd"));
    EXPECT_EQ(window.code->LineCount(), 4);
}

// Select all and copy hand the exact text to the clipboard.
TEST(Window1, SelectAllThenCopyPutsTheWholeTextOnTheClipboard)
{
    Window1 window;
    const QString text = QStringLiteral("Scope (_SB)\r\n{\r\n}\r\n");
    window.code->setText(text);
    EXPECT_TRUE(window.code->_EditSelectAll_Action());
    EXPECT_TRUE(window.code->_EditCopy_Action());
    EXPECT_EQ(QApplication::clipboard()->text(), text);
}
