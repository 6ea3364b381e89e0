/*
 * Takes editor text through the compile command: saving it as DSDTFiles/dsdt.dsl, running iasl on
 * it, and showing the result in the output window. Queued answers in dialogs.files and
 * dialogs.buttons stand in for the user, and dialogs.shown records what was asked. The failure
 * tests plant an earlier dsdt.aml first, because a table that no longer matches the source must
 * not survive a failed compile.
 */
#include "PipelineFixture.h"

#include "support/Iasl.h"

#include <QDir>
#include <QFileInfo>

using Kind = orvane::test::ShownDialog::Kind;

namespace {

const QString kNothing = QStringLiteral("Nothing to compile!");

} // namespace

TEST_F(PipelineTest, WithNoEditorTextThereIsNothingToCompile)
{
    // A source from an earlier save must be neither compiled in place of the missing text nor
    // overwritten with an empty one.
    writeFile(w(QStringLiteral("DSDTFiles/dsdt.dsl")), "// saved earlier\n");
    app._ToolsDSDTCompile_Action(); // no editor window
    app.OpenNewDoc();
    app.compile(); // an empty one
    EXPECT_EQ(dialogs.texts(), (QStringList {kNothing, kNothing}));
    EXPECT_EQ(readFile(w(QStringLiteral("DSDTFiles/dsdt.dsl"))), QByteArray("// saved earlier\n"));
    EXPECT_EQ(outputWindow(), nullptr);
}

TEST_F(PipelineTest, AnUnsavedSourceIsSavedUnderDsdtFilesThenCompiled)
{
    app.openEditorWindow(QStringLiteral("Editor "), QString::fromLatin1(orvane::test::AcpiFixture::kAsl));
    const QString elsewhere = w(QStringLiteral("elsewhere.dsl"));
    const QString dsl = w(QStringLiteral("DSDTFiles/dsdt.dsl"));
    // The first answer lies outside DSDTFiles, the second is the required path. That makes four
    // dialogs: message, file dialog for elsewhere.dsl, message again, file dialog for dsdt.dsl.
    // Success adds no fifth, as the output window reports it.
    dialogs.files = {elsewhere, dsl};
    EXPECT_TRUE(app._ToolsDSDTCompile_Action());

    // Asked twice: saving elsewhere starts over with the short explanation.
    ASSERT_EQ(dialogs.shown.size(), 4);
    const MessageDialogSpec &first = dialogs.shown.at(0).message;
    EXPECT_EQ(first.message, QStringLiteral("You must save the file."));
    EXPECT_TRUE(first.explanation.endsWith(QStringLiteral("(~/.local/share/Lumerant/DSDT/DSDTFiles)")));
    EXPECT_EQ(first.actionCaption, QStringLiteral("Save"));
    EXPECT_EQ(first.cancelCaption, QStringLiteral("Cancel"));
    const FileDialogSpec &save = dialogs.shown.at(1).file;
    EXPECT_EQ(save.title, QStringLiteral("Save dsdt"));
    EXPECT_EQ(save.prompt, QStringLiteral("Save the dsdt file to be compiled"));
    EXPECT_EQ(save.folder, w(QStringLiteral("DSDTFiles")));
    EXPECT_EQ(save.suggestedName, QStringLiteral("dsdt.dsl"));
    EXPECT_EQ(save.nameFilters, QStringList {QStringLiteral("Acpicode/dsl (*.dsl)")});
    EXPECT_TRUE(
        dialogs.shown.at(2).message.explanation.endsWith(QStringLiteral("(~/.local/share/Lumerant/DSDT/DSDTFiles)")));

    // The copy saved elsewhere is kept; starting over does not undo it.
    EXPECT_EQ(readFile(elsewhere), orvane::test::AcpiFixture::kAsl);
    EXPECT_EQ(readFile(dsl), orvane::test::AcpiFixture::kAsl);
    EXPECT_TRUE(QFileInfo::exists(w(QStringLiteral("DSDTFiles/dsdt.aml"))));
    ASSERT_NE(outputWindow(), nullptr);
    EXPECT_EQ(outputWindow()->windowTitle(), QStringLiteral("Success!"));
    EXPECT_FALSE(outputText().isEmpty());
}

TEST_F(PipelineTest, CancellingTheSaveWritesNothing)
{
    app.openEditorWindow(QStringLiteral("Editor "), QStringLiteral("Scope (_SB) {}"));
    // Cancel ends the first run after one dialog. In the second, Action leads on to the file
    // dialog, which has no queued answer and counts as cancelled, so 1 + 2 gives the 3 dialogs
    // expected below.
    dialogs.buttons = {DialogService::Button::Cancel};
    app.compile();
    dialogs.buttons = {DialogService::Button::Action}; // Save, then cancel the file dialog
    app.compile();
    EXPECT_EQ(dialogs.shown.size(), 3);
    EXPECT_TRUE(entries(w(QStringLiteral("DSDTFiles"))).isEmpty());
}

TEST_F(PipelineTest, ABrokenSourceGivesIaslsStatusAndReport)
{
    const QByteArray broken = "DefinitionBlock (\"\", \"DSDT\", 2, \"LUMRNT\", \"BROKEN\", 1)\n{\n    Name (AAAA\n}\n";
    const QString reference = home.path() + QStringLiteral("/reference.dsl");
    writeFile(reference, broken);
    // iasl is run directly on the same text to learn its exit status, so the expected message does
    // not depend on a fixed number. A status of 0 would mean the text is not broken and the test
    // proves nothing.
    const int status = orvane::test::runIasl({reference}, home.path()).exitCode;
    ASSERT_NE(status, 0);

    // An editor window in front holds the source; the table of an earlier text goes.
    writeFile(w(QStringLiteral("DSDTFiles/dsdt.dsl")), "");
    writeFile(w(QStringLiteral("DSDTFiles/dsdt.aml")), "earlier");
    // An output window already titled Success! must end up showing the error.
    Orvane::showOutputWindow(QStringLiteral("Success!"), QStringLiteral("earlier"));
    app.openEditorWindow(QStringLiteral("Editor "), QString::fromLatin1(broken));
    app._ToolsDSDTCompile_Action();

    EXPECT_EQ(dialogs.texts(),
        QStringList {QStringLiteral("Compile error, check output window for details.  ") + QString::number(status)});
    EXPECT_EQ(outputWindow()->windowTitle(), QStringLiteral("Error"));
    EXPECT_TRUE(outputText().contains(QStringLiteral("Error"))) << outputText().toStdString();
    // dsdt.dsl existed beforehand, so no save question came up and the editor's text replaced the
    // empty file even though it does not compile.
    EXPECT_EQ(readFile(w(QStringLiteral("DSDTFiles/dsdt.dsl"))), broken);
    EXPECT_FALSE(QFileInfo::exists(w(QStringLiteral("DSDTFiles/dsdt.aml"))));
}

TEST_F(PipelineTest, ACompileThatProducesNoTableIsAnError)
{
    // Text that iasl takes for a binary file: it says it compiled and writes nothing.
    QString junk;
    // Steps of 37 modulo 95 give 0xa0, 0xc5, 0xea, 0xb0 and so on. As 37 and 95 share no factor,
    // all values from 0xa0 to 0xfe occur before the first repeats, and none of them is ASCII.
    for (int i = 0; i < 4096; ++i)
        junk.append(QChar(0xa0 + (i * 37) % 0x5f));
    writeFile(w(QStringLiteral("DSDTFiles/dsdt.dsl")), "");
    // If this table stayed, its mere presence could pass for the result of the new compile.
    writeFile(w(QStringLiteral("DSDTFiles/dsdt.aml")), "earlier");
    app.openEditorWindow(QStringLiteral("Editor "), junk);
    app._ToolsDSDTCompile_Action();

    EXPECT_EQ(dialogs.texts(), QStringList {QStringLiteral("Compile error, check output window for details.  1")});
    ASSERT_NE(outputWindow(), nullptr);
    EXPECT_EQ(outputWindow()->windowTitle(), QStringLiteral("Error"));
    // The output window has to name the missing table, since iasl's own report speaks of success.
    EXPECT_TRUE(outputText().contains(QStringLiteral("iasl produced no dsdt.aml"))) << outputText().toStdString();
    EXPECT_FALSE(QFileInfo::exists(w(QStringLiteral("DSDTFiles/dsdt.aml"))));
}

// dsdt.dsl that cannot be written (a folder stands in its place): said, also in
// the output window, nothing compiled, and the table of an earlier text goes as
// after a failed compile.
TEST_F(PipelineTest, ASourceThatCannotBeWrittenLeavesNoTable)
{
    QDir().mkpath(w(QStringLiteral("DSDTFiles/dsdt.dsl")));
    writeFile(w(QStringLiteral("DSDTFiles/dsdt.aml")), "earlier");
    app.openEditorWindow(QStringLiteral("Editor "), QString::fromLatin1(orvane::test::AcpiFixture::kAsl));
    app._ToolsDSDTCompile_Action();

    ASSERT_EQ(dialogs.texts().size(), 1);
    // Only the start and the path are fixed; whatever follows must still match the output window,
    // which is compared with the whole message below.
    EXPECT_TRUE(dialogs.texts()[0].startsWith(QStringLiteral("Can´t write ") + w(QStringLiteral("DSDTFiles/dsdt.dsl"))))
        << dialogs.texts()[0].toStdString();
    ASSERT_NE(outputWindow(), nullptr);
    EXPECT_EQ(outputWindow()->windowTitle(), QStringLiteral("Error"));
    EXPECT_EQ(outputText(), dialogs.texts()[0]);
    EXPECT_FALSE(QFileInfo::exists(w(QStringLiteral("DSDTFiles/dsdt.aml"))));
}
