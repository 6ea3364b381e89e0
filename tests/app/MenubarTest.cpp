/*
 * Pins the menu bar's items to a complete table, then drives the bar with real windows and typed
 * keys. In the dispatch test the receivers write to one shared log, so the order of its lines is
 * the order of the search. The enabling test counts how often a command ran, and the last one
 * compares drawn pixels. A window has to be attached to the bar, shown and active before commands
 * or shortcuts are tried on it.
 */
#include "app/Menubar1.h"
#include "app/Orvane.h"
#include "app/Translations.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct ItemRow {
    const char *name;
    QString caption;
    const char *shortcut; // as Qt prints it, "" for none
    // The flag as isAutoEnabled reports it, not whether the item is enabled at the moment: a hook
    // can still enable an item whose flag is false.
    bool autoEnable;
};

} // namespace

// Every item of the bar, in bar order, with its caption, shortcut and flag.
TEST(Menubar, ItemsStandInOrderWithCaptionsShortcutsAndFlags)
{
    // A menu's own entry comes first and its items follow it. The caption "-" marks a separator,
    // even where the name says Menu, as in UntitledMenu5.
    const QList<ItemRow> rows = {
        {"UntitledMenu3", Translations::kFile(), "", false},
        {"FileNew", "New editor", "Ctrl+N", true},
        {"UntitledSeparator5", "-", "", true},
        {"FileOpendsl", "Open .dsl", "Ctrl+O", true},
        {"FileOpenaml", "Open .aml", "Ctrl+Shift+O", true},
        {"UntitledSeparator4", "-", "", true},
        {"FileSavedsl", "Save .dsl", "Ctrl+S", true},
        {"UntitledMenu5", "-", "", false},
        {"FileQuit", "Quit", "Ctrl+Q", true},
        {"EditMenu", "Edit", "", false},
        {"EditUndo", "Undo", "Ctrl+Z", false},
        {"EditReDo", "Redo", "Ctrl+Shift+Z", false},
        {"UntitledMenu2", "-", "", false},
        {"EditCut", "Cut", "Ctrl+X", false},
        {"EditCopy", "Copy", "Ctrl+C", false},
        {"EditPaste", "Paste", "Ctrl+V", false},
        {"EditClear", "&Delete", "", true},
        {"UntitledMenu1", "-", "", false},
        {"EditSelectAll", "Select all", "Ctrl+A", true},
        {"ToolsMenu", "Tools", "", true},
        {"ToolsExtractDSDT", "Extract DSDT", "Ctrl+D", true},
        {"ToolsDSDTCompile", "Compile DSDT", "Ctrl+Shift+D", false},
        {"UntitledSeparator", "-", "", true},
        {"ToolsDSDTInstall", "Install DSDT", "", false},
        {"UntitledSeparator0", "-", "", true},
        {"toolsFilesFolder", "DSDT files folder", "", true},
        {"UntitledSeparator1", "-", "", true},
        {"EditEraseFiles", "Erase Files", "", true},
        {"Backup", "Backup", "", true},
        {"BackupBackupdsl", "Backup .dsl", "", true},
        {"BackupBackupaml", "Backup .aml", "", true},
        {"UntitledSeparator2", "-", "", true},
        {"BackupBackupall", "Backup all", "", true},
        {"WindowMenu", "Window", "", false},
        {"Windowsetvisible", "Main pane", "", true},
        {"UntitledSeparator3", "-", "", true},
        {"Help", "Help", "", true},
        {"Orvanehelp", "Orvane help", "", true},
        {"AppleAbout", "About Orvane", "", true},
        {"updateOrvane", "Update Orvane", "", true},
    };
    Menubar1 *bar = Menubar1::instance();
    QStringList expectedNames;
    for (const ItemRow &row : rows)
        expectedNames << QLatin1String(row.name);
    ASSERT_EQ(bar->names(), expectedNames);
    EXPECT_EQ(bar->menus().size(), 6);
    for (const ItemRow &row : rows) {
        SCOPED_TRACE(row.name);
        QAction *item = bar->item(QLatin1String(row.name));
        ASSERT_NE(item, nullptr);
        const bool isMenu = item->menu() != nullptr;
        if (!isMenu && row.caption == QLatin1String("-"))
            EXPECT_TRUE(item->isSeparator());
        else
            EXPECT_EQ(item->text(), row.caption);
        // toString() without arguments gives Qt's portable form, so "Ctrl+N" holds on every
        // platform, and an item with no shortcut gives the empty string used in the table.
        EXPECT_EQ(item->shortcut().toString(), QLatin1String(row.shortcut));
        EXPECT_EQ(bar->isAutoEnabled(item), row.autoEnable);
    }
    // Items found from code that cannot link the application library.
    EXPECT_EQ(qApp->findChild<QAction *>(QStringLiteral("EditCopy")), bar->item(QStringLiteral("EditCopy")));
    EXPECT_EQ(bar->item(QStringLiteral("Close")), nullptr);
    EXPECT_EQ(bar->item(QStringLiteral("FileClose")), nullptr);
}

namespace {

// A window and a focusable child that answer some commands and log the order.
class LoggingWidget : public QWidget
{
    Q_OBJECT
public:
    // Borrowed from the test, which must set it before a command is dispatched, because the
    // handler writes straight through it.
    QStringList *log = nullptr;
    bool answerCopy = false;
    Q_INVOKABLE bool _EditCopy_Action()
    {
        *log << QStringLiteral("control");
        return answerCopy;
    }
};

// Plays the front window, with two command handlers and the enabling hook. They are looked up by
// name through the meta-object, hence Q_INVOKABLE, and Q_OBJECT in a .cpp file needs the generated
// MenubarTest.moc included at the end.
class LoggingWindow : public QMainWindow
{
    Q_OBJECT
public:
    QStringList *log = nullptr;
    bool answer = false;
    Q_INVOKABLE bool _EditCopy_Action()
    {
        *log << QStringLiteral("window");
        return answer;
    }
    // Registered under another letter case than the item "EditReDo".
    Q_INVOKABLE bool _EditRedo_Action()
    {
        *log << QStringLiteral("window redo");
        return true;
    }
    // Runs after the automatic flags are applied, so what it enables is not switched off again by
    // the same update.
    Q_INVOKABLE void Event_EnableMenuItems()
    {
        if (QAction *compile = Menubar1::instance()->item(QStringLiteral("ToolsDSDTCompile")))
            compile->setEnabled(true);
    }
};

} // namespace

// A command goes to the focused control, then the front window, then the
// application; a handler answering true ends the search.
TEST(Menubar, DispatchOffersTheCommandToControlThenWindowThenApplication)
{
    Orvane app;
    QStringList log;
    app.AddMenuHandler(QStringLiteral("EditCopy"), [&log] {
        log << QStringLiteral("application");
        return false;
    });
    LoggingWindow window;
    window.log = &log;
    auto *control = new LoggingWidget;
    control->log = &log;
    control->setFocusPolicy(Qt::StrongFocus);
    window.setCentralWidget(control);
    Menubar1::instance()->attachTo(&window);
    window.show();
    window.activateWindow();
    // A widget has the keyboard focus only while its window is active, so activation must be
    // complete before the control can be the first receiver.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    control->setFocus();

    struct Case {
        bool controlAnswers;
        bool windowAnswers;
        QStringList expected;
    };
    const QList<Case> cases = {
        {true, false, {"control"}},
        {false, true, {"control", "window"}},
        {false, false, {"control", "window", "application"}},
    };
    for (const Case &c : cases) {
        log.clear();
        control->answerCopy = c.controlAnswers;
        window.answer = c.windowAnswers;
        Menubar1::instance()->dispatch(QStringLiteral("EditCopy"));
        EXPECT_EQ(log, c.expected);
    }

    // The control has no redo handler, so the window is the first to log, and EditReDo must reach
    // _EditRedo_Action despite the different letter case.
    log.clear();
    Menubar1::instance()->dispatch(QStringLiteral("EditReDo"));
    EXPECT_EQ(log, QStringList {QStringLiteral("window redo")});
}

// Enabling: automatic flags first, then the hooks; the application enables
// About, the front window may enable an item whose flag is off, and a typed
// shortcut sees the state recomputed just before it is matched.
TEST(Menubar, EnablingRunsFlagsThenHooksBeforeAShortcutIsMatched)
{
    Orvane app;
    int compiles = 0;
    app.AddMenuHandler(QStringLiteral("ToolsDSDTCompile"), [&compiles] {
        ++compiles;
        return true;
    });
    Menubar1 *bar = Menubar1::instance();
    QAction *compile = bar->item(QStringLiteral("ToolsDSDTCompile"));

    QMainWindow plain;
    bar->attachTo(&plain);
    plain.show();
    plain.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&plain));
    bar->updateMenus();
    EXPECT_FALSE(compile->isEnabled());
    EXPECT_TRUE(bar->item(QStringLiteral("AppleAbout"))->isEnabled());
    EXPECT_TRUE(bar->item(QStringLiteral("toolsFilesFolder"))->isEnabled());
    // Ctrl+Shift+D belongs to ToolsDSDTCompile, whose flag is off, and a bare QMainWindow has no
    // hook to enable it. A disabled action does not trigger, so the count stays 0.
    QTest::keyClick(&plain, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(compiles, 0);
    plain.close();

    QStringList log;
    LoggingWindow window;
    window.log = &log;
    window.setCentralWidget(new QWidget);
    bar->attachTo(&window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    // Clears whatever an earlier update left, so the count can reach 1 only if the window's hook
    // runs again before the shortcut is matched. The window has no compile handler, which leaves
    // the command to the application's counter.
    compile->setEnabled(false);
    QTest::keyClick(&window, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(compiles, 1);
}

// A separator is drawn as the plain line the platform draws, with no "-" beside it.
TEST(Menubar, SeparatorsAreBareLines)
{
    Menubar1 *bar = Menubar1::instance();
    QMenu ours;
    QMenu plain;
    for (QMenu *menu : {&ours, &plain})
        menu->addAction(QStringLiteral("Item"));
    // Adding an existing action to a menu does not transfer ownership, so the item still belongs
    // to the bar when this menu is destroyed.
    ours.addAction(bar->item(QStringLiteral("UntitledSeparator4")));
    plain.addSeparator();
    for (QMenu *menu : {&ours, &plain})
        menu->addAction(QStringLiteral("Other"));
    // Both menus hold Item, a separator and Other in that order, so a stray dash or a different
    // line would show as a pixel difference.
    EXPECT_EQ(ours.grab().toImage(), plain.grab().toImage());
}

#include "MenubarTest.moc"
