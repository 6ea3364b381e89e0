#include "CompareFixture.h"

#include "app/Orvane.h"
#include "editor/control/CodeEditField.h"
#include "platform/WorkingFolder.h"
#include "support/Fifo.h"
#include "support/OutsideFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRandomGenerator>

namespace {

QStringList everyPathBelow(const QString &root)
{
    QStringList paths;
    QDirIterator it(
        root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
    return paths;
}

} // namespace

// A compiled table goes through iasl in editor 1's scratch folder, which is
// left without the table and its disassembly; editor 2 and DSDT2 stay as they were.
TEST_F(CompareTest, LoadsACompiledTableIntoOneEditorOnly)
{
    writeFile(scratch(2) + QStringLiteral("/keep.txt"), "kept");
    window->code1->setText(QStringLiteral("editor 2"));
    writeFile(scratch(1) + QStringLiteral("/old.txt"), "stale");

    // A table is known by ".aml" in its name or by its header, as dsdt.dat.
    for (const QString &name : {QStringLiteral("table.aml"), QStringLiteral("DSDT.AML"), QStringLiteral("dsdt.dat")}) {
        SCOPED_TRACE(name.toStdString());
        dialogs.files = {compiledTable(name, kSataAsl)};
        window->BevelButton14->click();
        EXPECT_TRUE(window->code->Text().contains(QStringLiteral("Device (SATA)")));
        EXPECT_EQ(window->code->SelStart(), 0);
        EXPECT_EQ(entries(scratch(1)), QStringList());
        EXPECT_TRUE(dialogs.texts().isEmpty());
    }
    EXPECT_EQ(window->code1->Text(), QStringLiteral("editor 2"));
    EXPECT_EQ(entries(scratch(2)), QStringList {QStringLiteral("keep.txt")});
}

// Bytes that are no table: the compile error with iasl's status, its output in
// the window titled "Error", and an empty editor.
TEST_F(CompareTest, AFailedDisassemblyLeavesTheEditorEmptyAndShowsTheOutput)
{
    QByteArray junk(64, '\0');
    for (char &c : junk)
        c = char(QRandomGenerator::global()->bounded(256));
    const QString path = QDir(documents.path()).filePath(QStringLiteral("junk.AML"));
    writeFile(path, junk);
    window->code1->setText(QStringLiteral("previous"));
    dialogs.files = {path};
    window->BevelButton15->click();

    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].startsWith(QStringLiteral("Compile error, check output window for details.  ")));
    EXPECT_NE(dialogs.texts()[0], Orvane::compileErrorMessage(0));
    EXPECT_EQ(outputTitle(), QStringLiteral("Error"));
    EXPECT_FALSE(outputText().isEmpty());
    EXPECT_EQ(window->code1->Text(), QString());
    EXPECT_EQ(readFile(scratch(2) + QStringLiteral("/dsdt.aml")), junk);
}

// Source loads exactly as its bytes decode, line ends and all: UTF-8, or Mac
// Roman when the bytes are no UTF-8 (a byte above 0x7F alone, a character cut
// short), also past the first stretch of a long file. The scratch folder keeps
// the byte copy as dsdt.aml and no dsdt.dsl. A name without ".aml" is source
// whatever it ends in.
TEST_F(CompareTest, LoadsSourceExactlyAndKeepsItsByteCopy)
{
    const QByteArray utf8 = "DefinitionBlock (\"\", \"DSDT\", 2, \"A\", \"B\", 1)\r\n{\r\n  // \xc2\xb4\xc3\xa9\r\n}";
    const QByteArray padding((1 << 16) - 1, ' ');
    const struct {
        QString name;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {QStringLiteral("mine.dsl"), utf8, QString::fromUtf8(utf8)},
        {QStringLiteral("mine.txt"), utf8, QString::fromUtf8(utf8)},
        {QStringLiteral("roman.dsl"), "// Can\xABt \x8E\rScope (_SB) {}\r",
            QStringLiteral("// Can\u00B4t \u00E9\rScope (_SB) {}\r")},
        {QStringLiteral("cut.dsl"), "// \xC3(\n", QStringLiteral("// \u221A(\n")},
        {QStringLiteral("long.dsl"), padding + "\xE2\x82\xAC\n",
            QString::fromLatin1(padding) + QStringLiteral("\u20AC\n")},
        {QStringLiteral("long-roman.dsl"), padding + "\xE2\x82\n",
            QString::fromLatin1(padding) + QStringLiteral("\u201A\u00C7\n")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString path = QDir(documents.path()).filePath(c.name);
        writeFile(path, c.bytes);
        dialogs.files = {path};
        window->FileOpenamldsl();
        EXPECT_EQ(window->code->Text(), c.text);
        EXPECT_EQ(entries(scratch(1)), QStringList {QStringLiteral("dsdt.aml")});
        EXPECT_EQ(readFile(scratch(1) + QStringLiteral("/dsdt.aml")), c.bytes);
    }
}

// Cancel keeps the editor's text and touches no file; a file chosen inside the
// scratch folder is read before the folder is emptied.
TEST_F(CompareTest, CancelKeepsTheTextAndAFileInTheScratchFolderStillLoads)
{
    window->code->setText(QStringLiteral("my edits"));
    writeFile(scratch(1) + QStringLiteral("/other.dsl"), "Scope (_SB) {}");
    window->FileOpenamldsl();
    EXPECT_EQ(window->code->Text(), QStringLiteral("my edits"));
    EXPECT_EQ(entries(scratch(1)), QStringList {QStringLiteral("other.dsl")});

    dialogs.files = {scratch(1) + QStringLiteral("/other.dsl")};
    window->FileOpenamldsl();
    EXPECT_EQ(window->code->Text(), QStringLiteral("Scope (_SB) {}"));
    EXPECT_EQ(entries(scratch(1)), QStringList {QStringLiteral("dsdt.aml")});
}

// A file that cannot be read is named with the reason, the editor left empty.
TEST_F(CompareTest, AnUnreadableFileIsNamed)
{
    const QString missing = QDir(documents.path()).filePath(QStringLiteral("gone.dsl"));
    const struct {
        QString path;
        QString why;
    } cases[] = {
        {missing, QStringLiteral("No such file or directory")},
        {documents.path(), QStringLiteral("Is a directory")},
    };
    for (const auto &c : cases) {
        window->code->setText(QStringLiteral("before"));
        dialogs.shown.clear();
        dialogs.files = {c.path};
        window->FileOpenamldsl();
        EXPECT_EQ(dialogs.texts(),
            QStringList {QStringLiteral("Can´t read the file ") + c.path + QStringLiteral(": ") + c.why});
        EXPECT_EQ(window->code->Text(), QString());
    }
}

// Names are paths, never shell words: a name with a blank and a semicolon
// loads like any other table and runs nothing.
TEST_F(CompareTest, ANameThatLooksLikeACommandOnlyLoads)
{
    dialogs.files = {compiledTable(QStringLiteral("a b;touch PWNED.aml"), kSataAsl)};
    window->FileOpenamldsl1();
    EXPECT_TRUE(window->code1->Text().contains(QStringLiteral("Device (SATA)")));
    for (const QString &root : {home.path(), documents.path(), QDir::currentPath()})
        for (const QString &path : everyPathBelow(root))
            EXPECT_FALSE(path.contains(QStringLiteral("PWNED")) && !path.contains(QStringLiteral("a b;touch")))
                << path.toStdString();
}

// A link in place of the editor's scratch folder is replaced by a real folder;
// one in place of Importedforcompare is refused by name. The folder either
// pointed at keeps what it held. A FIFO or a folder chosen is refused at once.
TEST_F(CompareTest, LoadingNeverFollowsALinkNorWaitsOnAFifo)
{
    const QString source = QDir(documents.path()).filePath(QStringLiteral("mine.dsl"));
    writeFile(source, "Scope (_SB) {}");
    const QString imported = QFileInfo(scratch(1)).path();
    for (const QString &place : {scratch(1), imported}) {
        SCOPED_TRACE(place.toStdString());
        orvane::test::OutsideFolder outside;
        const auto before = outside.content();
        ASSERT_TRUE(QDir(place).removeRecursively());
        ASSERT_TRUE(QFile::link(outside.file(QStringLiteral("sub")), place));
        dialogs.shown.clear();
        dialogs.files = {source};
        window->FileOpenamldsl();
        EXPECT_EQ(outside.content(), before);
        if (place == imported) {
            EXPECT_EQ(
                dialogs.texts(), QStringList {QStringLiteral("Can´t write into ") + imported + QStringLiteral(": ")
                                              + imported + QStringLiteral(" is a link, not a folder")});
            EXPECT_EQ(window->code->Text(), QString());
        } else {
            EXPECT_TRUE(dialogs.texts().isEmpty());
            EXPECT_FALSE(QFileInfo(place).isSymLink());
            EXPECT_EQ(window->code->Text(), QStringLiteral("Scope (_SB) {}"));
        }
        QFile::remove(place);
    }

    dialogs.shown.clear();
    orvane::test::Fifo fifo(QDir(documents.path()).filePath(QStringLiteral("fifo.aml")));
    const QString folder = QDir(documents.path()).filePath(QStringLiteral("folder.dsl"));
    QDir().mkpath(folder);
    for (const QString &chosen : {fifo.path(), folder}) {
        dialogs.files = {chosen};
        window->FileOpenamldsl1();
    }
    EXPECT_EQ(dialogs.texts(),
        (QStringList {QStringLiteral("Can´t read the file ") + fifo.path() + QStringLiteral(": Not a regular file"),
            QStringLiteral("Can´t read the file ") + folder + QStringLiteral(": Is a directory")}));
    EXPECT_FALSE(fifo.wasStuck());
}
