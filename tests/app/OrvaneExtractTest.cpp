/*
 * Runs the extraction of the machine's DSDT in the application and checks what the user is left
 * with: editors, titles, message and working folder. The fixture supplies the table and records
 * the dialogs. The tests cover repeated extraction, extraction after the tables are removed, and
 * the same path taken from the keyboard as far as the clipboard.
 */
#include "PipelineFixture.h"

#include "app/Menubar1.h"
#include "app/WindowRegistry.h"
#include "editor/control/CodeEditField.h"
#include "windows/editor/Window1.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

TEST_F(PipelineTest, EachExtractionOpensANumberedEditorWithTheDisassembly)
{
    app._ToolsExtractDSDT_Action();
    app.OpenNewDoc(); // opened documents do not count
    app.extract();

    // The document opened between the two extractions takes index 1, so the extracted editors are
    // at 0 and 2, while the counter stands at 2 for three windows.
    ASSERT_EQ(editors().size(), 3);
    EXPECT_EQ(app.Wnumber, 2);
    const QList<QWidget *> extracted = {editors().at(0), editors().at(2)};
    EXPECT_EQ(extracted.at(0)->windowTitle(), QStringLiteral("Editor 1"));
    EXPECT_EQ(extracted.at(1)->windowTitle(), QStringLiteral("Editor 2"));
    for (QWidget *window : extracted) {
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(textOf(window).contains(QStringLiteral("Name (AAAA, One)")));
        CodeEditField *code = qobject_cast<Window1 *>(window)->code;
        EXPECT_EQ(code->SelStart(), 0);
        // Loading the disassembly must not count as an edit, or an undo right after extracting
        // could take the text away.
        EXPECT_FALSE(code->CanUndo());
    }
    EXPECT_TRUE(dialogs.shown.isEmpty());
    // The source lives only in the editor: the first compile asks to save it.
    EXPECT_TRUE(entries(w(QStringLiteral("DSDTFiles"))).isEmpty());
}

TEST_F(PipelineTest, ExtractionWithoutATableReportsTheFailure)
{
    // This older source is planted so that the checks below can tell that a failed extraction
    // neither shows it in the editor nor leaves it in DSDTFiles.
    writeFile(w(QStringLiteral("DSDTFiles/dsdt.dsl")), "// an older source\n");
    fixture.removeTables();
    app.extract();

    EXPECT_EQ(dialogs.texts(), QStringList {QStringLiteral("Compile error, check output window for details.  1")});
    ASSERT_NE(outputWindow(), nullptr);
    EXPECT_EQ(outputWindow()->windowTitle(), QStringLiteral("Error"));
    EXPECT_TRUE(outputText().contains(QStringLiteral("No readable DSDT"))) << outputText().toStdString();
    // Failure still opens an editor and uses up number 1, but the editor is empty.
    ASSERT_EQ(editors().size(), 1);
    EXPECT_EQ(editors().at(0)->windowTitle(), QStringLiteral("Editor 1"));
    EXPECT_TRUE(textOf(editors().at(0)).isEmpty());
    EXPECT_TRUE(entries(w(QStringLiteral("DSDTFiles"))).isEmpty());
}

// As a user would: Ctrl+D with the main panel in front, then Ctrl+A, Ctrl+C in the new editor.
TEST_F(PipelineTest, CtrlDFromTheMainPanelShowsTheTableAndItsTextCopies)
{
    Menubar1::instance();
    app.BindMenuHandlers();
    QWidget *panel = WindowRegistry::shared(QStringLiteral("Floatingleft"));
    panel->activateWindow();
    // Qt matches a window's shortcuts against the active window, and activation comes
    // asynchronously, so the key press has to wait for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(panel));

    QTest::keyClick(panel, Qt::Key_D, Qt::ControlModifier);
    ASSERT_EQ(editors().size(), 1);
    QWidget *editor = editors().at(0);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Editor 1"));
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor));

    QWidget *code = qobject_cast<Window1 *>(editor)->code;
    QApplication::clipboard()->clear();
    QTest::keyClick(code, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(code, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), textOf(editor));
    EXPECT_TRUE(QApplication::clipboard()->text().contains(QStringLiteral("Name (AAAA, One)")));
}
