// The text model on real disassembler output: a small table compiled and
// disassembled with iasl, loaded, edited and folded like the editor does.
#include "editor/text/GapBuffer.h"
#include "editor/text/LineManager.h"

#include "LineReference.h"
#include "support/Iasl.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Braces nest five deep, from the definition block down to the If, so the device that gets folded
// holds further blocks.
const QByteArray kAsl = R"(DefinitionBlock ("", "DSDT", 2, "ORVANE", "TEST", 0x00000001)
{
    Scope (\_SB)
    {
        Device (PCI0)
        {
            Name (_HID, EisaId ("PNP0A08"))
            Method (_STA, 0, NotSerialized)
            {
                If (LEqual (\_SB.PCI0._ADR, Zero))
                {
                    Return (0x0F)
                }
                Return (Zero)
            }
            Name (_ADR, Zero)
        }
    }
}
)";

// Compiles the fixture and disassembles the result inside dir. Returns an empty string if
// compiling, disassembling or opening the output fails, so callers must check for that first.
QString disassembled(QTemporaryDir &dir)
{
    const QString aml = orvane::test::compileAsl(dir.path(), QStringLiteral("t"), kAsl);
    if (aml.isEmpty())
        return {};
    // The -p option sets the output name, which is why the text is then read from d.dsl.
    const auto r
        = orvane::test::runIasl({QStringLiteral("-p"), QStringLiteral("d"), QStringLiteral("-d"), aml}, dir.path());
    QFile dsl(dir.filePath(QStringLiteral("d.dsl")));
    if (r.exitCode != 0 || !dsl.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(dsl.readAll());
}

TEST(DisassembledTable, LoadsEditsAndFoldsRealIaslOutput)
{
    QTemporaryDir dir;
    const QString text = disassembled(dir);
    ASSERT_FALSE(text.isEmpty()) << "iasl could not compile and disassemble the fixture";

    GapBuffer buffer;
    LineManager lines(&buffer, 4);
    buffer.setText(text);
    // The buffer is filled first: the line manager gets only a length here and takes the
    // characters from the buffer.
    lines.setText(buffer.Length());
    EXPECT_EQ(tableOf(lines), referenceLines(text.toStdU32String()));
    // Text after the last newline counts as a line even when empty, hence one more than the
    // newlines.
    EXPECT_EQ(lines.Count(), text.count(QLatin1Char('\n')) + 1);

    // Mark blocks by their braces, as a syntax definition's block tests would.
    for (int32_t i = 0; i < lines.Count(); ++i) {
        const auto l = lines.getLine(i);
        const QString t = buffer.getText(l->offset(), l->length()).trimmed();
        // Trimming removes indentation and line ending, so only a brace alone on its line marks a
        // block.
        l->isBlockStart = t == QLatin1String("{");
        l->isBlockEnd = t == QLatin1String("}");
    }
    int32_t device = -1;
    for (int32_t i = 0; i < lines.Count() && device < 0; ++i) {
        const auto l = lines.getLine(i);
        if (buffer.getText(l->offset(), l->length()).contains(QLatin1String("Device (PCI0)")))
            device = i;
    }
    ASSERT_GE(device, 0);
    // The opening brace stands on the line below the device's name.
    const int32_t open = device + 1;
    const int32_t close = lines.nextBlockEndLine(open, false);
    ASSERT_GT(close, open);
    EXPECT_EQ(lines.toggleLineFolding(open), open);
    EXPECT_EQ(lines.invisibleLines(), close - open);
    // Viewing a hidden line takes all lines through the end of its fold, 0 to close, so close + 1.
    EXPECT_EQ(lines.getNumberOfLinesNeededToView(open + 1), close + 1);

    // Typing a new line into the device body keeps the table equal to the text.
    const auto body = lines.getLine(open + 1);
    const QString typed = QStringLiteral("            Name (_UID, One)\n");
    // Text and line table are edited separately, so both need the same insertion at the same
    // offset.
    buffer.insert(body->offset(), typed);
    lines.insert(body->offset(), typed);
    EXPECT_EQ(tableOf(lines), referenceLines(buffer.getText32(0, buffer.Length())));
}

} // namespace
