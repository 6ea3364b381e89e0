// Edits whose cost must not grow with the document: the same edits at the
// middle of the ~20,000-line and the ~600,000-line document of bench/run
// (ORVANE_BENCH_DSDT_20K, ORVANE_BENCH_DSDT_600K), in a control set up as the
// editor window sets one up (its properties, the shipped definition, folding
// on), shown offscreen and coloured to the end before anything is timed:
//   return       60 Returns at the middle line, each timed until it has
//                painted, the event loop's turns between them untimed; the
//                median key (the first one, with whatever it does once, is
//                printed apart)
//   paste-undo   the first 10,000 lines of the 20K document pasted at the
//                middle line and undone, each timed until it has painted, the
//                highlighter let finish in between; the median of three
//                paste + Undo pairs
// Every figure is the median of ORVANE_BENCH_ROUNDS (5) rounds, each running
// one fresh process per document, the documents' order alternating from
// round to round. Prints, last, "ratio return-growth <600K / 20K>" and
// "ratio paste-undo-growth <600K / 20K>".
#include "bench/BenchDocument.h"
#include "bench/ChildResult.h"

#include "editor/control/CodeEditField.h"
#include "editor/syntax/HighlightDefinition.h"
#include "editor/syntax/LineHighlighter.h"
#include "platform/WorkingFolder.h"
#include "windows/editor/EditorProperties.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kReturns = 60;
constexpr int kPastedLines = 10000;
constexpr int kPasteRounds = 3;

struct Result {
    double returnMs = -1, firstReturnMs = -1, pasteUndoMs = -1, pasteMs = -1, undoMs = -1;
    QStringList notes;
};

const std::vector<double Result::*> &fields()
{
    static const std::vector<double Result::*> f
        = {&Result::returnMs, &Result::firstReturnMs, &Result::pasteUndoMs, &Result::pasteMs, &Result::undoMs};
    return f;
}

double msSince(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

class Field : public CodeEditField
{
public:
    // Turns of the event loop until the highlighter has nothing left.
    void settle()
    {
        QCoreApplication::processEvents();
        while (highlighter()->isRunning())
            QCoreApplication::processEvents();
    }
};

int runChild(const QString &path, const QString &pastedFrom)
{
    const QString text = readBenchDocument(path);
    QString pasted = readBenchDocument(pastedFrom);
    qsizetype cut = 0;
    for (int line = 0; line < kPastedLines && cut >= 0; ++line)
        cut = pasted.indexOf(QLatin1Char('\n'), cut) + 1;
    pasted.truncate(cut);

    auto definition = std::make_shared<HighlightDefinition>();
    if (!definition->loadFromXml(QFileInfo(WorkingFolder::resource(QStringLiteral("Definitions/Bracketdef.xml")))))
        qFatal("cannot load the definition");
    Field field;
    field.resize(643, 596);
    applyEditorProperties(&field);
    field.setSyntaxDefinition(definition);
    field.setEnableLineFoldings(true);
    field.show();
    field.activateWindow();
    field.setFocus();
    field.setText(text);
    field.settle();

    Result r;
    const int middle = field.LineCount() / 2;
    field.setScrollPosition(middle - 10);
    field.setSelStart(field.CharPosAtLineNum(middle));
    QCoreApplication::processEvents();
    const int linesBefore = field.LineCount();
    std::vector<double> returns;
    for (int i = 0; i < kReturns; ++i) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QElapsedTimer t;
        t.start();
        QApplication::sendEvent(&field, &key);
        returns.push_back(msSince(t));
        QCoreApplication::processEvents();
    }
    r.firstReturnMs = returns.front();
    r.returnMs = medianOfRuns(returns);
    if (field.LineCount() != linesBefore + kReturns)
        r.notes << QStringLiteral("the Returns did not add their lines");
    field.settle();

    std::vector<double> pairs, pastes, undos;
    QApplication::clipboard()->setText(pasted);
    const int length = field.TextLength();
    for (int i = 0; i < kPasteRounds; ++i) {
        field.setSelStart(field.CharPosAtLineNum(middle));
        QElapsedTimer t;
        t.start();
        field.Paste();
        const double paste = msSince(t);
        if (field.TextLength() != length + pasted.size())
            r.notes << QStringLiteral("the paste did not add its text");
        field.settle();
        t.start();
        field.Undo();
        const double undo = msSince(t);
        if (field.TextLength() != length)
            r.notes << QStringLiteral("Undo did not take the paste back");
        field.settle();
        pastes.push_back(paste);
        undos.push_back(undo);
        pairs.push_back(paste + undo);
    }
    r.pasteUndoMs = medianOfRuns(pairs);
    r.pasteMs = medianOfRuns(pastes);
    r.undoMs = medianOfRuns(undos);
    printChildResult(r, fields());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The definitions come from the bundle; the working folder is the run's own.
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 4 && args[1] == QLatin1String("--run"))
        return runChild(args[2], args[3]);

    const QString small = qEnvironmentVariable("ORVANE_BENCH_DSDT_20K");
    const QString big = qEnvironmentVariable("ORVANE_BENCH_DSDT_600K");
    if (small.isEmpty() || big.isEmpty()) {
        std::fprintf(stderr, "set ORVANE_BENCH_DSDT_20K and ORVANE_BENCH_DSDT_600K (bench/run does)\n");
        return 1;
    }
    const int rounds = std::max(1, qEnvironmentVariableIntValue("ORVANE_BENCH_ROUNDS") > 0
                                       ? qEnvironmentVariableIntValue("ORVANE_BENCH_ROUNDS")
                                       : 5);
    // Per document (0: 20K, 1: 600K), one result per round.
    std::vector<Result> runs[2];
    for (int round = 0; round < rounds; ++round) {
        for (int k = 0; k < 2; ++k) {
            const int doc = (k + round) % 2;
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--run"), doc == 0 ? small : big, small});
            child.waitForFinished(-1);
            Result r;
            if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0
                || !readChildResult(child.readAllStandardOutput(), fields(), r))
                r.notes << QStringLiteral("the run failed");
            for (const QString &n : std::as_const(r.notes))
                std::fprintf(stderr, "round %d %s: %s\n", round + 1, doc == 0 ? "20K" : "600K", qPrintable(n));
            std::fprintf(stderr,
                "round %d %s: Return %.3f ms (first %.3f), paste + Undo %.2f ms (paste %.2f, Undo %.2f)\n", round + 1,
                doc == 0 ? "20K" : "600K", r.returnMs, r.firstReturnMs, r.pasteUndoMs, r.pasteMs, r.undoMs);
            runs[doc].push_back(r);
        }
    }
    const auto med = [&](int doc, double Result::*field) {
        std::vector<double> v;
        for (const Result &r : runs[doc])
            v.push_back(r.*field);
        return medianOfRuns(v);
    };
    std::printf("\n%d rounds, medians, ms | 20K | 600K |\n|---|---|---|\n", rounds);
    const std::pair<const char *, double Result::*> rows[] = {{"Return", &Result::returnMs},
        {"first Return", &Result::firstReturnMs}, {"paste + Undo", &Result::pasteUndoMs},
        {"paste", &Result::pasteMs}, {"Undo", &Result::undoMs}};
    for (const auto &[name, field] : rows)
        std::printf("| %s | %.3f | %.3f |\n", name, med(0, field), med(1, field));
    const auto ratio = [&](double Result::*field) {
        const double a = med(0, field), b = med(1, field);
        return a > 0 && b > 0 ? b / a : -1;
    };
    std::printf("ratio return-growth %.2f\n", ratio(&Result::returnMs));
    std::printf("ratio paste-undo-growth %.2f\n", ratio(&Result::pasteUndoMs));
    return 0;
}
