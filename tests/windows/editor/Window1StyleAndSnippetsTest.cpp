/*
 * Exercises a live Window1 through its tool panel and judges the outcome by the files written, the
 * editor's state and the windows opened afterwards. The style fixture puts its two colour files
 * into the bundle before a window is built, because the windows take their opening colours from
 * there. The snippet fixture owns one window and drives it through small helpers that fill the
 * fields, click and pick rows as a user would.
 */
#include "TempBundle.h"

#include "app/WindowRegistry.h"
#include "editor/control/CodeEditField.h"
#include "support/IsolatedHome.h"
#include "support/ScriptedDialogs.h"
#include "windows/editor/ToolPanel.h"
#include "windows/editor/Window1.h"
#include "windows/panel/PanelWindows.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    // A file that can't be opened gives "<missing>", so a failed save is told apart from a file
    // saved empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

struct Window1Style : ::testing::Test {
    orvane::test::IsolatedHome home;
    TempBundle bundle;
    orvane::test::ScriptedDialogs dialogs;

    Window1Style()
    {
        // The two files use both number notations, decimal and &h hexadecimal: 255 is 0x0000FF,
        // blue, and &hFF00 is 0x00FF00, green.
        bundle.write(QStringLiteral("Backcolor"), "255");
        bundle.write(QStringLiteral("Textcolor"), "&hFF00");
    }
};

struct Window1Snippets : ::testing::Test {
    orvane::test::IsolatedHome home;
    TempBundle bundle;
    orvane::test::ScriptedDialogs dialogs;
    orvane::test::RecordedDesktop desktop;
    Window1 window;

    Window1Snippets() { registerPanelWindows(); }
    ~Window1Snippets() override
    {
        // This runs before the members are destroyed, so the viewers go while the window and the
        // home folder still exist.
        qDeleteAll(WindowRegistry::openWindows(QStringLiteral("hacksfixes")));
        WindowRegistry::clear();
    }

    void add(const QString &text, const QString &name)
    {
        window.code->setText(text);
        window.panel->customcodefield->setText(name);
        window.panel->BevelButton10->click();
    }
    QStringList rows() const
    {
        QStringList list;
        for (int i = 0; i < window.panel->PopupMenu5->count(); ++i)
            list << window.panel->PopupMenu5->itemText(i);
        return list;
    }
    void choose(const QString &row)
    {
        const int index = window.panel->PopupMenu5->findText(row);
        window.panel->PopupMenu5->setCurrentIndex(index);
        // Qt emits activated only for a user's choice, not for setCurrentIndex, so it is sent by
        // hand.
        emit window.panel->PopupMenu5->activated(index);
    }
};

} // namespace

// Load default changes the open window only; Set colors saves both fields'
// colours, which the next window opens with.
TEST_F(Window1Style, SetColorsSavesWhatTheFieldsHoldForTheNextWindow)
{
    {
        Window1 window;
        window.panel->BevelButton13->click();
        EXPECT_EQ(window.code->BackColor(), QColor(0xFC, 0xFD, 0x95));
        EXPECT_EQ(window.code->TextColor(), QColor(0, 0, 0));
        // The field holds the colour as one decimal number: 0xFC * 65536 + 0xFD * 256 + 0x95 =
        // 16579989.
        EXPECT_EQ(window.panel->backcol->text(), QStringLiteral("16579989"));
        EXPECT_EQ(window.panel->textcol->text(), QStringLiteral("0"));
    }
    {
        Window1 window;
        // Still the bundle's colours, which proves that BevelButton13 alone saved nothing in the
        // first window.
        EXPECT_EQ(window.code->BackColor(), QColor(0, 0, 255));
        EXPECT_EQ(window.code->TextColor(), QColor(0, 255, 0));
        window.panel->BevelButton13->click();
        window.panel->BevelButton2->click();
    }
    EXPECT_EQ(bytesOf(TempBundle::user("Backcolor")), QByteArray("16579989"));
    EXPECT_EQ(bytesOf(TempBundle::user("Textcolor")), QByteArray("0"));
    EXPECT_EQ(bytesOf(bundle.path("Backcolor")), QByteArray("255"));
    Window1 next;
    EXPECT_EQ(next.code->BackColor(), QColor(0xFC, 0xFD, 0x95));
    EXPECT_EQ(next.code->TextColor(), QColor(0, 0, 0));

    EXPECT_TRUE(dialogs.shown.isEmpty());
}

// The window's tool panel acts on the window's editor: Add saves its text and
// the popup's row opens it in a viewer.
TEST_F(Window1Snippets, ThePanelSavesAndOpensTheWindowsText)
{
    add("Device (BAT0)\r{\r}", "Battery");
    EXPECT_EQ(bytesOf(TempBundle::user("Customcode/Battery.dsl")), QByteArray("Device (BAT0)\r{\r}"));
    EXPECT_EQ(rows(), (QStringList {"Select...", "Battery.dsl"}));
    choose("Battery.dsl");
    const QList<QWidget *> viewers = WindowRegistry::openWindows(QStringLiteral("hacksfixes"));
    ASSERT_EQ(viewers.size(), 1);
    // The file keeps its bare carriage returns, while QPlainTextEdit hands line ends back as \n.
    EXPECT_EQ(viewers[0]->findChild<QPlainTextEdit *>(QStringLiteral("hackfix"))->toPlainText(),
        QStringLiteral("Device (BAT0)\n{\n}"));
}
