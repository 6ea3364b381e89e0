// Full repaint of a screen of 60 rows at line 300,000 of a 600,000-line
// document, and scrolling by a page, in our editor control and in a
// QPlainTextEdit with a QSyntaxHighlighter showing the same text.
// Prints, last: speedup repaint <QPlainTextEdit time / ours>.
#include "editor/control/CodeEditField.h"
#include "editor/control/EditFieldGlobals.h"
#include "editor/syntax/HighlightDefinition.h"
#include "editor/text/LineManager.h"
#include "editor/text/TextLine.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kRows = 60;
constexpr int kTopLine = 300000;
constexpr int kWidth = 1000;

// The cached 600,000-line disassembly of bench/run, or a generated stand-in
// of the same shape when the benchmark runs on its own.
QString document()
{
    // The first variable wins. One that is unset, or names a file that cannot be opened, falls
    // through to the next and then to the generated text.
    for (const char *name : {"ORVANE_BENCH_DSDT_600K", "ORVANE_BENCH_DSDT"}) {
        if (const char *path = std::getenv(name)) {
            QFile file(QString::fromLocal8Bit(path));
            if (file.open(QIODevice::ReadOnly))
                return QString::fromLatin1(file.readAll());
        }
    }
    QString text;
    // Room for 24 million characters, more than the loop appends, so the string is not moved while
    // it grows.
    text.reserve(600000 * 40);
    int line = 0;
    for (int device = 0; line < 600000; ++device) {
        // Names repeat after 1,000 devices while the address below does not: device 1234 becomes
        // D234 with 0x000004d2.
        const QString name = QStringLiteral("D%1").arg(device % 1000, 3, 10, QLatin1Char('0'));
        text += QStringLiteral("    Device (%1)\n    {\n").arg(name);
        text += QStringLiteral("        Name (_ADR, 0x%1)  // Address\n").arg(device, 8, 16, QLatin1Char('0'));
        text += QStringLiteral("        Method (_STA, 0, NotSerialized)\n        {\n");
        text += QStringLiteral(
            "            If ((OSYS >= 0x07D9))\n            {\n                Return (0x0F)\n            }\n");
        text += QStringLiteral("            Return (Zero)\n        }\n    }\n\n");
        line += 14;
    }
    return text;
}

// Built on the first call and kept, so both editors are given the same text and neither pays for
// reading it again.
const QString &theDocument()
{
    static const QString text = document();
    return text;
}

// Makes DrawContents and lines callable from outside, so the benchmark can paint without a paint
// event and ask which lines are coloured.
class BenchField : public CodeEditField
{
public:
    using CodeEditField::DrawContents;
    using CodeEditField::lines;
};

struct Ours {
    BenchField field;
    QImage target;
    Ours()
    {
        field.setTextFont(QStringLiteral("DejaVu Sans Mono"));
        field.setTextSize(11);
        field.setBackColor(Qt::white);
        field.setTextColor(Qt::black);
        field.setGutterBackgroundColor(QColor(0xEEEEEE));
        field.setLineNumbersColor(QColor(0x666666));
        field.setDisplayLineNumbers(true);
        // Coloured like the editor window shows ASL.
        auto definition = std::make_shared<HighlightDefinition>();
        // If the definition does not load, the field stays without one and without folding, and
        // the benchmark still runs.
        if (definition->loadFromXml(
                QFileInfo(EditFieldGlobals::resourcesFolder() + QStringLiteral("/Definitions/Bracketdef.xml")))) {
            field.setSyntaxDefinition(definition);
            field.setEnableLineFoldings(definition->SupportsCodeBlocks());
        }
        field.setText(theDocument());
        // The height depends on TextHeight(), so the font must be set before this, and the image
        // below takes its size from the result.
        field.resize(kWidth, kRows * field.TextHeight());
        field.setScrollPosition(kTopLine);
        target = QImage(field.size(), QImage::Format_RGB32);
        pass();
        // The highlighter takes the lines on screen first.
        QElapsedTimer clock;
        clock.start();
        // Colouring needs the event loop, so events run in slices of up to 20 ms until the first
        // line on screen and the one 60 below it are done. After 10 seconds the benchmark goes on
        // with whatever colours there are.
        while (clock.elapsed() < 10000
               && !(field.lines()->getLine(kTopLine)->isHighlighted()
                    && field.lines()->getLine(kTopLine + kRows)->isHighlighted()))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Draws every line once more now that colours are in, outside the timed loops.
        field.InvalidateAllLines();
        pass();
    }
    // Paints into the image directly. It invalidates nothing itself, so a caller that wants a full
    // repaint calls InvalidateAllLines() first. The painter ends with the scope, which leaves the
    // image free for the next pass.
    void pass()
    {
        QPainter p(&target);
        field.DrawContents(p);
    }
};

class AslHighlighter : public QSyntaxHighlighter
{
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

protected:
    // Colours each line by itself, with no state carried over from the line before. The
    // expressions are static, so they are compiled once and not for each line.
    void highlightBlock(const QString &text) override
    {
        static const QRegularExpression keywords(
            QStringLiteral("\\b(Device|Method|Name|If|Else|Return|Scope|Store|Zero|One)\\b"));
        static const QRegularExpression numbers(QStringLiteral("\\b0x[0-9A-Fa-f]+\\b"));
        QTextCharFormat keyword;
        keyword.setForeground(QColor(0x0000C0));
        QTextCharFormat number;
        number.setForeground(QColor(0xC00000));
        for (auto it = keywords.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            setFormat(int(m.capturedStart()), int(m.capturedLength()), keyword);
        }
        for (auto it = numbers.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            setFormat(int(m.capturedStart()), int(m.capturedLength()), number);
        }
        // Comes last because setFormat replaces earlier colours, so keywords and numbers inside a
        // comment turn grey. In "        Name (_ADR, 0x00000000)  // Address" the comment starts
        // at 33 and the grey covers 10 characters.
        const int comment = int(text.indexOf(QStringLiteral("//")));
        if (comment >= 0) {
            QTextCharFormat grey;
            grey.setForeground(QColor(0x808080));
            setFormat(comment, int(text.size()) - comment, grey);
        }
    }
};

struct Theirs {
    QPlainTextEdit edit;
    // Must stay below edit: it needs edit's document to be built, and it is destroyed first, which
    // detaches it from the document, its parent, before that could try to delete it.
    AslHighlighter highlighter {edit.document()};
    QImage target;
    Theirs()
    {
        QFont font(QStringLiteral("DejaVu Sans Mono"));
        font.setPointSize(11);
        edit.setFont(font);
        edit.setPlainText(theDocument());
        const int rowHeight = QFontMetrics(font).lineSpacing();
        edit.resize(kWidth, kRows * rowHeight);
        edit.show();
        QCoreApplication::processEvents();
        // setValue clamps to the bar's range, so the text is set and pending events are run first.
        // This bar counts lines, not pixels, which makes kTopLine mean the same as in the other
        // editor.
        edit.verticalScrollBar()->setValue(kTopLine);
        QCoreApplication::processEvents();
        // The viewport is the widget less its frame and scroll bars, so the image follows the
        // viewport's size.
        target = QImage(edit.viewport()->size(), QImage::Format_RGB32);
        pass();
    }
    // render() paints the whole viewport at once, without waiting for an update event or needing
    // an invalidation.
    void pass() { edit.viewport()->render(&target); }
};

// Widgets can exist only while the QApplication does, so main creates both after it and resets
// both before it goes.
std::unique_ptr<Ours> ours;
std::unique_ptr<Theirs> theirs;
// Mean nanoseconds per repaint; zero means that benchmark did not run.
double oursRepaintNs = 0;
double theirsRepaintNs = 0;

// Invalidating is part of the measured time. The library may call this several times with growing
// iteration counts, and each call overwrites the mean, so the last one stays: 30,000,000 ns over
// 10 iterations gives 3,000,000, printed as 3.000 ms.
void OursFullRepaint(benchmark::State &state)
{
    QElapsedTimer timer;
    qint64 total = 0;
    for (auto _ : state) {
        timer.start();
        ours->field.InvalidateAllLines();
        ours->pass();
        total += timer.nsecsElapsed();
    }
    oursRepaintNs = double(total) / double(state.iterations());
}

// Alternates between rows 300,060 and 300,000, a whole screen apart, so the two pages share no
// row. Nothing is invalidated here, so the time is that of the scroll and the paint it leads to.
void OursScrollByPage(benchmark::State &state)
{
    bool down = true;
    for (auto _ : state) {
        ours->field.setScrollPosition(kTopLine + (down ? kRows : 0));
        ours->pass();
        down = !down;
    }
}

void PlainTextEditFullRepaint(benchmark::State &state)
{
    QElapsedTimer timer;
    qint64 total = 0;
    for (auto _ : state) {
        timer.start();
        theirs->pass();
        total += timer.nsecsElapsed();
    }
    theirsRepaintNs = double(total) / double(state.iterations());
}

void PlainTextEditScrollByPage(benchmark::State &state)
{
    QScrollBar *bar = theirs->edit.verticalScrollBar();
    bool down = true;
    for (auto _ : state) {
        bar->setValue(kTopLine + (down ? kRows : 0));
        theirs->pass();
        down = !down;
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Has to be set before the QApplication, which reads it when it is built. A platform chosen by
    // the caller is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    ours = std::make_unique<Ours>();
    theirs = std::make_unique<Theirs>();
    // Benchmarks run in this order by default, so full repaints are timed before the page
    // benchmark moves the view.
    benchmark::RegisterBenchmark("repaint/ours/full", OursFullRepaint)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("repaint/ours/page", OursScrollByPage)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("repaint/qplaintextedit/full", PlainTextEditFullRepaint)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("repaint/qplaintextedit/page", PlainTextEditScrollByPage)
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A benchmark filter can leave either mean at zero, and then no ratio is printed. With 8 ms
    // against our 2 ms the speedup is 4.00.
    if (oursRepaintNs > 0 && theirsRepaintNs > 0) {
        std::printf("repaint ours %.3f ms, QPlainTextEdit %.3f ms (goal: under 4 ms and faster)\n", oursRepaintNs / 1e6,
            theirsRepaintNs / 1e6);
        std::printf("speedup repaint %.2f\n", theirsRepaintNs / oursRepaintNs);
    }
    theirs.reset();
    ours.reset();
    return 0;
}
