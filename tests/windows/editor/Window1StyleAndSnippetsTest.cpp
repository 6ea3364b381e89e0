#include "TempBundle.h"

#include "app/WindowRegistry.h"
#include "editor/control/CodeEditField.h"
#include "support/IsolatedHome.h"
#include "support/OutsideFolder.h"
#include "support/ScriptedDialogs.h"
#include "windows/editor/Window1.h"
#include "windows/editor/ToolPanel.h"
#include "windows/panel/PanelWindows.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

struct Window1Style : ::testing::Test {
    orvane::test::IsolatedHome home;
    TempBundle bundle;
    orvane::test::ScriptedDialogs dialogs;

    Window1Style()
    {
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
        emit window.panel->PopupMenu5->activated(index);
    }
};

} // namespace

TEST_F(Window1Style, PickedColoursShowAtOnceAndAreNotSaved)
{
    Window1 window;
    dialogs.colors = {QColor(255, 0, 0), QColor()};
    window.panel->BevelButton1->click();
    window.panel->BevelButton1->click();
    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_EQ(dialogs.shown[0].kind, orvane::test::ShownDialog::Kind::ChooseColor);
    EXPECT_EQ(dialogs.shown[0].text, QStringLiteral("Choose a color"));
    EXPECT_EQ(dialogs.shown[0].initialColor, QColor(255, 255, 255));
    EXPECT_EQ(window.code->BackColor(), QColor(255, 0, 0));
    EXPECT_EQ(window.panel->backcol->text(), QStringLiteral("16711680"));

    dialogs.shown.clear();
    dialogs.colors = {QColor(0, 0, 0x80)};
    window.panel->BevelButton12->click();
    EXPECT_EQ(dialogs.shown[0].initialColor, QColor(0, 0, 0));
    EXPECT_EQ(window.code->TextColor(), QColor(0, 0, 0x80));
    EXPECT_EQ(window.panel->textcol->text(), QStringLiteral("128"));
    EXPECT_EQ(bytesOf(bundle.path("Backcolor")), QByteArray("255"));
    EXPECT_EQ(bytesOf(bundle.path("Textcolor")), QByteArray("&hFF00"));
}

// Load default changes the open window only; Set colors saves both fields'
// colours, which the next window opens with.
TEST_F(Window1Style, SetColorsSavesWhatTheFieldsHoldForTheNextWindow)
{
    {
        Window1 window;
        window.panel->BevelButton13->click();
        EXPECT_EQ(window.code->BackColor(), QColor(0xFC, 0xFD, 0x95));
        EXPECT_EQ(window.code->TextColor(), QColor(0, 0, 0));
        EXPECT_EQ(window.panel->backcol->text(), QStringLiteral("16579989"));
        EXPECT_EQ(window.panel->textcol->text(), QStringLiteral("0"));
    }
    {
        Window1 window;
        EXPECT_EQ(window.code->BackColor(), QColor(0, 0, 255));
        EXPECT_EQ(window.code->TextColor(), QColor(0, 255, 0));
        window.panel->BevelButton13->click();
        window.panel->BevelButton2->click();
    }
    EXPECT_EQ(bytesOf(bundle.path("Backcolor")), QByteArray("16579989"));
    EXPECT_EQ(bytesOf(bundle.path("Textcolor")), QByteArray("0"));
    Window1 next;
    EXPECT_EQ(next.code->BackColor(), QColor(0xFC, 0xFD, 0x95));
    EXPECT_EQ(next.code->TextColor(), QColor(0, 0, 0));

    struct Case { QString field; QColor colour; QString written; };
    const Case cases[] = {
        {"", QColor(0, 0, 0), "0"}, {"&hFF0000", QColor(255, 0, 0), "16711680"}, {"65280abc", QColor(0, 255, 0), "65280"},
    };
    for (const Case &c : cases) {
        next.panel->backcol->setText(c.field);
        next.panel->BevelButton2->click();
        EXPECT_EQ(next.code->BackColor(), c.colour) << c.field.toStdString();
        EXPECT_EQ(next.panel->backcol->text(), c.written);
        EXPECT_EQ(bytesOf(bundle.path("Backcolor")), c.written.toLatin1());
    }
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

// A colour file that cannot be written is named; nothing after it is written.
TEST_F(Window1Style, AColourFileThatCannotBeWrittenIsNamed)
{
    Window1 window;
    QFile::remove(bundle.path("Backcolor"));
    QDir().mkdir(bundle.path("Backcolor"));
    window.panel->BevelButton13->click();
    window.panel->BevelButton2->click();
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Can´t write the file ") + bundle.path("Backcolor")
                                           + QStringLiteral(": Is a directory")});
    EXPECT_EQ(bytesOf(bundle.path("Textcolor")), QByteArray("&hFF00"));
    EXPECT_EQ(window.code->BackColor(), QColor(0xFC, 0xFD, 0x95));
}

TEST_F(Window1Style, ThePointerOverBackgroundColorShowsAPointingHand)
{
    Window1 window;
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(window.panel->BevelButton1, &enter);
    EXPECT_EQ(window.cursor().shape(), Qt::PointingHandCursor);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(window.panel->BevelButton1, &leave);
    EXPECT_EQ(window.cursor().shape(), Qt::ArrowCursor);
}

TEST_F(Window1Snippets, AddSavesTheTextInMacRomanAndListsIt)
{
    add(QString::fromUtf8("Device (BAT0) // caf\xc3\xa9\r\n{\r}"), "Battery");
    EXPECT_EQ(bytesOf(bundle.path("Customcode/Battery.dsl")), QByteArray("Device (BAT0) // caf\x8e\r\n{\r}"));
    EXPECT_EQ(window.panel->customcodefield->text(), QString());
    EXPECT_EQ(rows(), (QStringList{"Select...", "Battery.dsl"}));
    EXPECT_EQ(window.panel->PopupMenu5->currentIndex(), 0);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].message.message, QStringLiteral("Code saved!."));
    EXPECT_EQ(dialogs.shown[0].message.explanation,
              QStringLiteral("Now you can find your new code under \"Custom code\" popup menu"));
    EXPECT_EQ(dialogs.shown[0].message.icon, MessageDialogSpec::Icon::Caution);

    // The same name again keeps one file, with the second text; the name is
    // never changed, so "Battery.dsl" is saved with a second extension.
    add("second", "Battery");
    add("third", "Battery.dsl");
    EXPECT_EQ(bytesOf(bundle.path("Customcode/Battery.dsl")), QByteArray("second"));
    EXPECT_EQ(rows(), (QStringList{"Select...", "Battery.dsl", "Battery.dsl.dsl"}));
    EXPECT_TRUE(QDir(bundle.path("Customcode")).exists());
}

TEST_F(Window1Snippets, AddRefusesWhatItCannotSave)
{
    struct Case { QString text; QString name; QString message; QString explanation; };
    const QString fill = QStringLiteral("Fill the field \"Code name\"");
    const Case cases[] = {
        {"", "Battery", " Nothing to save!", {}},
        {"", "", " Nothing to save!", {}},
        {"x", "", "You have to put a name to your code.", fill},
        {"x", "../x", "The name can´t be used as a file name.", fill},
        {"x", "a/b", "The name can´t be used as a file name.", fill},
        {"x", QStringLiteral("a") + QChar(u'\0'), "The name can´t be used as a file name.", fill},
        {"x", QString(300, QLatin1Char('n')), "The name can´t be used as a file name.", fill},
    };
    for (const Case &c : cases) {
        dialogs.shown.clear();
        add(c.text, c.name);
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_EQ(dialogs.shown[0].text, c.message);
        EXPECT_EQ(dialogs.shown[0].message.explanation, c.explanation);
        EXPECT_EQ(window.panel->customcodefield->text(), c.name);
    }
    EXPECT_TRUE(QDir(bundle.path("Customcode")).isEmpty());
    EXPECT_FALSE(QFile::exists(bundle.path("x.dsl")));
    EXPECT_EQ(rows(), QStringList{"Select..."});

    // A file that cannot be written is named with the reason, and the name stays.
    QDir().mkdir(bundle.path("Customcode/Busy.dsl"));
    dialogs.shown.clear();
    add("x", "Busy");
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Can´t write the file ") + bundle.path("Customcode/Busy.dsl")
                                           + QStringLiteral(": Is a directory")});
    EXPECT_EQ(window.panel->customcodefield->text(), QStringLiteral("Busy"));
}

// A link at a snippet's name is replaced by the saved file; a link in place of
// Customcode is named. What they point at keeps what it held.
TEST_F(Window1Snippets, AddNeverWritesThroughALink)
{
    orvane::test::OutsideFolder outside;
    const auto before = outside.content();
    ASSERT_TRUE(QFile::link(outside.file(QStringLiteral("DSDT.dsl")), bundle.path("Customcode/DSDT.dsl")));
    add("x", "DSDT");
    EXPECT_EQ(outside.content(), before);
    EXPECT_FALSE(QFileInfo(bundle.path("Customcode/DSDT.dsl")).isSymLink());
    EXPECT_EQ(bytesOf(bundle.path("Customcode/DSDT.dsl")), QByteArray("x"));

    dialogs.shown.clear();
    ASSERT_TRUE(QDir(bundle.path("Customcode")).removeRecursively());
    ASSERT_TRUE(QFile::link(outside.file(QStringLiteral("sub")), bundle.path("Customcode")));
    add("x", "DSDT");
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Can´t write the file ") + bundle.path("Customcode/DSDT.dsl")
                                           + QStringLiteral(": ") + bundle.path("Customcode")
                                           + QStringLiteral(" is a link, not a folder")});
    EXPECT_EQ(outside.content(), before);
}

TEST_F(Window1Snippets, EachChoiceOpensAViewerOfItsOwn)
{
    add("Device (BAT0)\r{\r}", "Battery");
    add("Device (LID0)", "Lid");
    choose("Battery.dsl");
    choose("Battery.dsl");
    choose("Lid.dsl");
    choose("Select...");
    const QList<QWidget *> viewers = WindowRegistry::openWindows(QStringLiteral("hacksfixes"));
    ASSERT_EQ(viewers.size(), 3);
    const QString expected[][2] = {{"Battery.dsl ", "Device (BAT0)\n{\n}"}, {"Battery.dsl ", "Device (BAT0)\n{\n}"},
                                   {"Lid.dsl ", "Device (LID0)"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(viewers[i]->windowTitle(), expected[i][0]);
        EXPECT_EQ(viewers[i]->findChild<QPlainTextEdit *>(QStringLiteral("hackfix"))->toPlainText(), expected[i][1]);
        EXPECT_EQ(qobject_cast<QMainWindow *>(viewers[i])->centralWidget()->size(), QSize(730, 400));
        EXPECT_TRUE(viewers[i]->isVisible());
    }

    // A snippet removed since the list was made is reported, with no viewer.
    dialogs.shown.clear();
    QFile::remove(bundle.path("Customcode/Lid.dsl"));
    choose("Lid.dsl");
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Can´t read the file ") + bundle.path("Customcode/Lid.dsl")});
    EXPECT_EQ(WindowRegistry::openWindows(QStringLiteral("hacksfixes")).size(), 3);

    window.panel->BevelButton9->click();
    EXPECT_EQ(desktop.revealed, QStringList{bundle.path("Customcode")});
}
