/*
 * Takes a small ASL table through a round trip: iasl compiles and disassembles it, simulated keys
 * edit the text in the editor, and iasl compiles and disassembles the result. The steps hand files
 * to each other by name in one temporary directory, so their order matters.
 */
#include "EditorProbe.h"

#include "support/Iasl.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QByteArray kTable = R"(DefinitionBlock ("", "DSDT", 2, "ORVANE", "TEST", 0x00000001)
{
    Scope (\_SB)
    {
        Device (PCI0)
        {
            Name (_HID, EisaId ("PNP0A03"))
            Name (_UID, Zero)
            Method (_STA, 0, NotSerialized)
            {
                Return (0x0F)
            }
        }
    }
}
)";

// A file that cannot be opened reads as an empty string, so the caller's contains() check fails.
QString readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

// A user's session on a real disassembly: a new Name typed after a line that
// ends in a // comment, undo and redo, then the text compiles again.
TEST_F(EditorFixture, EditedDisassemblyCompiles)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_FALSE(orvane::test::compileAsl(dir.path(), "orig", kTable).isEmpty());
    const auto dis = orvane::test::runIasl({"-d", "orig.aml"}, dir.path());
    ASSERT_EQ(dis.exitCode, 0) << dis.output.constData();
    const QString disassembly = readFile(dir.filePath("orig.dsl"));
    ASSERT_TRUE(disassembly.contains("Device (PCI0)"));
    load(disassembly);

    // The _HID line carries a trailing "// PCI Bus" comment in a disassembly.
    const int hid = editor.Find("Name (_HID", false, false, false, 0);
    ASSERT_GE(hid, 0);
    const int line = editor.LineNumAtCharPos(hid);
    const QString hidLine = editor.GetLine(line);
    ASSERT_TRUE(hidLine.contains("//")) << hidLine.toStdString();
    editor.setSelStart(hid);
    QTest::keyClick(&editor, Qt::Key_End); // to the end of the line's text
    QTest::keyClick(&editor, Qt::Key_Return);
    QTest::keyClicks(&editor, "Name (BBBB, 0x02)");
    const QString edited = editor.Text();
    ASSERT_TRUE(edited.contains("Name (BBBB, 0x02)"));
    // The keys typed no leading spaces, so these twelve must come from the editor's own
    // indentation after Return.
    EXPECT_TRUE(edited.contains("\n            Name (BBBB, 0x02)")) << "the new line takes the indentation";

    // Two undos must take back the Return and all 17 typed characters, so typing cannot cost one
    // step per character.
    editor.Undo();
    editor.Undo();
    EXPECT_EQ(editor.Text(), disassembly);
    editor.Redo();
    editor.Redo();
    EXPECT_EQ(editor.Text(), edited);
    editor.FoldAllLines();
    editor.UnfoldAllLines();
    EXPECT_EQ(editor.Text(), edited);

    QFile out(dir.filePath("edited.dsl"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(editor.Text().toUtf8());
    // Closing flushes the text to disk before iasl opens it.
    out.close();
    const auto compiled = orvane::test::runIasl({"-p", "edited", "edited.dsl"}, dir.path());
    EXPECT_EQ(compiled.exitCode, 0) << compiled.output.constData();
    // A Name swallowed by the comment would still compile. This disassembly overwrites edited.dsl,
    // so BBBB found there comes from the AML, not from the saved text.
    const auto back = orvane::test::runIasl({"-d", "edited.aml"}, dir.path());
    ASSERT_EQ(back.exitCode, 0);
    EXPECT_TRUE(readFile(dir.filePath("edited.dsl")).contains("BBBB")) << "the Name after the comment line survives";
}
