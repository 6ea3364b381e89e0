#include "app/CodeViewer.h"
#include "app/Orvane.h"
#include "app/WindowRegistry.h"
#include "support/ScriptedDialogs.h"
#include "windows/panel/PanelWindows.h"

#include <QFile>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class CodeViewerTest : public ::testing::Test
{
protected:
    CodeViewerTest() { registerPanelWindows(); }
    ~CodeViewerTest() override
    {
        for (QWidget *w : WindowRegistry::openWindows(QStringLiteral("hacksfixes")))
            delete w;
        WindowRegistry::clear();
    }
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    static QString textOf(QWidget *viewer)
    {
        return viewer->findChild<QPlainTextEdit *>(QStringLiteral("hackfix"))->toPlainText();
    }

    QTemporaryDir dir;
    orvane::test::ScriptedDialogs dialogs;
};

} // namespace

// Each call opens a further viewer, titled with the name and one blank, at
// 730 by 400, its text decoded without a declared encoding and every kind of
// line end shown as a line; the output window is left alone.
TEST_F(CodeViewerTest, OpensEachFileInANewViewer)
{
    QWidget *output = Orvane::showOutputWindow(QStringLiteral("Error"), QStringLiteral("kept"));
    const QString path = write(QStringLiteral("Fix.DSL"), "// caf\x8E\rA\r\nB\nC");

    QWidget *first = CodeViewer::open(path);
    QWidget *second = CodeViewer::open(path);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_NE(first, output);
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Fix.DSL "));
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(qobject_cast<QMainWindow *>(first)->centralWidget()->size(), QSize(730, 400));
    EXPECT_EQ(textOf(first), QStringLiteral("// caf\u00E9\nA\nB\nC"));
    EXPECT_EQ(textOf(second), textOf(first));
    EXPECT_EQ(WindowRegistry::findShared(QStringLiteral("hacksfixes")), output);
    EXPECT_EQ(textOf(output), QStringLiteral("kept"));
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

// A file gone since it was listed, or a folder, gets the message and no viewer.
TEST_F(CodeViewerTest, UnreadableFileGetsTheMessageAndNoViewer)
{
    const QString gone = dir.filePath(QStringLiteral("gone.dsl"));
    EXPECT_EQ(CodeViewer::open(gone), nullptr);
    EXPECT_EQ(CodeViewer::open(dir.path()), nullptr);
    EXPECT_EQ(dialogs.texts(), (QStringList {QStringLiteral("Can´t read the file ") + gone,
                                   QStringLiteral("Can´t read the file ") + dir.path()}));
    EXPECT_TRUE(WindowRegistry::openWindows(QStringLiteral("hacksfixes")).isEmpty());
}
