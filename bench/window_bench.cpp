// The editor window against a bare CodeEditField on the 600,000-line document:
// what the window adds to opening a document, typing, undoing and Ctrl+A then
// Ctrl+C (its hookup, menu update and companions). Each measure runs in
// interleaved rounds (window, control, window, ...) and compares medians; each
// open is the first of a fresh process.
// The bare control gets the same properties and syntax definition, so only the
// window's own work differs. Prints, last, "ratio window-<measure> <Window1 / control>".
// The find measures compare the window's Search, Next and Locate with the plain
// search on a prepared QString: "ratio find-<measure> <ours / plain>".

#include "app/Menubar1.h"
#include "bench/BenchDocument.h"
#include "bench/BenchMain.h"
#include "editor/control/CodeEditField.h"
#include "editor/control/Ticks.h"
#include "editor/syntax/HighlightDefinition.h"
#include "platform/WorkingFolder.h"
#include "windows/editor/EditorProperties.h"
#include "windows/editor/Window1.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kRounds = 9;
constexpr int kTargetLine = 300000;
constexpr int kKeys = 600;
constexpr int kUndoSteps = 20;

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double percentile99(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[size_t(double(v.size() - 1) * 0.99)];
}

// The definition every window picks, for the bare control too.
std::shared_ptr<HighlightDefinition> bracketdef()
{
    auto definition = std::make_shared<HighlightDefinition>();
    definition->loadFromXml(QFileInfo(WorkingFolder::resource(QStringLiteral("Definitions/Bracketdef.xml"))));
    return definition;
}

// One side of a comparison: an editor shown at the window's editor size,
// holding the document; `undo` and `selectAllCopy` go the way a user's keys go.
struct Side {
    std::unique_ptr<QWidget> owner;
    // Brings the side's window to the front with the editor focused, as the
    // user's keys find it (outside the timings).
    void front() const
    {
        owner->window()->activateWindow();
        code->setFocus();
        QApplication::processEvents();
    }
    CodeEditField *code = nullptr;
    std::function<void()> undo;
    std::function<void()> selectAllCopy;
};

Side openWindow()
{
    Side side;
    auto *window = new Window1;
    side.owner.reset(window);
    side.code = window->code;
    window->activateWindow();
    window->code->setFocus();
    side.code->setText(benchDocument600k());
    side.code->repaint();
    CodeEditField *code = side.code;
    side.undo = [code] { QTest::keyClick(code, Qt::Key_Z, Qt::ControlModifier); };
    side.selectAllCopy = [code] {
        QTest::keyClick(code, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(code, Qt::Key_C, Qt::ControlModifier);
    };
    return side;
}

Side openControl()
{
    Side side;
    auto *code = new CodeEditField;
    side.owner.reset(code);
    side.code = code;
    code->resize(643, 596);
    applyEditorProperties(code);
    code->setSyntaxDefinition(bracketdef());
    code->setEnableLineFoldings(true);
    code->show();
    code->activateWindow();
    code->setFocus();
    code->setText(benchDocument600k());
    code->repaint();
    side.undo = [code] { code->Undo(); };
    side.selectAllCopy = [code] {
        code->_EditSelectAll_Action();
        code->_EditCopy_Action();
    };
    return side;
}

using Opener = Side (*)();
const Opener kOpeners[2] = {openWindow, openControl};

struct Ratio {
    const char *name;
    double window = 0;
    double control = 0;
};
std::vector<Ratio> gRatios;

void report(const char *name, const std::vector<double> samples[2])
{
    gRatios.push_back({name, median(samples[0]), median(samples[1])});
}

// One open in this process, for BM_Open: a window and a bare control are
// made, shown and dropped first, empty, so that neither side's figure holds
// the process's one-off start-up work (fonts, menus, the definition).
int openChild(int side)
{
    const QString &document = benchDocument600k();
    for (int kind = 0; kind < 2; ++kind) {
        std::unique_ptr<QWidget> empty(kind == 0 ? static_cast<QWidget *>(new Window1) : new CodeEditField);
        empty->show();
        empty->repaint();
        QApplication::processEvents();
    }
    const auto start = Clock::now();
    Side opened = kOpeners[side]();
    const double ms = msSince(start);
    if (opened.code->LineCount() < 2 || document.isEmpty())
        return 1;
    std::printf("result %.4f\n", ms);
    return 0;
}

// Opening the document: each open is the first in a fresh process, so that no
// side reuses the memory the other side's last document left (which made the
// side timed second several times faster in one process).
void BM_Open(benchmark::State &state)
{
    std::vector<double> samples[2];
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            for (int turn = 0; turn < 2; ++turn) {
                const int side = (round + turn) % 2;
                QProcess process;
                process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
                process.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--open-child"), QString::number(side)});
                process.waitForFinished(-1);
                const QByteArray out = process.readAllStandardOutput();
                const qsizetype at = out.indexOf("result ");
                if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 || at < 0) {
                    state.SkipWithError("an open in a child process failed");
                    return;
                }
                samples[side].push_back(out.mid(at + 7).trimmed().toDouble());
            }
        }
    }
    report("window-open", samples);
}

// Typing at line 300,000: the 99th percentile of one round's keystrokes, each
// timed until it has painted.
void BM_Typing(benchmark::State &state)
{
    Side sides[2] = {openWindow(), openControl()};
    std::vector<double> samples[2];
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            for (int s = 0; s < 2; ++s) {
                CodeEditField *code = sides[s].code;
                code->setSelStart(code->CharPosAtLineNum(kTargetLine));
                code->setScrollPosition(kTargetLine - 20);
                std::vector<double> keys;
                for (int i = 0; i < kKeys; ++i) {
                    const QChar c = QStringLiteral("Store (Zero, Local0) ").at(i % 21);
                    QKeyEvent key(QEvent::KeyPress, c == QLatin1Char(' ') ? Qt::Key_Space : Qt::Key_A, Qt::NoModifier,
                        QString(c));
                    const auto start = Clock::now();
                    QApplication::sendEvent(code, &key);
                    keys.push_back(msSince(start));
                }
                samples[s].push_back(percentile99(keys));
            }
        }
    }
    report("window-typing", samples);
}

// Undo: a round types twenty characters, then times twenty undo steps.
void BM_Undo(benchmark::State &state)
{
    Side sides[2] = {openWindow(), openControl()};
    std::vector<double> samples[2];
    // Keys typed within three seconds of a group's first key join it: the
    // editors' clock moves on by more between the keys, so each key is a step
    // of its own and each Undo takes one back.
    int tick = 1;
    Ticks::setSource([&tick] { return tick; });
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            for (int s = 0; s < 2; ++s) {
                CodeEditField *code = sides[s].code;
                code->setSelStart(code->CharPosAtLineNum(kTargetLine));
                for (int i = 0; i < kUndoSteps; ++i) {
                    tick += 1000;
                    QKeyEvent key(QEvent::KeyPress, i % 2 ? Qt::Key_Space : Qt::Key_A, Qt::NoModifier,
                        i % 2 ? QStringLiteral(" ") : QStringLiteral("a"));
                    QApplication::sendEvent(code, &key);
                }
                sides[s].front();
                const int length = code->TextLength();
                int oneKeySteps = 0;
                const auto start = Clock::now();
                for (int i = 0; i < kUndoSteps; ++i) {
                    sides[s].undo();
                    oneKeySteps += code->TextLength() == length - i - 1;
                }
                samples[s].push_back(msSince(start) / kUndoSteps);
                if (oneKeySteps != kUndoSteps)
                    std::fprintf(stderr, "undo did not undo one key a step (side %d)\n", s);
            }
        }
    }
    Ticks::setSource(nullptr);
    report("window-undo", samples);
}

void BM_SelectAllCopy(benchmark::State &state)
{
    Side sides[2] = {openWindow(), openControl()};
    std::vector<double> samples[2];
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            for (int s = 0; s < 2; ++s) {
                sides[s].code->setSelStart(0);
                sides[s].front();
                const auto start = Clock::now();
                sides[s].selectAllCopy();
                samples[s].push_back(msSince(start));
                if (sides[s].code->SelLength() != sides[s].code->TextLength())
                    std::fprintf(stderr, "select all did not select the text (side %d)\n", s);
            }
        }
    }
    report("window-selectall", samples);
}

// Search, Next and Locate in the window for a term found only on the document's
// last line, against the plain search (QString::indexOf without regard to case,
// and the whole-word pattern) on a prepared QString. The window's side counts
// reading the text out of the editor, the offset conversions, selecting and
// scrolling.
void BM_Find(benchmark::State &state)
{
    const QString lastLine = QStringLiteral("\n    Name (_HID, \"ACPI0003\")  // AC adapter");
    const QString text = benchDocument600k() + lastLine;
    const QString term = QStringLiteral("ACPI0003");
    auto *window = new Window1;
    const std::unique_ptr<QWidget> owner(window);
    window->code->setText(text);
    window->code->repaint();
    window->Search->setText(term);
    const QRegularExpression wholeWord(QStringLiteral("(?<!\\w)\\x41\\x43\\x50\\x49\\x30\\x30\\x30\\x33(?!\\w)"));
    // The document is ASCII: a QString index is the editor's offset.
    const int expected = int(text.lastIndexOf(term));

    struct Measure {
        const char *name;
        std::function<void()> ours;
        std::function<qsizetype()> plain;
    };
    const Measure measures[] = {
        {"find-search", [window] { window->BevelButton6_Action(); },
            [&] { return text.indexOf(term, 0, Qt::CaseInsensitive); }},
        {"find-next",
            [window] {
                window->code->setSelStart(0);
                window->BevelButton5_Action();
            },
            [&] { return text.indexOf(term, 1, Qt::CaseInsensitive); }},
        {"find-locate",
            [window] {
                window->PopupMenu1->setCurrentIndex(window->PopupMenu1->findText(QStringLiteral("AC adapter B model")));
                window->PopupMenu1_Change();
            },
            [&] { return wholeWord.match(text).capturedStart(); }},
    };
    std::vector<double> samples[std::size(measures)][2];
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            for (size_t i = 0; i < std::size(measures); ++i) {
                const Measure &m = measures[i];
                auto start = Clock::now();
                m.ours();
                samples[i][0].push_back(msSince(start));
                start = Clock::now();
                const qsizetype found = m.plain();
                samples[i][1].push_back(msSince(start));
                benchmark::DoNotOptimize(found);
                if (window->code->SelStart() != expected)
                    std::fprintf(stderr, "%s did not find the last line (%d)\n", m.name, window->code->SelStart());
            }
        }
    }
    for (size_t i = 0; i < std::size(measures); ++i)
        report(measures[i].name, samples[i]);
}

BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Typing)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Undo)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SelectAllCopy)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Find)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    // The windows need their bundle (definitions, colours) and a working folder
    // of their own.
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    if (argc == 3 && std::string(argv[1]) == "--open-child") {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        return openChild(std::atoi(argv[2]) == 0 ? 0 : 1);
    }
    return runEditorBenchmarks(argc, argv, [] {
        for (const Ratio &r : gRatios)
            std::printf("%s: Window1 %.3f ms, %s %.3f ms\n", r.name, r.window,
                std::string(r.name).rfind("find-", 0) == 0 ? "plain" : "control", r.control);
        for (const Ratio &r : gRatios)
            std::printf("ratio %s %.2f\n", r.name, r.control > 0 ? r.window / r.control : 0.0);
    });
}
