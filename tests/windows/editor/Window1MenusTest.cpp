#include "app/FileTypes1.h"
#include "app/Menubar1.h"
#include "app/Orvane.h"
#include "editor/control/CodeEditField.h"
#include "platform/DocumentText.h"
#include "platform/WorkingFolder.h"
#include "support/FeedServer.h"
#include "support/IsolatedHome.h"
#include "support/ScriptedDialogs.h"
#include "windows/editor/Window1.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

using Button = DialogService::Button;

namespace {

// The application's handlers and one editor window in front.
class Window1Menus : public ::testing::Test
{
protected:
    Window1Menus()
    {
        FileTypes1::_Initialize();
        app.BindMenuHandlers();
        front.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&front));
    }
    ~Window1Menus() override { FileTypes1::release(); }

    bool dispatch(const char *item) { return Menubar1::instance()->dispatch(QLatin1String(item)); }

    orvane::test::IsolatedHome home;
    orvane::test::ScriptedDialogs dialogs;
    Orvane app;
    Window1 behind;
    Window1 front;
};

} // namespace

// Save .dsl: nothing for an empty editor; otherwise "dsdt.dsl" in the home
// folder, in the document's encoding, and the modified mark goes.
TEST_F(Window1Menus, SaveDslAsksWhereAndClearsTheMark)
{
    dispatch("FileSavedsl");
    EXPECT_EQ(dialogs.texts(), QStringList {"Nothing to save / Nada que salvar!"});

    front.code->setText(QString::fromUtf8("\xc3\xa9"));
    front.code->setFocus();
    QTest::keyClick(front.code, Qt::Key_X);
    ASSERT_TRUE(front.isWindowModified());
    const QString target = QDir(home.path()).filePath(QStringLiteral("dsdt.dsl"));
    dialogs.shown.clear();
    dialogs.files = {target};
    dispatch("FileSavedsl");
    ASSERT_EQ(dialogs.shown.size(), 1);
    const FileDialogSpec &spec = dialogs.shown[0].file;
    EXPECT_EQ(spec.title, QStringLiteral("Save"));
    EXPECT_EQ(spec.folder, QDir::homePath());
    EXPECT_EQ(spec.suggestedName, QStringLiteral("dsdt.dsl"));
    EXPECT_EQ(spec.nameFilters.size(), 1);
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("x\xc3\xa9")); // new text goes out as UTF-8
    EXPECT_FALSE(front.isWindowModified());
}

// A pasted half of a character does not stop Save .dsl: a Mac Roman document
// stays Mac Roman with "?" in its place, the user is told once, and the
// modified mark goes.
TEST_F(Window1Menus, SaveDslWritesAPastedHalfCharacterAsTheReplacement)
{
    front.code->setText(QString::fromUtf8("caf\xC3\xA9\r"));
    front.setDocumentEncoding(DocumentText::Encoding::MacRoman);
    front.code->setFocus();
    front.code->setSelStart(4);
    QApplication::clipboard()->setText(QString("(") + QChar(0xD83D) + ")");
    dispatch("EditPaste");
    ASSERT_EQ(front.code->TextLength(), 8);
    ASSERT_TRUE(front.isWindowModified());

    const QString target = QDir(home.path()).filePath(QStringLiteral("dsdt.dsl"));
    dialogs.files = {target};
    dispatch("FileSavedsl");
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("caf\x8E(?)\r"));
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts()[0].startsWith("Saved " + target + ", but the text held half of a character"));
    EXPECT_FALSE(front.isWindowModified());
}

// Undo and Redo act on the front window's editor only.
TEST_F(Window1Menus, UndoAndRedoActOnTheFrontEditor)
{
    behind.code->setText(QStringLiteral("behind"));
    behind.code->setSelStart(6);
    behind.code->Insert(6, QStringLiteral("!"));
    front.code->setFocus();
    QTest::keyClicks(front.code, QStringLiteral("ab"));
    ASSERT_EQ(front.code->Text(), QStringLiteral("ab"));
    EXPECT_TRUE(dispatch("EditUndo"));
    EXPECT_EQ(front.code->Text(), QString());
    EXPECT_FALSE(front.isWindowModified());
    EXPECT_TRUE(dispatch("EditReDo"));
    EXPECT_EQ(front.code->Text(), QStringLiteral("ab"));
    EXPECT_EQ(behind.code->Text(), QStringLiteral("behind!"));
}

// Compile DSDT is the window's own: it writes Mac Roman (the application's
// own handler does not run).
TEST_F(Window1Menus, CompileIsTheWindowsOwn)
{
    QDir().mkpath(WorkingFolder::file(QStringLiteral("DSDTFiles")));
    QFile::copy(WorkingFolder::resource(QStringLiteral("iasl")), WorkingFolder::file(QStringLiteral("iasl")));
    QFile dsl(WorkingFolder::file(QStringLiteral("DSDTFiles/dsdt.dsl")));
    ASSERT_TRUE(dsl.open(QIODevice::WriteOnly));
    dsl.close();
    front.code->setText(QString::fromUtf8("// \xc3\xa9"));
    dialogs.buttons = {Button::Action};
    EXPECT_TRUE(dispatch("ToolsDSDTCompile"));
    ASSERT_TRUE(dsl.open(QIODevice::ReadOnly));
    EXPECT_EQ(dsl.readAll(), QByteArray("// \x8e"));
}

// The update check asks the configured feed and offers "Download".
TEST_F(Window1Menus, UpdateCheckOffersDownload)
{
    orvane::test::FeedServer feed("1.4.4\thttp://downloads.example/Orvane.zip\n");
    QCoreApplication::setApplicationVersion(QStringLiteral("1.4.3"));
    QSettings settings(QStringLiteral("Lumerant"), QStringLiteral("Orvane"));
    const QUrl url(feed.url());
    settings.setValue(QStringLiteral("updateHost"), url.host() + QLatin1Char(':') + QString::number(url.port()));
    settings.sync();
    ASSERT_EQ(QUrl(Orvane::updateFeedAddress()).port(), url.port());
    dialogs.buttons = {Button::Cancel};
    EXPECT_TRUE(dispatch("updateOrvane"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialogs.shown.isEmpty(); }, 10000));
    settings.remove(QStringLiteral("updateHost"));
    QCoreApplication::setApplicationVersion(QString());
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].message.actionCaption, QStringLiteral("Download"));
    EXPECT_EQ(feed.requests, 1);
}
