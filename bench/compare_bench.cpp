// Load 1 of the compare window against the least a load can do, on the
// 600,000-line document, each load the first of a fresh process:
//   compare  a shown compare window; FileOpenamldsl with the file chosen in the
//            (answered) open dialog, through editor 1's scratch folder, until
//            editor 1 has painted
//   control  a shown bare editor of editor 1's size; DocumentText::read,
//            setText, until it has painted
// The widgets are made, shown and painted empty before the clock starts. Every
// child shares one home folder, so each compare load replaces the scratch copy
// the one before left, as a user's next load does; the folder lies on the disk
// the build is on (not in memory), since writing the copy is part of the load.
// Rounds (ORVANE_BENCH_ROUNDS, 9 unless set) run one child of each kind,
// their order alternating from round to round; each side's median counts. The
// processor time each load took is shown beside it: it moves less than the
// clock when other work shares the machine.
//
// Prints, last, "ratio compareload <compare / control>".
#include "BenchDocument.h"
#include "ChildResult.h"

#include "editor/control/CodeEditField.h"
#include "platform/DialogService.h"
#include "platform/DocumentText.h"
#include "windows/compare/Compare.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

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

struct Result {
    double loadMs = -1;
    double cpuMs = -1; // the process's processor time in the load, the kernel's for it included
    QStringList notes;
};

const std::vector<double Result::*> kFields = {&Result::loadMs, &Result::cpuMs};

double cpuMsNow()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

void settle(QWidget &widget)
{
    widget.show();
    widget.repaint();
    QApplication::processEvents();
}

// One load in this process, printed as a child's result.
int child(const QString &kind, const QString &path)
{
    Result result;
    QElapsedTimer clock;
    if (kind == QLatin1String("compare")) {
        ChosenFile dialogs(path);
        DialogService::setInstance(&dialogs);
        Compare window;
        settle(window);
        const double cpuStart = cpuMsNow();
        clock.start();
        window.FileOpenamldsl();
        window.code->repaint();
        result.loadMs = double(clock.nsecsElapsed()) / 1e6;
        result.cpuMs = cpuMsNow() - cpuStart;
        if (window.code->LineCount() < 2)
            result.notes << QStringLiteral("compare: editor 1 stayed empty");
        window.close();
        DialogService::setInstance(nullptr);
    } else if (kind == QLatin1String("control")) {
        // The same window made and shown first, for the same start-up work.
        Compare window;
        settle(window);
        window.hide();
        CodeEditField direct;
        direct.resize(window.code->size());
        settle(direct);
        const double cpuStart = cpuMsNow();
        clock.start();
        direct.setText(DocumentText::read(path).value_or(QString()));
        direct.repaint();
        result.loadMs = double(clock.nsecsElapsed()) / 1e6;
        result.cpuMs = cpuMsNow() - cpuStart;
    } else {
        return 2;
    }
    printChildResult(result, kFields);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 4 && args[1] == QLatin1String("--child"))
        return child(args[2], args[3]);

    // Beside this program: on the build's disk, where a user's home would be.
    QTemporaryDir home(QCoreApplication::applicationDirPath() + QStringLiteral("/compare-home-XXXXXX"));
    const QString path = QDir(home.path()).filePath(QStringLiteral("big.dsl"));
    QFile file(path);
    if (!home.isValid() || !file.open(QIODevice::WriteOnly) || file.write(benchDocument600k().toUtf8()) < 0) {
        std::fprintf(stderr, "cannot write the document into %s\n", qPrintable(home.path()));
        return 1;
    }
    file.close();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), QDir(home.path()).filePath(QStringLiteral(".local/share")));
    const int rounds = std::max(
        1, qEnvironmentVariableIsSet("ORVANE_BENCH_ROUNDS") ? qEnvironmentVariableIntValue("ORVANE_BENCH_ROUNDS") : 9);
    const QString kinds[2] = {QStringLiteral("compare"), QStringLiteral("control")};
    std::vector<double> samples[2], cpu[2];
    for (int round = 0; round < rounds; ++round) {
        for (int turn = 0; turn < 2; ++turn) {
            const int side = (round + turn) % 2;
            QProcess process;
            process.setProcessEnvironment(environment);
            process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), kinds[side], path});
            process.waitForFinished(-1);
            Result result;
            if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0
                || !readChildResult(process.readAllStandardOutput(), kFields, result)) {
                std::fprintf(stderr, "%s: the run failed\n", qPrintable(kinds[side]));
                return 1;
            }
            for (const QString &note : result.notes)
                std::fprintf(stderr, "%s\n", qPrintable(note));
            samples[side].push_back(result.loadMs);
            cpu[side].push_back(result.cpuMs);
            std::printf("round %d %s %.1f ms, processor %.1f ms\n", round + 1, qPrintable(kinds[side]), result.loadMs,
                result.cpuMs);
            std::fflush(stdout);
        }
    }
    for (int side = 0; side < 2; ++side) {
        const auto [low, high] = std::minmax_element(samples[side].begin(), samples[side].end());
        std::printf("%s: median %.1f ms [%.1f-%.1f], processor %.1f ms\n", qPrintable(kinds[side]),
            medianOfRuns(samples[side]), *low, *high, medianOfRuns(cpu[side]));
    }
    std::printf("ratio compareload %.2f\n", medianOfRuns(samples[0]) / medianOfRuns(samples[1]));
    return 0;
}
