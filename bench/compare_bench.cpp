// Load 1 of the compare window against the least a load can do: the
// 600,000-line document chosen in the (answered) open dialog, read into editor
// 1 through its scratch folder and painted once, against DocumentText::read,
// setText and one paint of a bare editor of the same size. Runs alternate, so
// both see the same machine state; each side's median counts.
//
// Prints, last, "ratio compareload <ours / direct>".
#include "BenchDocument.h"
#include "BenchMain.h"

#include "editor/control/CodeEditField.h"
#include "platform/DialogService.h"
#include "platform/DocumentText.h"
#include "windows/compare/Compare.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double gRatio = 0;

// Answers every open dialog with one file.
class ChosenFile : public DialogService
{
public:
    explicit ChosenFile(QString path) : m_path(std::move(path)) { }
    void messageBox(const QString &text) override { std::fprintf(stderr, "message: %s\n", qPrintable(text)); }
    Button messageDialog(const MessageDialogSpec &) override { return Button::Action; }
    QString openFile(const FileDialogSpec &) override { return m_path; }
    QString saveFile(const FileDialogSpec &) override { return QString(); }

private:
    QString m_path;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

template <typename F> double seconds(F &&step)
{
    const auto start = Clock::now();
    step();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_CompareLoad(benchmark::State &state)
{
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", QDir(home.path()).filePath(QStringLiteral(".local/share")).toLocal8Bit());
    const QString path = QDir(home.path()).filePath(QStringLiteral("big.dsl"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(benchDocument600k().toUtf8()) < 0) {
            state.SkipWithError("cannot write the document");
            return;
        }
    }
    ChosenFile dialogs(path);
    DialogService::setInstance(&dialogs);

    Compare window;
    window.show();
    CodeEditField direct;
    direct.resize(window.code->size());
    direct.show();

    constexpr int kRuns = 7;
    std::vector<double> ours, plain;
    for (auto _ : state) {
        for (int run = 0; run < kRuns; ++run) {
            window.code->setText(QString());
            ours.push_back(seconds([&] {
                window.FileOpenamldsl();
                window.code->repaint();
            }));
            direct.setText(QString());
            plain.push_back(seconds([&] {
                const std::optional<QString> text = DocumentText::read(path);
                direct.setText(text.value_or(QString()));
                direct.repaint();
            }));
        }
    }
    const double ourMedian = median(ours);
    const double plainMedian = median(plain);
    state.counters["ours_ms"] = ourMedian * 1000;
    state.counters["direct_ms"] = plainMedian * 1000;
    gRatio = ourMedian / plainMedian;
    window.close();
    DialogService::setInstance(nullptr);
}

BENCHMARK(BM_CompareLoad)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return runEditorBenchmarks(argc, argv, [] { std::printf("ratio compareload %.2f\n", gRatio); });
}
