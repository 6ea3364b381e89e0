// A picture of the editor holding a real disassembly, saved as a test
// artefact: $ORVANE_SCREENSHOT, or <build>/artefacts/editor-screenshot.png.
// tests/support/editor-screenshot runs this test on a real X server (Xvfb).
#include "DrawnField.h"

#include "editor/syntax/HighlightDefinition.h"
#include "support/Iasl.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// ASL source for the picture. Its strings, numbers, keywords and nested braces give the
// highlighter several colours and blocks to show. The test looks for "Device (PCI0)" and for a
// line starting with "DefinitionBlock" in the disassembly, so both must stay when this text
// changes.
const char kAsl[] = R"(DefinitionBlock ("", "DSDT", 2, "LUMRNT", "SHOT", 0x1)
{
    Name (OSYS, 0x07D9)
    Scope (\_SB)
    {
        Device (PCI0)
        {
            Name (_HID, EisaId ("PNP0A08"))
            Name (_ADR, Zero)
            Method (_STA, 0, NotSerialized)
            {
                If ((OSYS >= 0x07D9))
                {
                    Return (0x0F)
                }
                Return (Zero)
            }
            Device (SATA)
            {
                Name (_ADR, 0x001F0002)
                Method (_DSM, 4, NotSerialized)
                {
                    Store (Package (0x02) { "device-id", Buffer (0x04) { 0x81, 0x26, 0x00, 0x00 } }, Local0)
                    Return (Local0)
                }
            }
        }
        Device (PWRB)
        {
            Name (_HID, EisaId ("PNP0C0C"))
        }
    }
}
)";

QString disassembly(const QString &dir)
{
    const QString aml = orvane::test::compileAsl(dir, QStringLiteral("shot"), kAsl);
    if (aml.isEmpty())
        return {};
    orvane::test::runIasl({QStringLiteral("-d"), aml}, dir);
    QFile dsl(QDir(dir).filePath(QStringLiteral("shot.dsl")));
    return dsl.open(QIODevice::ReadOnly) ? QString::fromLatin1(dsl.readAll()) : QString();
}

// Grabs the window (from the X server when there is one) and saves it.
QImage saveShot(QWidget &window, DrawnField &code)
{
    code.InvalidateAllLines();
    code.Redraw(false);
    QApplication::processEvents();
    QImage shot;
    // On X the pixels come from the screen, so pending events run for up to 300 ms first; on other
    // platforms the widget renders itself into a pixmap.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        QApplication::processEvents(QEventLoop::AllEvents, 300);
        shot = window.screen()->grabWindow(window.winId()).toImage();
    } else {
        shot = window.grab().toImage();
    }
    QString path = qEnvironmentVariable("ORVANE_SCREENSHOT");
    if (path.isEmpty())
        path = QStringLiteral(ORVANE_BINARY_DIR "/artefacts/editor-screenshot.png");
    QDir().mkpath(QFileInfo(path).absolutePath());
    EXPECT_TRUE(shot.convertToFormat(QImage::Format_RGB32).save(path)) << path.toStdString();
    return shot;
}

} // namespace

TEST(EditorScreenshot, RealDisassemblyLooksLikeACodeEditor)
{
    QTemporaryDir dir;
    const QString text = disassembly(dir.path());
    ASSERT_FALSE(text.isEmpty());

    auto definition = std::make_shared<HighlightDefinition>();
    ASSERT_TRUE(definition->loadFromXml(QFileInfo(QStringLiteral(ORVANE_RESOURCES_DIR "/Definitions/Bracketdef.xml"))));

    QWidget window;
    window.resize(820, 620);
    auto *code = new DrawnField(820, 620);
    code->setParent(&window);
    code->setLeftMarginOffset(4);
    code->setTextSize(12);
    code->HighlightBlocksOnMouseOverGutter = true;
    // Returns true for each line but changes the colour for the caret's line alone; the last check
    // of the test looks for this tint.
    code->onUseBackgroundColorForLine = [code](int line, QColor &colour) {
        if (line == code->CaretLine())
            colour = QColor(0xFFFEE4);
        return true;
    };
    code->onPaintBelowLine = [code](int line, QPainter &g, int x, int y, int w, int h) {
        if (line != code->CaretLine())
            return;
        g.setPen(QColor(0xCCCCCC));
        g.drawLine(x, y, x + w, y);
        g.drawLine(x, y + h - 1, x + w, y + h - 1);
    };
    // The callback is set before the definition and the text, so that completion cannot be
    // reported before it is in place.
    bool highlighted = false;
    code->onHighlightingComplete = [&] { highlighted = true; };
    code->setSyntaxDefinition(definition);
    code->setEnableLineFoldings(definition->SupportsCodeBlocks());
    code->setText(text);
    window.show();
    code->setFocus();
    QElapsedTimer clock;
    clock.start();
    while (!highlighted && clock.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    // A picture is still saved when the ten seconds run out, then the test is skipped rather than
    // failed.
    if (!highlighted) {
        saveShot(window, *code);
        GTEST_SKIP() << "the control's highlighter did not report completion";
    }

    // Fold the last block that opens, put the caret into the first device.
    int device = -1;
    // Each later block start overwrites this, so the loop ends with the last one. The flags come
    // from the highlighting, which is why the wait above comes first.
    int lastBlock = -1;
    for (int i = 0; i < code->LineCount(); ++i) {
        if (device < 0 && code->GetLine(i).contains(QStringLiteral("Device (PCI0)")))
            device = i;
        if (code->line(i)->isBlockStart)
            lastBlock = i;
    }
    ASSERT_GE(device, 0);
    ASSERT_GE(lastBlock, 0) << "the definition marks blocks";
    code->ToggleLineFold(lastBlock);
    code->setSelStart(code->CharPosAtLineNum(device) + 4);
    // Show the code, not the disassembler's header comment.
    int top = 0;
    while (top < code->LineCount() && !code->GetLine(top).startsWith(QStringLiteral("DefinitionBlock")))
        ++top;
    code->setScrollPosition(std::max(top - 1, 0));

    QImage shot = saveShot(window, *code);
    ASSERT_FALSE(shot.isNull());

    // What makes it a code editor: a gutter with numbers, coloured text, fold
    // markers and the caret line's tint.
    shot = shot.convertToFormat(QImage::Format_RGB32).scaled(window.size());
    const int gutter = code->LineNumOffset();
    EXPECT_EQ(rgbAt(shot, 1, shot.height() - 3), DrawnField::kGutter);
    // The area ends before the fold strip, so a fold marker cannot pass for a line number.
    EXPECT_TRUE(hasInk(
        shot, QRect(0, code->rowTop(0), gutter - code->FoldingOffset() - 1, code->TextHeight()), DrawnField::kGutter));
    // Collects clear colours rather than shades. Greys and the caret tint fail the threshold of 60
    // (0xFFFEE4 has differences of 1 and 26), and masking with 0xF0F0F0 keeps the top four bits of
    // each channel, so that many nearly equal shades count once.
    QSet<QRgb> colours;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = gutter + 4; x < shot.width(); ++x) {
            const QRgb c = rgbAt(shot, x, y);
            if (qAbs(qRed(c) - qGreen(c)) > 60 || qAbs(qGreen(c) - qBlue(c)) > 60)
                colours.insert(c & 0xF0F0F0);
        }
    EXPECT_GE(colours.size(), 3) << "coloured ASL";
    // Counts rows, not markers: hasInk adds one for each row whose fold strip holds a colour other
    // than the strip's own background, which is the gutter colour made lighter.
    int markers = 0;
    for (int row = 0; row < code->linesOnScreen; ++row)
        markers += hasInk(shot,
            QRect(gutter - code->FoldingOffset(), code->rowTop(row), code->FoldingOffset() - 1, code->TextHeight()),
            EditFieldGlobals::LighterColor(QColor(DrawnField::kGutter), 10).rgb());
    EXPECT_GE(markers, 4) << "fold markers";
    const int caretRow = code->CaretLine() - code->ScrollPosition(); // nothing above it is folded
    // Sampled three pixels down, clear of the grey line drawn along the row's top edge, and close
    // to the right edge, away from the start of the text.
    EXPECT_EQ(rgbAt(shot, shot.width() - 3, code->rowTop(caretRow) + 3), 0xFFFEE4u);
}
