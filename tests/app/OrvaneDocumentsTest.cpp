#include "PipelineFixture.h"

#include "app/DocumentDropFilter.h"
#include "app/WindowRegistry.h"
#include "editor/control/CodeEditField.h"
#include "support/Fifo.h"
#include "windows/editor/Window1.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QSet>
#include <QTest>
#include <QUrl>

#include <functional>

namespace {

const QString kOpened = QStringLiteral("Editor ");
const QString kBrokenStatus = QStringLiteral("Compile error, check output window for details.  ");

} // namespace

TEST_F(PipelineTest, DocumentsHandedToTheApplicationOpenByTheirKind)
{
    // ".aml" anywhere in the name, in any case, is a compiled table; so is a
    // file whose contents start with a table's header, whatever its name.
    const QString table = home.path() + QStringLiteral("/docs/TABLE.AML");
    const QString hostile = home.path() + QStringLiteral("/docs/a b;touch PWNED.aml");
    const QString dat = home.path() + QStringLiteral("/docs/dsdt.dat");
    const QString notes = home.path() + QStringLiteral("/docs/notes.txt");
    // Starts like a header, but its length is not the file's: text.
    const QString lookalike = home.path() + QStringLiteral("/docs/DSDT notes");
    writeFile(table, fixture.aml);
    writeFile(hostile, fixture.aml);
    writeFile(dat, fixture.aml);
    writeFile(notes, "// caf\x8E\r\nScope (_SB) {}\r"); // Mac Roman, CR line ends
    writeFile(lookalike, "DSDTabcd is text\n");

    for (const QString &document : {table, hostile, dat, notes, lookalike})
        app.Event_OpenDocument(document);

    ASSERT_EQ(editors().size(), 5);
    for (QWidget *editor : editors())
        EXPECT_EQ(editor->windowTitle(), kOpened);
    for (int tableEditor : {0, 1, 2})
        EXPECT_TRUE(textOf(editors().at(tableEditor)).contains(QStringLiteral("Name (AAAA, One)"))) << tableEditor;
    EXPECT_EQ(textOf(editors().at(3)), QStringLiteral("// caf\u00E9\r\nScope (_SB) {}\r"));
    EXPECT_EQ(textOf(editors().at(4)), QStringLiteral("DSDTabcd is text\n"));
    // Each new editor steps aside from those already open.
    QSet<QPoint> places;
    for (QWidget *editor : editors())
        places.insert(editor->pos());
    EXPECT_EQ(places.size(), 5);
    EXPECT_NE(WindowRegistry::findShared(QStringLiteral("Floatingleft")), nullptr);
    EXPECT_TRUE(entries(w(QStringLiteral("DraggedTEMP"))).isEmpty());
    EXPECT_EQ(app.Wnumber, 0);
    EXPECT_TRUE(dialogs.shown.isEmpty());
    for (const QString &name : {QStringLiteral("PWNED"), QStringLiteral("PWNED.aml")}) {
        EXPECT_FALSE(home.holdsFileNamed(name));
        EXPECT_FALSE(QFileInfo::exists(name));
    }
}

TEST_F(PipelineTest, ADocumentThatIaslCannotReadIsReported)
{
    const QString junk = home.path() + QStringLiteral("/junk.aml");
    writeFile(junk, "not a table at all");
    app.Event_OpenDocument(junk);
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts().at(0).startsWith(kBrokenStatus));
    EXPECT_EQ(outputWindow()->windowTitle(), QStringLiteral("Error"));
    EXPECT_TRUE(editors().isEmpty());

    // iasl takes the text for source and fails compiling it: what that run wrote
    // (its preprocessor's dsdt.pre, dsdt.src) goes; the copy of the document stays.
    EXPECT_EQ(entries(w(QStringLiteral("DraggedTEMP"))), QStringList {QStringLiteral("dsdt.aml")});
    dialogs.files = {junk};
    app._FileOpenaml_Action();
    EXPECT_EQ(dialogs.texts().size(), 2);
    EXPECT_EQ(entries(w(QStringLiteral("DSDTFiles/ImportedAML"))), QStringList {QStringLiteral("dsdt.aml")});
}

TEST_F(PipelineTest, FilesDroppedOnAWindowAreOpened)
{
    const QString dropped = home.path() + QStringLiteral("/dropped.dsl");
    writeFile(dropped, "Scope (_SB) {}\n");
    QWidget *panel = WindowRegistry::shared(QStringLiteral("Floatingleft"));
    ASSERT_TRUE(panel->acceptDrops());

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(dropped)});
    // Qt routes a drop only to the target of a platform drag, so the drop is handed
    // to the application's filter as Qt would hand it.
    auto *filter = app.findChild<DocumentDropFilter *>();
    ASSERT_NE(filter, nullptr);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    EXPECT_TRUE(filter->eventFilter(panel, &enter));
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    EXPECT_TRUE(filter->eventFilter(panel, &drop));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !editors().isEmpty(); }, 5000));
    EXPECT_EQ(textOf(editors().at(0)), QStringLiteral("Scope (_SB) {}\n"));
}

TEST_F(PipelineTest, OpenDslReadsTheChosenFileWhereItIs)
{
    const QString chosen = home.path() + QStringLiteral("/mine.dsl");
    writeFile(chosen, "Scope (_SB) {}\r\n");
    writeFile(w(QStringLiteral("DSDTFiles/dsdt.dsl")), "// working copy\n");

    EXPECT_FALSE(app._FileOpendsl_Action()); // cancelled: nothing
    EXPECT_TRUE(editors().isEmpty());
    dialogs.files = {chosen};
    EXPECT_FALSE(app._FileOpendsl_Action());

    const FileDialogSpec &spec = dialogs.shown.at(1).file;
    EXPECT_EQ(spec.title, QStringLiteral("Select a .dsl file"));
    EXPECT_EQ(spec.folder, w(QStringLiteral("DSDTFiles")));
    EXPECT_EQ(
        spec.nameFilters, (QStringList {QStringLiteral("Acpicode/dsl (*.dsl)"), QStringLiteral("All files (*)")}));
    ASSERT_EQ(editors().size(), 1);
    EXPECT_EQ(editors().at(0)->windowTitle(), kOpened);
    EXPECT_EQ(textOf(editors().at(0)), QStringLiteral("Scope (_SB) {}\r\n"));
    EXPECT_EQ(readFile(w(QStringLiteral("DSDTFiles/dsdt.dsl"))), QByteArray("// working copy\n"));
}

TEST_F(PipelineTest, OpenAmlDisassemblesACopyAndNeverAStaleOne)
{
    dialogs.files = {fixture.amlPath()};
    EXPECT_TRUE(app._FileOpenaml_Action());
    EXPECT_EQ(dialogs.shown.at(0).file.nameFilters,
        (QStringList {QStringLiteral("Acpicode/aml (*.aml)"), QStringLiteral("All files (*)")}));
    ASSERT_EQ(editors().size(), 1);
    EXPECT_EQ(editors().at(0)->windowTitle(), kOpened);
    EXPECT_TRUE(textOf(editors().at(0)).contains(QStringLiteral("Name (AAAA, One)")));
    EXPECT_EQ(entries(w(QStringLiteral("DSDTFiles/ImportedAML"))), (QStringList {"dsdt.aml", "dsdt.dsl"}));

    // Something that cannot be read is said so, with the system's reason; iasl
    // does not run on nothing, and the last import never comes back.
    const struct {
        QString path;
        QString why;
    } unreadable[] = {
        {home.path() + QStringLiteral("/vanished.aml"), QStringLiteral("No such file or directory")},
        {home.path(), QStringLiteral("Is a directory")},
    };
    for (const auto &c : unreadable) {
        dialogs.shown.clear();
        dialogs.files = {c.path};
        EXPECT_TRUE(app._FileOpenaml_Action());
        EXPECT_EQ(dialogs.texts(),
            QStringList {QStringLiteral("Can´t read the file ") + c.path + QStringLiteral(": ") + c.why});
        EXPECT_EQ(editors().size(), 1);
        EXPECT_EQ(entries(w(QStringLiteral("DSDTFiles/ImportedAML"))), QStringList());
        EXPECT_EQ(outputWindow(), nullptr);
    }
}

TEST_F(PipelineTest, FileNewOpensAnEmptyUnnumberedEditor)
{
    EXPECT_FALSE(app._FileNew_Action());
    ASSERT_EQ(editors().size(), 1);
    EXPECT_EQ(editors().at(0)->windowTitle(), QStringLiteral("Editor"));
    EXPECT_TRUE(textOf(editors().at(0)).isEmpty());
    EXPECT_EQ(app.Wnumber, 0);
}

// File > Save .dsl writes a document back in the encoding it was read in, so an
// unchanged document saves as the same bytes; a new document's text is UTF-8.
TEST_F(PipelineTest, SavingKeepsTheDocumentsEncoding)
{
    struct Case {
        const char *name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"utf8.dsl", QByteArray("// caf\xc3\xa9 \xe2\x82\xac\nScope (_SB) {}\n")},
        {"macroman.dsl", QByteArray("// caf\x8e \xdb\rScope (_SB) {}\r")},
        {"ascii.dsl", QByteArray("Scope (_SB) {}\r\n")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString document = home.path() + QStringLiteral("/docs/") + QString::fromLatin1(c.name);
        writeFile(document, c.bytes);
        app.Event_OpenDocument(document);
        auto *window = qobject_cast<Window1 *>(editors().constLast());
        ASSERT_NE(window, nullptr);
        const QString saved = document + QStringLiteral(".saved");
        dialogs.files = {saved};
        window->_FileSavedsl_Action();
        EXPECT_EQ(readFile(saved), c.bytes);
    }

    app._FileNew_Action();
    auto *fresh = qobject_cast<Window1 *>(editors().constLast());
    ASSERT_NE(fresh, nullptr);
    fresh->code->setText(QString::fromUtf8("caf\xc3\xa9"));
    const QString saved = home.path() + QStringLiteral("/new.dsl");
    dialogs.files = {saved};
    fresh->_FileSavedsl_Action();
    EXPECT_EQ(readFile(saved), QByteArray("caf\xc3\xa9"));
}

// A FIFO or a folder given as a document is refused at once, whichever way it
// comes: nothing waits for a writer, nothing opens.
TEST_F(PipelineTest, OnlyRegularFilesOpenAsDocuments)
{
    QDir(home.path()).mkpath(QStringLiteral("folder.aml"));
    QDir(home.path()).mkpath(QStringLiteral("folder.dsl"));
    orvane::test::Fifo amlFifo(home.path() + QStringLiteral("/fifo.aml"));
    orvane::test::Fifo dslFifo(home.path() + QStringLiteral("/fifo.dsl"));
    const QString documents[] = {amlFifo.path(), dslFifo.path(), home.path() + QStringLiteral("/folder.aml"),
        home.path() + QStringLiteral("/folder.dsl")};
    const std::function<void(const QString &)> ways[] = {
        [this](const QString &path) { app.Event_OpenDocument(path); },
        [this](const QString &path) {
            dialogs.files = {path};
            app._FileOpendsl_Action();
        },
        [this](const QString &path) {
            dialogs.files = {path};
            app._FileOpenaml_Action();
        },
    };
    QStringList expected;
    for (const auto &open : ways) {
        for (const QString &document : documents) {
            open(document);
            expected << QStringLiteral("Can´t read the file ") + document;
        }
    }
    // Each message names the document; a reason may follow.
    ASSERT_EQ(dialogs.texts().size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_TRUE(dialogs.texts().at(i).startsWith(expected.at(i))) << dialogs.texts().at(i).toStdString();
    EXPECT_TRUE(editors().isEmpty());
    EXPECT_FALSE(amlFifo.wasStuck());
    EXPECT_FALSE(dslFifo.wasStuck());
}
