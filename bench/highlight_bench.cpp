// Full highlighting of the large DSDT (ORVANE_BENCH_DSDT) with the shipped
// definition "Bracketdef": our slice-driven LineHighlighter, timed from the
// start to the last line coloured, against QSyntaxHighlighter::rehighlight()
// on a QTextDocument (no view) with the same patterns: each top-level
// context's pattern as one rule, start/end contexts through block states.
// Prints lines per second, the longest slice and, last,
// "speedup highlight <QSyntaxHighlighter time / ours>". The speedup compares
// the event-loop thread's CPU time, so that other load on the machine does
// not decide it; the wall-clock ratio is printed just before it.
#include "bench/BenchMain.h"
#include "editor/syntax/HighlightDefinition.h"
#include "editor/syntax/HighlightHost.h"
#include "editor/syntax/LineHighlighter.h"

#include "editor/text/GapBuffer.h"
#include "editor/text/LineManager.h"
#include "editor/text/ModifiedLineRange.h"
#include "editor/text/ModifiedLineRangeManager.h"

#include "bench/RuleHighlighter.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QRegularExpression>
#include <QSyntaxHighlighter>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

double threadCpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

QString g_text;
std::shared_ptr<HighlightDefinition> g_definition;
double g_oursSeconds = 0;
double g_qtSeconds = 0;
double g_oursCpu = 0;
double g_qtCpu = 0;
qint64 g_longestSliceNs = 0;
int g_lines = 0;

bool loadInputs()
{
    if (!g_text.isEmpty())
        return true;
    const QByteArray path = qgetenv("ORVANE_BENCH_DSDT");
    QFile file(QString::fromLocal8Bit(path));
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "ORVANE_BENCH_DSDT does not name a readable document\n");
        return false;
    }
    g_text = QString::fromUtf8(file.readAll());
    QString definition = QString::fromLocal8Bit(qgetenv("ORVANE_BENCH_DEFINITION"));
    if (definition.isEmpty())
        definition = QCoreApplication::applicationDirPath() + "/../Resources/Definitions/Bracketdef.xml";
    g_definition = std::make_shared<HighlightDefinition>();
    if (!g_definition->loadFromXml(QFileInfo(definition))) {
        std::fprintf(stderr, "cannot load %s\n", qPrintable(definition));
        return false;
    }
    return true;
}

// An editor with nothing on screen.
class Host : public HighlightHost
{
public:
    ModifiedLineRange *VisibleLineRange() override { return &visible; }
    void InvalidateLine(int) override { }
    ModifiedLineRange visible {0, 0};
};

void BM_LineHighlighter(benchmark::State &state)
{
    if (!loadInputs()) {
        state.SkipWithError("no input");
        return;
    }
    for (auto _ : state) {
        auto buffer = std::make_shared<GapBuffer>();
        auto lines = std::make_shared<LineManager>(buffer.get(), 4);
        auto changed = std::make_shared<ModifiedLineRangeManager>();
        buffer->setText(g_text);
        lines->setText(buffer->Length());
        Host host;
        host.visible.CurrentIndex();
        changed->AddRange(std::make_shared<ModifiedLineRange>(0, lines->Count()));

        const auto start = Clock::now();
        const double cpuStart = threadCpuSeconds();
        LineHighlighter highlighter(&host, g_definition, changed, buffer, lines);
        QEventLoop loop;
        while (highlighter.isRunning())
            loop.processEvents(QEventLoop::AllEvents);
        g_oursCpu = threadCpuSeconds() - cpuStart;
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        g_oursSeconds = seconds;
        g_longestSliceNs = highlighter.longestSliceNanoseconds();
        g_lines = lines->Count();
    }
    state.counters["lines"] = g_lines;
}

void BM_QSyntaxHighlighter(benchmark::State &state)
{
    if (!loadInputs()) {
        state.SkipWithError("no input");
        return;
    }
    for (auto _ : state) {
        QTextDocument doc;
        doc.setPlainText(g_text);
        RuleHighlighter highlighter(nullptr, *g_definition);
        highlighter.setDocument(&doc); // highlights once, as a document is attached
        const auto start = Clock::now();
        const double cpuStart = threadCpuSeconds();
        highlighter.rehighlight();
        g_qtCpu = threadCpuSeconds() - cpuStart;
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        g_qtSeconds = seconds;
    }
}

BENCHMARK(BM_LineHighlighter)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QSyntaxHighlighter)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runEditorBenchmarks(argc, argv, [] {
        if (g_oursSeconds > 0) {
            std::printf("highlight lines %d in %.3f s: %.0f lines per second\n", g_lines, g_oursSeconds,
                g_lines / g_oursSeconds);
            std::printf("highlight longest slice %.3f ms\n", g_longestSliceNs / 1e6);
        }
        if (g_oursSeconds > 0 && g_qtSeconds > 0)
            std::printf("wall-clock ratio highlight %.2f\n", g_qtSeconds / g_oursSeconds);
        if (g_oursCpu > 0 && g_qtCpu > 0)
            std::printf("speedup highlight %.2f\n", g_qtCpu / g_oursCpu);
    });
}
