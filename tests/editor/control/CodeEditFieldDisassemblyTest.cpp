/*
 * Compiles a small ASL source with iasl, disassembles the result and loads that text into the
 * editor field to see which symbols highlighting collects. The test turns the event loop until the
 * field reports completion, because the symbols are gathered as lines are coloured, and queries
 * them only then. Names and offsets are checked against the loaded text, and line numbers are
 * looked up in it, since the disassembler decides the layout.
 */
#include "ServicesProbe.h"
#include "support/Iasl.h"

#include "editor/syntax/DocumentSymbol.h"
#include "editor/syntax/HighlightDefinition.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The If puts Return (0x0F) one block deeper than the method's own body, so the search from that
// line must pass an unnamed block before it reaches _STA.
const QByteArray kAsl = R"(DefinitionBlock ("", "DSDT", 2, "ORVANE", "TEST", 0x00000001)
{
    Scope (\_SB)
    {
        Device (PCI0)
        {
            Name (_HID, EisaId ("PNP0A08"))
            Method (_STA, 0, NotSerialized)
            {
                If (One)
                {
                    Return (0x0F)
                }
                Return (Zero)
            }
        }
    }
}
)";

// The fixture disassembled by the real iasl, as the editor receives it.
QString disassembly(const QString &dir)
{
    // Each failure on the way gives an empty string, which the test asserts on before it loads
    // anything.
    const QString aml = orvane::test::compileAsl(dir, "fixture", kAsl);
    if (aml.isEmpty())
        return {};
    // With any earlier listing removed, the file read below can only come from the iasl run that
    // follows.
    QFile::remove(dir + "/fixture.dsl");
    if (orvane::test::runIasl({"-d", "fixture.aml"}, dir).exitCode != 0)
        return {};
    QFile dsl(dir + "/fixture.dsl");
    return dsl.open(QIODevice::ReadOnly) ? QString::fromUtf8(dsl.readAll()) : QString();
}

// Gives the first line containing the text, or -1; callers assert on the result before using it as
// a line number.
int lineOf(CodeEditField &f, const QString &needle)
{
    for (int i = 0; i < f.LineCount(); ++i)
        if (f.GetLine(i).contains(needle))
            return i;
    return -1;
}

} // namespace

// A real disassembly loaded with the shipped definition: once highlighting has
// completed, the symbols are listed and the caret's enclosing symbol is found.
TEST(CodeEditFieldDisassembly, SymbolsOfALoadedDisassembly)
{
    QTemporaryDir dir;
    const QString text = disassembly(dir.path());
    ASSERT_FALSE(text.isEmpty());
    auto def = std::make_shared<HighlightDefinition>();
    ASSERT_TRUE(def->loadFromXml(QFileInfo(QStringLiteral(ORVANE_RESOURCES_DIR "/Definitions/Bracketdef.xml"))));

    ServicesProbe f;
    int completed = 0;
    f.onHighlightingComplete = [&] { ++completed; };
    f.setSyntaxDefinition(def);
    f.setText(text);
    EXPECT_EQ(f.Text(), text);
    // Both conditions are needed: a symbol count above zero can be reached while later lines are
    // still uncoloured.
    QTRY_VERIFY_WITH_TIMEOUT(completed >= 1 && f.SymbolCount() > 0, 10000);

    auto all = f.DocumentSymbols();
    ASSERT_TRUE(all.has_value());
    QStringList names;
    for (const DocumentSymbol &s : *all) {
        names << s.Name;
        // Offsets are document offsets: the name stands there in the text.
        EXPECT_EQ(text.mid(s.Offset, s.Name.size()), s.Name) << s.Name.toStdString();
    }
    EXPECT_TRUE(names.contains("PCI0"));
    EXPECT_TRUE(names.contains("_STA"));

    const int inner = lineOf(f, "Return (0x0F)");
    ASSERT_GE(inner, 0);
    f.setCaretPos(f.CharPosAtLineNum(inner));
    ASSERT_TRUE(f.CaretSymbol().has_value());
    EXPECT_EQ(f.CaretSymbol()->Name, "_STA");
    const int device = lineOf(f, "Device (PCI0)");
    ASSERT_GE(device, 0);
    ASSERT_TRUE(f.SymbolAtLine(device + 1).has_value()); // the device's opening brace
    EXPECT_EQ(f.SymbolAtLine(device + 1)->Name, "PCI0");
}
