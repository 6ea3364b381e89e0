#include "CompareFixture.h"

#include "app/Menubar1.h"
#include "app/Orvane.h"
#include "app/WindowRegistry.h"
#include "editor/control/CodeEditField.h"
#include "support/FeedServer.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QTest>

#include <functional>

namespace {

bool enabled(const char *name)
{
    return Compare::menuItem(QLatin1String(name))->isEnabled();
}

} // namespace

// The window looks at editor 1 only: with it empty, Copy, Cut and Paste are on
// and the backups off; Save .dsl, Compile DSDT and Install DSDT are never on.
TEST_F(CompareTest, MenusFollowEditorOneOnly)
{
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    window->BevelButton14->setFocus();
    writeFile(w(QStringLiteral("DSDTFiles/dsdt.aml")), "aml");

    struct Case {
        const char *editor1;
        const char *editor2;
        bool copy, backups;
    };
    for (const Case &c : {Case {"", "Device (SATA)", true, false}, Case {"Device (SATA)", "", false, true}}) {
        SCOPED_TRACE(c.editor1);
        window->code->setText(QString::fromLatin1(c.editor1));
        window->code1->setText(QString::fromLatin1(c.editor2));
        Menubar1::instance()->updateMenus();
        EXPECT_EQ(enabled("EditCopy"), c.copy);
        EXPECT_EQ(enabled("EditCut"), c.copy);
        EXPECT_EQ(enabled("EditPaste"), c.copy);
        EXPECT_EQ(enabled("BackupBackupdsl"), c.backups);
        EXPECT_EQ(enabled("BackupBackupaml"), c.backups);
        EXPECT_FALSE(enabled("FileSavedsl"));
        EXPECT_FALSE(enabled("ToolsDSDTCompile"));
        EXPECT_FALSE(enabled("ToolsDSDTInstall"));
        EXPECT_TRUE(enabled("EditEraseFiles"));
    }
    EXPECT_EQ(Compare::menuItem(QStringLiteral("UntitledMenu6")), nullptr);
    EXPECT_EQ(
        Compare::menuItem(QStringLiteral("AppleAbout")), Menubar1::instance()->item(QStringLiteral("AppleAbout")));

    // Ctrl+S and Ctrl+Shift+D reach nothing.
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

// Undo and Redo act on the editor that has the keyboard focus; their menu
// items follow that editor's history.
TEST_F(CompareTest, UndoActsOnTheFocusedEditor)
{
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    window->code->setFocus();
    QTest::keyClicks(window->code, QStringLiteral("ab"));
    window->code1->setFocus();
    QTest::keyClicks(window->code1, QStringLiteral("xy"));
    ASSERT_EQ(window->code->Text(), QStringLiteral("ab"));
    Menubar1::instance()->updateMenus();
    EXPECT_TRUE(enabled("EditUndo"));
    EXPECT_FALSE(enabled("EditReDo"));
    EXPECT_TRUE(Menubar1::instance()->dispatch(QStringLiteral("EditUndo")));
    EXPECT_EQ(window->code1->Text(), QString());
    EXPECT_EQ(window->code->Text(), QStringLiteral("ab"));
    Menubar1::instance()->updateMenus();
    EXPECT_FALSE(enabled("EditUndo"));
    EXPECT_TRUE(enabled("EditReDo"));
    EXPECT_TRUE(Menubar1::instance()->dispatch(QStringLiteral("EditReDo")));
    EXPECT_EQ(window->code1->Text(), QStringLiteral("xy"));
    // Ctrl+Z typed in editor 2 undoes there too.
    QTest::keyClick(window->code1, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(window->code1->Text(), QString());
    EXPECT_EQ(window->code->Text(), QStringLiteral("ab"));

    // A loaded text starts a history of its own.
    window->code->setFocus();
    Menubar1::instance()->updateMenus();
    EXPECT_TRUE(enabled("EditUndo"));
    window->code->setText(QString());
    Menubar1::instance()->updateMenus();
    EXPECT_FALSE(enabled("EditUndo"));
}

// Whatever takes the focus from the editor the user typed in, a menu of the bar
// or the Locate popup closed with Escape or a field, Undo and Redo still act
// on that editor, by key and by menu alike.
TEST_F(CompareTest, UndoFollowsTheEditorThatLastHadTheFocus)
{
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QMenuBar *bar = window->menuBar();
    QAction *editMenu = nullptr;
    for (QAction *a : bar->actions())
        if (a->menu() && a->menu()->objectName() == QStringLiteral("EditMenu"))
            editMenu = a;
    ASSERT_TRUE(editMenu);
    const auto escapeFromPopup = [] {
        EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
        if (QWidget *popup = QApplication::activePopupWidget())
            QTest::keyClick(popup, Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
    };
    struct Case {
        const char *meanwhile;
        std::function<void()> takeTheFocus;
    };
    const Case cases[] = {
        {"the Edit menu",
            [&] {
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(editMenu).center());
                escapeFromPopup();
            }},
        {"the Locate popup",
            [&] {
                QTest::mouseClick(window->PopupMenu1, Qt::LeftButton);
                escapeFromPopup();
            }},
        {"the Search field", [&] { QTest::mouseClick(window->Search, Qt::LeftButton); }},
    };
    for (CodeEditField *typedIn : {window->code1, window->code}) {
        CodeEditField *other = typedIn == window->code ? window->code1 : window->code;
        for (const Case &c : cases) {
            SCOPED_TRACE(typedIn->objectName().toStdString() + ", then " + c.meanwhile);
            window->code->setText(QStringLiteral("one"));
            window->code1->setText(QStringLiteral("two"));
            other->setFocus();
            QTest::keyClicks(other, QStringLiteral("o"));
            typedIn->setFocus();
            QTest::keyClicks(typedIn, QStringLiteral("t"));
            const QString typed = typedIn->Text();
            const QString untouched = other->Text();
            c.takeTheFocus();
            ASSERT_NE(QApplication::focusWidget(), typedIn);
            // A field undoes its own typing: Ctrl+Z goes to the editor where no field has the focus.
            if (!qobject_cast<QLineEdit *>(QApplication::focusWidget()))
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
            else
                EXPECT_TRUE(Menubar1::instance()->dispatch(QStringLiteral("EditUndo")));
            EXPECT_NE(typedIn->Text().toStdString(), typed.toStdString());
            EXPECT_EQ(other->Text().toStdString(), untouched.toStdString());
            Menubar1::instance()->updateMenus();
            EXPECT_TRUE(enabled("EditReDo"));
            EXPECT_TRUE(Menubar1::instance()->dispatch(QStringLiteral("EditReDo")));
            EXPECT_EQ(typedIn->Text().toStdString(), typed.toStdString());
            EXPECT_EQ(other->Text().toStdString(), untouched.toStdString());
        }
    }
}

// Update Orvane asks the feed once; a newer version offers "Download".
TEST_F(CompareTest, UpdateOrvaneOffersTheDownload)
{
    Orvane app;
    orvane::test::FeedServer feed("9.9.9\thttp://downloads.example/Orvane.zip\n");
    QSettings(QStringLiteral("Lumerant"), QStringLiteral("Orvane"))
        .setValue(QStringLiteral("updateHost"), QUrl(feed.url()).authority());
    EXPECT_TRUE(window->_updateOrvane_Action());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialogs.shown.isEmpty(); }, 5000));
    EXPECT_EQ(feed.requests, 1);
    EXPECT_EQ(dialogs.shown.last().message.actionCaption, QStringLiteral("Download"));
    QSettings(QStringLiteral("Lumerant"), QStringLiteral("Orvane")).remove(QStringLiteral("updateHost"));
}

// File > Close closes without a question; the other window commands return
// what lets the application go on.
TEST_F(CompareTest, CloseAsksNothing)
{
    window->code->setText(QStringLiteral("unsaved"));
    EXPECT_FALSE(window->_FileClose_Action());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(dialogs.shown.isEmpty());
}
