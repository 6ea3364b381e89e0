/*
 * Checks saving, listing and opening code snippets, with files in a temporary bundle and an
 * isolated home. Add takes the editor's text and the name field, writes a .dsl file to the user's
 * Customcode folder and rebuilds the popup. OpenNewDoc takes a file name and shows the content in
 * a new viewer window. The user's folder and the bundle's are read as one list, but saving goes to
 * the user's. Messages are caught by ScriptedDialogs, so tests clear its record before counting
 * again.
 */
#include "TempBundle.h"

#include "app/WindowRegistry.h"
#include "editor/control/CodeEditField.h"
#include "support/IsolatedHome.h"
#include "support/OutsideFolder.h"
#include "support/ScriptedDialogs.h"
#include "support/TestFiles.h"
#include "windows/editor/SnippetTools.h"
#include "windows/panel/PanelWindows.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// One editor, its snippet name field and the popup that lists the snippets.
struct Snippets : ::testing::Test {
    // Members are built from top to bottom and destroyed in reverse, so the isolated home is in
    // place before the bundle and outlasts everything below it.
    orvane::test::IsolatedHome home;
    TempBundle bundle;
    orvane::test::ScriptedDialogs dialogs;
    QWidget client;
    // Owned by client, as are the two widgets below, so none of them is deleted by hand.
    CodeEditField *code = new CodeEditField(&client);
    QLineEdit *name = new QLineEdit(&client);
    QComboBox *popup = new QComboBox(&client);

    Snippets()
    {
        registerPanelWindows();
        SnippetTools::rebuildList(popup);
    }
    ~Snippets() override
    {
        // The viewers are found through the registry, so they must be deleted before it is
        // cleared.
        qDeleteAll(WindowRegistry::openWindows(QStringLiteral("hacksfixes")));
        WindowRegistry::clear();
    }

    // Goes through the same widgets a user would fill, so a test can check afterwards whether the
    // name field was emptied or kept.
    void add(const QString &text, const QString &snippetName)
    {
        code->setText(text);
        name->setText(snippetName);
        SnippetTools::Add(*code, name, popup);
    }
    // Includes the popup's first row, "Select...", which stands there even with no snippets.
    QStringList rows() const
    {
        QStringList list;
        for (int i = 0; i < popup->count(); ++i)
            list << popup->itemText(i);
        return list;
    }
    // The user's own file `relative`.
    static QString mine(const char *relative) { return TempBundle::user(QLatin1String(relative)); }
    static QByteArray saved(const char *relative) { return orvane::test::readFile(mine(relative)); }
};

} // namespace

TEST_F(Snippets, AddSavesTheTextInMacRomanAndListsIt)
{
    add(QString::fromUtf8("Device (BAT0) // caf\xc3\xa9\r\n{\r}"), "Battery");
    // The accented letter is two bytes in UTF-8 (c3 a9) and one in Mac Roman (8e). The mixed line
    // endings are written as they came.
    EXPECT_EQ(saved("Customcode/Battery.dsl"), QByteArray("Device (BAT0) // caf\x8e\r\n{\r}"));
    // A successful save empties the name field; the refusals in the next test leave it filled for
    // correction.
    EXPECT_EQ(name->text(), QString());
    EXPECT_EQ(rows(), (QStringList {"Select...", "Battery.dsl"}));
    EXPECT_EQ(popup->currentIndex(), 0);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].message.message, QStringLiteral("Code saved!."));
    EXPECT_EQ(dialogs.shown[0].message.explanation,
        QStringLiteral("Now you can find your new code under \"Custom code\" popup menu"));
    EXPECT_EQ(dialogs.shown[0].message.icon, MessageDialogSpec::Icon::Caution);

    // The same name again keeps one file, with the second text; the name is
    // never changed, so "Battery.dsl" is saved with a second extension.
    add("second", "Battery");
    add("third", "Battery.dsl");
    EXPECT_EQ(saved("Customcode/Battery.dsl"), QByteArray("second"));
    EXPECT_EQ(rows(), (QStringList {"Select...", "Battery.dsl", "Battery.dsl.dsl"}));
}

TEST_F(Snippets, AddRefusesWhatItCannotSave)
{
    struct Case {
        QString text;
        QString name;
        QString message;
        QString explanation;
    };
    const QString fill = QStringLiteral("Fill the field \"Code name\"");
    // The second row has neither text nor name and shows that the text is checked first. The bad
    // names would leave the folder, hold a null character, or be too long for a file name at 300
    // letters.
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
        EXPECT_EQ(name->text(), c.name);
    }
    // Also holds if the folder was never made.
    EXPECT_TRUE(QDir(mine("Customcode")).isEmpty());
    // "../x" taken literally would have landed here, one level above Customcode.
    EXPECT_FALSE(QFile::exists(mine("x.dsl")));
    EXPECT_EQ(rows(), QStringList {"Select..."});

    // A file that cannot be written is named with the reason, and the name stays.
    QDir().mkpath(mine("Customcode/Busy.dsl"));
    dialogs.shown.clear();
    // A folder already stands at the file's path, which makes the write fail whatever the
    // permissions are.
    add("x", "Busy");
    EXPECT_EQ(dialogs.texts(), QStringList {QStringLiteral("Can´t write the file ") + mine("Customcode/Busy.dsl")
                                            + QStringLiteral(": Is a directory")});
    EXPECT_EQ(name->text(), QStringLiteral("Busy"));
}

// A link at a snippet's name is replaced by the saved file; a link in place of
// Customcode is named. What they point at keeps what it held.
TEST_F(Snippets, AddNeverWritesThroughALink)
{
    orvane::test::OutsideFolder outside;
    const auto before = outside.content();
    ASSERT_TRUE(QDir().mkpath(mine("Customcode")));
    ASSERT_TRUE(QFile::link(outside.file(QStringLiteral("DSDT.dsl")), mine("Customcode/DSDT.dsl")));
    add("x", "DSDT");
    // Had the save followed the link, the outside DSDT.dsl would now hold "x".
    EXPECT_EQ(outside.content(), before);
    EXPECT_FALSE(QFileInfo(mine("Customcode/DSDT.dsl")).isSymLink());
    EXPECT_EQ(saved("Customcode/DSDT.dsl"), QByteArray("x"));

    dialogs.shown.clear();
    // The real folder has to go before a link can take its name.
    ASSERT_TRUE(QDir(mine("Customcode")).removeRecursively());
    ASSERT_TRUE(QFile::link(outside.file(QStringLiteral("sub")), mine("Customcode")));
    add("x", "DSDT");
    // The message names both the file that was wanted and the folder link that stopped it.
    EXPECT_EQ(dialogs.texts(),
        QStringList {QStringLiteral("Can´t write the file ") + mine("Customcode/DSDT.dsl") + QStringLiteral(": ")
                     + mine("Customcode") + QStringLiteral(" is a link, not a folder")});
    EXPECT_EQ(outside.content(), before);
}

// Each snippet opened gets a viewer of its own with the file's lines; one
// removed since the list was made is reported, with no viewer.
TEST_F(Snippets, OpenShowsTheSnippetInANewViewer)
{
    add("Device (BAT0)\r{\r}", "Battery");
    add("Device (LID0)", "Lid");
    // Battery.dsl comes twice to show that a file already open gets a second viewer and not the
    // first one again.
    for (const char *file : {"Battery.dsl", "Battery.dsl", "Lid.dsl"})
        SnippetTools::OpenNewDoc(QLatin1String(file));
    const QList<QWidget *> viewers = WindowRegistry::openWindows(QStringLiteral("hacksfixes"));
    ASSERT_EQ(viewers.size(), 3);
    // The title is the file name followed by a space. The carriage returns kept in the file show
    // as line breaks, which toPlainText() gives as line feeds.
    const QString expected[][2] = {{"Battery.dsl ", "Device (BAT0)\n{\n}"}, {"Battery.dsl ", "Device (BAT0)\n{\n}"},
        {"Lid.dsl ", "Device (LID0)"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(viewers[i]->windowTitle(), expected[i][0]);
        EXPECT_EQ(viewers[i]->findChild<QPlainTextEdit *>(QStringLiteral("hackfix"))->toPlainText(), expected[i][1]);
        EXPECT_EQ(qobject_cast<QMainWindow *>(viewers[i])->centralWidget()->size(), QSize(730, 400));
        EXPECT_TRUE(viewers[i]->isVisible());
    }

    dialogs.shown.clear();
    QFile::remove(mine("Customcode/Lid.dsl"));
    SnippetTools::OpenNewDoc(QStringLiteral("Lid.dsl"));
    // The path is the bundle's although the file was the user's: once the user's copy is gone, the
    // shipped place is the one tried and reported.
    EXPECT_EQ(
        dialogs.texts(), QStringList {QStringLiteral("Can´t read the file ") + bundle.path("Customcode/Lid.dsl")});
    EXPECT_EQ(WindowRegistry::openWindows(QStringLiteral("hacksfixes")).size(), 3);
}

// The bundle's snippets are listed beside the user's, each name once; a
// snippet the user saved under a shipped name is the one that opens, and the
// shipped file is never written.
TEST_F(Snippets, TheUsersSnippetWinsOverAShippedOneOfTheSameName)
{
    bundle.write(QStringLiteral("Customcode/Lid.dsl"), "// shipped");
    bundle.write(QStringLiteral("Customcode/Fan.DSL"), "// shipped fan");
    SnippetTools::rebuildList(popup);
    // Fan.DSL is listed too, so the extension is matched without regard to case.
    EXPECT_EQ(rows(), (QStringList {"Select...", "Fan.DSL", "Lid.dsl"}));

    add("// mine", "lid");
    add("// battery", "Battery");
    // "lid" was saved as lid.dsl and hides the shipped Lid.dsl: names that differ in case alone
    // count as the same, and the user's spelling is shown.
    EXPECT_EQ(rows(), (QStringList {"Select...", "Battery.dsl", "Fan.DSL", "lid.dsl"}));
    EXPECT_EQ(orvane::test::readFile(bundle.path(QStringLiteral("Customcode/Lid.dsl"))), QByteArray("// shipped"));
    // Asks for the shipped spelling on purpose; the user's lid.dsl must still be found, while
    // Fan.DSL has no user copy and comes from the bundle.
    for (const char *file : {"Lid.dsl", "Fan.DSL"})
        SnippetTools::OpenNewDoc(QLatin1String(file));
    const QList<QWidget *> viewers = WindowRegistry::openWindows(QStringLiteral("hacksfixes"));
    ASSERT_EQ(viewers.size(), 2);
    EXPECT_EQ(viewers[0]->findChild<QPlainTextEdit *>(QStringLiteral("hackfix"))->toPlainText(), "// mine");
    EXPECT_EQ(viewers[1]->findChild<QPlainTextEdit *>(QStringLiteral("hackfix"))->toPlainText(), "// shipped fan");
}
