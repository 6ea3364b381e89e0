/*
 * Checks what an editor window picks up from the files around it and how it refreshes that state
 * later. The folder and colour tests write their files through a TempBundle before building a
 * Window1, because the snippet list and the colours are checked right after construction. Later
 * changes show only after a trigger: an activation event for the snippet popup, a call to
 * Event_EnableMenuItems for the menu. The colour parsing test needs no window and covers the
 * number rules behind the colour cases.
 */
#include "TempBundle.h"

#include "app/Menubar1.h"
#include "editor/control/CodeEditField.h"
#include "platform/WorkingFolder.h"
#include "support/IsolatedHome.h"
#include "windows/editor/ColourFile.h"
#include "windows/editor/ToolPanel.h"
#include "windows/editor/Window1.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QStringList rows(QComboBox *popup)
{
    QStringList list;
    for (int i = 0; i < popup->count(); ++i)
        list << popup->itemText(i);
    return list;
}

} // namespace

// The snippet popup lists the .dsl entries (case ignored) by name, "Select..."
// first and selected; a snippet added later shows at the next activation.
TEST(Window1Lifecycle, SnippetPopupFollowsTheCustomcodeFolder)
{
    orvane::test::IsolatedHome home;
    TempBundle bundle;
    // The names are unsorted and mixed in case on purpose. A plain byte-order sort would put
    // "B.DSL" before "a.dsl", since 'B' is 0x42 and 'a' is 0x61.
    for (const char *name : {"notes.txt", "B.DSL", ".DS_Store", "a.dsl"})
        bundle.write(QStringLiteral("Customcode/") + QLatin1String(name), "x");
    Window1 window;
    EXPECT_EQ(rows(window.panel->PopupMenu5), (QStringList {"Select...", "a.dsl", "B.DSL"}));
    EXPECT_EQ(window.panel->PopupMenu5->currentIndex(), 0);

    bundle.write(QStringLiteral("Customcode/c.dsl"), "x");
    window.activateWindow();
    // activateWindow() only asks the window system, which may answer late or not at all. sendEvent
    // delivers the event before it returns, so the popup can be checked on the next line.
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(&window, &activate);
    EXPECT_EQ(rows(window.panel->PopupMenu5), (QStringList {"Select...", "a.dsl", "B.DSL", "c.dsl"}));
    EXPECT_EQ(window.panel->PopupMenu5->currentIndex(), 0);
}

// The saved colours: either text form, or black for a text without a number;
// a missing file keeps the form's white background and its empty text.
TEST(Window1Lifecycle, SavedColoursApplyWhenTheWindowOpens)
{
    orvane::test::IsolatedHome home;
    TempBundle bundle;
    const struct {
        const char *file;
        QColor colour;
    } cases[] = {
        {"16579989", QColor(0xFC, 0xFD, 0x95)},
        {"&hFCFD95", QColor(0xFC, 0xFD, 0x95)},
        {"", QColor(0, 0, 0)},
        {"x1", QColor(0, 0, 0)},
    };
    // Each case needs a new window, since the saved colours are applied on opening. The field
    // keeps the file's raw text even when the colour falls back to black, as with "x1".
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        bundle.write(QStringLiteral("Backcolor"), c.file);
        bundle.write(QStringLiteral("Textcolor"), "&h0000FF");
        Window1 window;
        EXPECT_EQ(window.code->BackColor(), c.colour);
        EXPECT_EQ(window.panel->backcol->text(), QLatin1String(c.file));
        EXPECT_EQ(window.code->TextColor(), QColor(0, 0, 0xFF));
    }

    // A missing file is not the same as an empty one: the empty text above gives black, the
    // missing file white.
    QFile::remove(bundle.path(QStringLiteral("Backcolor")));
    Window1 window;
    EXPECT_EQ(window.code->BackColor(), QColor(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(window.panel->backcol->text(), QString());
}

TEST(Window1Lifecycle, ColourTextsParseAsNumbers)
{
    // Reading stops at the first character that is no digit, so "12ab" gives 12, and no digits at
    // all give 0.
    const struct {
        const char *text;
        qint64 number;
    } cases[] = {
        {"16579989", 16579989},
        {"&hFCFD95", 0xFCFD95},
        {"&HfcFD95", 0xFCFD95},
        {"", 0},
        {"x1", 0},
        {"12ab", 12},
        {"&h", 0},
        {" 42", 42},
        {"-1", -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ColourFile::parseNumber(QLatin1String(c.text)), c.number) << c.text;
    // Only the low 24 bits make the colour: -1 has them all set, which is white, and 0x1FCFD95
    // loses its top 1 and leaves FC, FD, 95.
    EXPECT_EQ(ColourFile::colourOf(QStringLiteral("-1")), QColor(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(ColourFile::colourOf(QStringLiteral("&h1FCFD95")), QColor(0xFC, 0xFD, 0x95));
}

// The menu update: Compile only with text, the backups off and Copy/Cut/Paste
// on for an empty editor, Undo/Redo by history, Install by the compiled file.
TEST(Window1Lifecycle, MenuUpdateFollowsTextHistoryAndCompiledFile)
{
    orvane::test::IsolatedHome home;
    Window1 window;
    const auto on = [](const char *name) { return Window1::menuItem(QLatin1String(name))->isEnabled(); };
    // Menu items are reached without a window and keep their state, so Copy, Cut, Paste and
    // BackupBackupaml start opposite to what the update must produce.
    for (const char *name : {"ToolsDSDTCompile", "EditCopy", "EditCut", "EditPaste", "BackupBackupaml"})
        Window1::menuItem(QLatin1String(name))->setEnabled(QLatin1String(name) == QLatin1String("BackupBackupaml"));

    window.Event_EnableMenuItems();
    EXPECT_TRUE(on("FileSavedsl"));
    EXPECT_FALSE(on("ToolsDSDTCompile"));
    EXPECT_TRUE(on("EditCopy"));
    EXPECT_TRUE(on("EditCut"));
    EXPECT_TRUE(on("EditPaste"));
    EXPECT_FALSE(on("BackupBackupaml"));
    EXPECT_FALSE(on("BackupBackupdsl"));
    EXPECT_FALSE(on("EditUndo"));
    EXPECT_FALSE(on("EditReDo"));
    EXPECT_FALSE(on("ToolsDSDTInstall"));
    EXPECT_FALSE(window.BevelButton7->isEnabled());

    window.code->setFocus();
    QTest::keyClick(window.code, Qt::Key_A);
    window.Event_EnableMenuItems();
    EXPECT_TRUE(on("ToolsDSDTCompile"));
    EXPECT_TRUE(on("EditUndo"));
    window.code->Undo();
    window.Event_EnableMenuItems();
    EXPECT_FALSE(on("EditUndo"));
    EXPECT_TRUE(on("EditReDo"));

    // Opening a file for writing does not create its folder, so the folder comes first. An empty
    // dsdt.aml is enough to enable Install.
    QDir().mkpath(WorkingFolder::file(QStringLiteral("DSDTFiles")));
    QFile aml(WorkingFolder::file(QStringLiteral("DSDTFiles/dsdt.aml")));
    ASSERT_TRUE(aml.open(QIODevice::WriteOnly));
    aml.close();
    window.Event_EnableMenuItems();
    EXPECT_TRUE(on("ToolsDSDTInstall"));
    EXPECT_TRUE(window.BevelButton7->isEnabled());
}
