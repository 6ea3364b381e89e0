// Loading a large disassembly into the editor: setting the whole text and
// painting the first screen, against QPlainTextEdit doing the same in this
// binary. Prints, last, "speedup settext <QPlainTextEdit time / ours>".

#include "bench/BenchDocument.h"
#include "bench/BenchMain.h"
#include "editor/control/CodeEditField.h"

#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

const QString &document()
{
    return benchDocument600k();
}

// Shown and exposed, so that a repaint really paints.
void showExposed(QWidget &w)
{
    w.show();
    for (int i = 0; i < 100 && !(w.windowHandle() && w.windowHandle()->isExposed()); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

double gOursSeconds = 0;
double gPlainSeconds = 0;

void BM_CodeEditFieldSetText(benchmark::State &state)
{
    CodeEditField field;
    field.setTextFont(QStringLiteral("Monospace"));
    field.setDisplayLineNumbers(true);
    field.setIgnoreRepaint(false);
    field.resize(800, 900);
    showExposed(field);
    const QString &text = document();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        field.setText(text); // ends with the one paint of the first screen
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    gOursSeconds = total / double(state.iterations());
}

void BM_QPlainTextEditSetPlainText(benchmark::State &state)
{
    QPlainTextEdit edit;
    edit.setFont(QFont(QStringLiteral("Monospace")));
    edit.resize(800, 900);
    showExposed(edit);
    const QString &text = document();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        edit.setPlainText(text);
        edit.viewport()->repaint();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    gPlainSeconds = total / double(state.iterations());
}

BENCHMARK(BM_CodeEditFieldSetText)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_QPlainTextEditSetPlainText)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    return runEditorBenchmarks(argc, argv, [] {
        if (gOursSeconds > 0 && gPlainSeconds > 0)
            std::printf("speedup settext %.2f\n", gPlainSeconds / gOursSeconds);
    });
}
