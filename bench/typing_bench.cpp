// Typing into a large disassembly: 1,000 characters and 100 Returns at line
// 300,000 of a 600,000-line document, each keystroke timed until it is painted,
// against QPlainTextEdit with a QSyntaxHighlighter doing the same in this binary.
// Prints each 99th percentile and "speedup typing <QPlainTextEdit p99 / ours>".
//
// Then the same keystrokes into two controls set up as the editor window sets
// one up (the shipped definition, folding on, the document coloured), one of
// them with a 10-line block folded near the document's start, in interleaved
// rounds: last, "ratio typing-folded <folded / unfolded>", medians of each
// round's 99th percentile.
//
// And the same keystrokes with the caret on the line just below the first
// top-level block (a Scope of some 290,000 lines), that block folded or not,
// each side in a fresh process, the sides taking turns over
// ORVANE_BENCH_ROUNDS (7) rounds: "ratio typing-beside-fold", the larger of
// the two ratios folded / unfolded, of the characters' and of the Returns'
// 99th percentiles (medians of the rounds).

#include "bench/BenchDocument.h"
#include "bench/BenchMain.h"
#include "bench/ChildResult.h"
#include "editor/control/CodeEditField.h"
#include "editor/syntax/HighlightDefinition.h"
#include "editor/syntax/LineHighlighter.h"
#include "editor/text/LineManager.h"
#include "platform/WorkingFolder.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSyntaxHighlighter>
#include <QTextBlock>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kTargetLine = 300000;
constexpr int kCharacters = 1000;
constexpr int kReturns = 100;

const QString &document()
{
    return benchDocument600k();
}

// The keystrokes: words of ASL with a Return after every tenth character.
struct Keystroke {
    int key;
    QString text;
};

std::vector<Keystroke> keystrokes()
{
    std::vector<Keystroke> keys;
    const QString word = QStringLiteral("Store (Zero, Local0) ");
    int typed = 0;
    for (int i = 0; typed < kCharacters; ++i) {
        const QChar c = word.at(i % word.size());
        keys.push_back({c == QChar(' ') ? int(Qt::Key_Space) : int(Qt::Key_A), QString(c)});
        ++typed;
        if (typed % (kCharacters / kReturns) == 0)
            keys.push_back({int(Qt::Key_Return), QStringLiteral("\r")});
    }
    return keys;
}

double percentile99(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    return samples[size_t(double(samples.size() - 1) * 0.99)];
}

class AslHighlighter : public QSyntaxHighlighter
{
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

protected:
    void highlightBlock(const QString &text) override
    {
        static const QRegularExpression keyword(QStringLiteral("\\b(Device|Method|Name|If|Return|Store|Zero|One)\\b"));
        static const QRegularExpression comment(QStringLiteral("//.*$"));
        QTextCharFormat kw;
        kw.setForeground(QColor(0x00, 0x00, 0xC0));
        QTextCharFormat cm;
        cm.setForeground(QColor(0x00, 0x80, 0x00));
        for (auto it = keyword.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            setFormat(int(m.capturedStart()), int(m.capturedLength()), kw);
        }
        const auto m = comment.match(text);
        if (m.hasMatch())
            setFormat(int(m.capturedStart()), int(m.capturedLength()), cm);
    }
};

double gOursP99 = 0;
double gPlainP99 = 0;
double gOursReturnP99 = 0;
double gOursCharacterP99 = 0;

void BM_CodeEditFieldTyping(benchmark::State &state)
{
    CodeEditField field;
    field.setTextFont(QStringLiteral("Monospace"));
    field.setDisplayLineNumbers(true);
    field.resize(800, 900);
    field.show();
    field.setText(document());
    QApplication::processEvents();
    std::vector<double> samples;
    std::vector<double> returns;
    std::vector<double> characters;
    for (auto _ : state) {
        field.setSelStart(field.CharPosAtLineNum(kTargetLine));
        field.setScrollPosition(kTargetLine - 20);
        for (const Keystroke &k : keystrokes()) {
            QKeyEvent key(QEvent::KeyPress, k.key, Qt::NoModifier, k.text);
            const auto start = std::chrono::steady_clock::now();
            QApplication::sendEvent(&field, &key); // a handled key paints once before it returns
            samples.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            (k.key == Qt::Key_Return ? returns : characters).push_back(samples.back());
        }
    }
    gOursP99 = percentile99(samples);
    gOursReturnP99 = percentile99(returns);
    if (std::getenv("ORVANE_TYPING_TRACE")) {
        for (size_t i = 0; i < returns.size(); ++i)
            std::fprintf(stderr, "%.2f%s", returns[i], i % 20 == 19 ? "\n" : " ");
    }
    gOursCharacterP99 = percentile99(characters);
    state.counters["p99_ms"] = gOursP99;
}

void BM_QPlainTextEditTyping(benchmark::State &state)
{
    QPlainTextEdit edit;
    edit.setFont(QFont(QStringLiteral("Monospace")));
    AslHighlighter highlighter(edit.document());
    edit.resize(800, 900);
    edit.show();
    edit.setPlainText(document());
    QApplication::processEvents();
    std::vector<double> samples;
    for (auto _ : state) {
        QTextCursor cursor(edit.document()->findBlockByNumber(kTargetLine));
        edit.setTextCursor(cursor);
        edit.centerCursor();
        for (const Keystroke &k : keystrokes()) {
            QKeyEvent key(QEvent::KeyPress, k.key, Qt::NoModifier, k.text);
            const auto start = std::chrono::steady_clock::now();
            QApplication::sendEvent(&edit, &key);
            edit.viewport()->repaint();
            samples.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
    }
    gPlainP99 = percentile99(samples);
    state.counters["p99_ms"] = gPlainP99;
}

// ---- typing with a block folded ----

constexpr int kFoldedRounds = 7;
constexpr int kFoldedBlockLines = 10;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// A control as the editor window sets one up: the shipped definition and
// folding on, the whole document coloured (block marks included) before
// anything is timed.
class FoldingField : public CodeEditField
{
public:
    using CodeEditField::lines;
    explicit FoldingField(const QString &text = document())
    {
        static const auto definition = [] {
            auto d = std::make_shared<HighlightDefinition>();
            const QString path = WorkingFolder::resource(QStringLiteral("Definitions/Bracketdef.xml"));
            if (!d->loadFromXml(QFileInfo(path)))
                qFatal("cannot load %s", qPrintable(path));
            return d;
        }();
        setTextFont(QStringLiteral("Monospace"));
        setDisplayLineNumbers(true);
        resize(800, 900);
        setSyntaxDefinition(definition);
        setEnableLineFoldings(true);
        show();
        setText(text);
        settle();
    }
    // Lets the highlighter colour what the last keys changed.
    void settle()
    {
        while (highlighter()->isRunning())
            QApplication::processEvents();
    }
    // Folds the first block near the start that spans `count` lines, its
    // start and end included; returns its start line, -1 for none.
    int foldBlockOf(int count)
    {
        LineManager *table = lines();
        for (int line = 0; line < std::min(table->Count(), 5000); ++line) {
            if (table->lineIsBlockStart(line) && table->nextBlockEndLine(line, false) - line + 1 == count) {
                ToggleLineFold(line);
                return line;
            }
        }
        return -1;
    }
    int rowOf(int line) { return lines()->getNumberOfVisibleLinesUpToLine(line); }
    int hiddenLines() { return lines()->invisibleLines(); }
};

double gFoldedP99 = 0;
double gUnfoldedP99 = 0;
int gFoldedAt = -1;

void BM_FoldedTyping(benchmark::State &state)
{
    FoldingField sides[2]; // a block folded, none
    gFoldedAt = sides[0].foldBlockOf(kFoldedBlockLines);
    if (gFoldedAt < 0 || sides[0].hiddenLines() != kFoldedBlockLines - 1) {
        state.SkipWithError("no block of the wanted length near the start");
        return;
    }
    std::vector<double> p99[2];
    for (auto _ : state) {
        for (int round = 0; round < kFoldedRounds; ++round) {
            for (int s = 0; s < 2; ++s) {
                FoldingField &field = sides[s];
                field.settle();
                field.setSelStart(field.CharPosAtLineNum(kTargetLine));
                field.setScrollPosition(field.rowOf(kTargetLine - 20));
                QApplication::processEvents();
                std::vector<double> samples;
                for (const Keystroke &k : keystrokes()) {
                    QKeyEvent key(QEvent::KeyPress, k.key, Qt::NoModifier, k.text);
                    const auto start = std::chrono::steady_clock::now();
                    QApplication::sendEvent(&field, &key);
                    samples.push_back(
                        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
                }
                p99[s].push_back(percentile99(samples));
            }
        }
    }
    gFoldedP99 = median(p99[0]);
    gUnfoldedP99 = median(p99[1]);
    state.counters["folded_p99_ms"] = gFoldedP99;
    state.counters["unfolded_p99_ms"] = gUnfoldedP99;
}

// Fold All through the control, as the menu runs it: on 10,000 blocks nested
// in each other, and on the document. Each is timed once per round, on a
// control unfolded again between rounds; the median is printed.
double gFoldAllNestedMs = 0;
double gFoldAllDocumentMs = 0;

void BM_FoldAll(benchmark::State &state)
{
    constexpr int kNested = 10000;
    const QString nested = QStringLiteral("{\n").repeated(kNested) + QStringLiteral("}\n").repeated(kNested);
    FoldingField fields[2] {FoldingField(nested), FoldingField()};
    std::vector<double> ms[2];
    for (auto _ : state) {
        for (int round = 0; round < kFoldedRounds; ++round) {
            for (int f = 0; f < 2; ++f) {
                fields[f].UnfoldAllLines();
                const auto start = std::chrono::steady_clock::now();
                fields[f].FoldAllLines();
                ms[f].push_back(
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            }
        }
    }
    if (fields[0].hiddenLines() != 2 * kNested - 1)
        state.SkipWithError("the nested blocks did not fold");
    gFoldAllNestedMs = median(ms[0]);
    gFoldAllDocumentMs = median(ms[1]);
}

// ---- typing beside a folded top-level block, fresh processes ----

// What one child reports.
struct BesideFold {
    double characterP99 = -1;
    double returnP99 = -1;
    double hidden = -1; // lines the fold hid (0 on the unfolded side)
    QStringList notes;
};

const std::vector<double BesideFold::*> &besideFoldFields()
{
    static const std::vector<double BesideFold::*> fields
        = {&BesideFold::characterP99, &BesideFold::returnP99, &BesideFold::hidden};
    return fields;
}

// The child: the document coloured, its first top-level block folded or
// not, the keystrokes typed on the line just below that block.
int runBesideFoldChild(bool folded)
{
    FoldingField field;
    LineManager *table = field.lines();
    // The outermost block (the definition block) and the first block inside it.
    int outer = 0;
    while (outer < table->Count() && !table->lineIsBlockStart(outer))
        ++outer;
    int block = outer + 1;
    while (block < table->Count() && !table->lineIsBlockStart(block))
        ++block;
    const int end = table->nextBlockEndLine(block, false);
    BesideFold r;
    if (end < 0) {
        r.notes << QStringLiteral("no top-level block");
        printChildResult(r, besideFoldFields());
        return 0;
    }
    if (folded)
        field.ToggleLineFold(block);
    r.hidden = field.hiddenLines();
    const int line = end + 1;
    field.setSelStart(field.CharPosAtLineNum(line));
    field.setScrollPosition(std::max(field.rowOf(line) - 20, 0));
    QApplication::processEvents();
    std::vector<double> characters;
    std::vector<double> returns;
    for (const Keystroke &k : keystrokes()) {
        QKeyEvent key(QEvent::KeyPress, k.key, Qt::NoModifier, k.text);
        const auto start = std::chrono::steady_clock::now();
        QApplication::sendEvent(&field, &key);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        (k.key == Qt::Key_Return ? returns : characters).push_back(ms);
    }
    r.characterP99 = percentile99(characters);
    r.returnP99 = percentile99(returns);
    printChildResult(r, besideFoldFields());
    return 0;
}

double gBesideFold[2][2] = {{-1, -1}, {-1, -1}}; // [folded, unfolded][characters, Returns]
double gBesideFoldHidden = -1;

void BM_TypingBesideFold(benchmark::State &state)
{
    const int rounds = qEnvironmentVariableIntValue("ORVANE_BENCH_ROUNDS") > 0
                           ? qEnvironmentVariableIntValue("ORVANE_BENCH_ROUNDS")
                           : kFoldedRounds;
    std::vector<double> p99[2][2];
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            // The sides take turns going first.
            for (int k = 0; k < 2; ++k) {
                const int side = (k + round) % 2;
                QProcess child;
                child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
                child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--beside-fold"), side == 0 ? QStringLiteral("folded") : QStringLiteral("unfolded")});
                child.waitForFinished(-1);
                BesideFold r;
                if (!readChildResult(child.readAllStandardOutput(), besideFoldFields(), r) || !r.notes.isEmpty()) {
                    state.SkipWithError("a child failed");
                    return;
                }
                std::fprintf(stderr, "round %d %s: characters p99 %.3f ms, Returns p99 %.3f ms, %.0f lines hidden\n",
                    round + 1, side == 0 ? "folded" : "unfolded", r.characterP99, r.returnP99, r.hidden);
                p99[side][0].push_back(r.characterP99);
                p99[side][1].push_back(r.returnP99);
                if (side == 0)
                    gBesideFoldHidden = r.hidden;
            }
        }
    }
    for (int side = 0; side < 2; ++side)
        for (int kind = 0; kind < 2; ++kind)
            gBesideFold[side][kind] = median(p99[side][kind]);
}

BENCHMARK(BM_CodeEditFieldTyping)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_QPlainTextEditTyping)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FoldedTyping)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FoldAll)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_TypingBesideFold)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::string(argv[1]) == "--beside-fold") {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        return runBesideFoldChild(std::string(argv[2]) == "folded");
    }
    return runEditorBenchmarks(argc, argv, [] {
        std::printf("typing p99 ours %.3f ms (Returns %.3f ms, characters %.3f ms), QPlainTextEdit %.3f ms\n", gOursP99,
            gOursReturnP99, gOursCharacterP99, gPlainP99);
        if (gOursP99 > 0 && gPlainP99 > 0)
            std::printf("speedup typing %.2f\n", gPlainP99 / gOursP99);
        std::printf("fold all: 10,000 nested blocks %.2f ms, the document %.2f ms\n", gFoldAllNestedMs,
            gFoldAllDocumentMs);
        std::printf("typing p99 with a %d-line block folded at line %d %.3f ms, without %.3f ms\n",
            kFoldedBlockLines, gFoldedAt, gFoldedP99, gUnfoldedP99);
        if (gFoldedP99 > 0 && gUnfoldedP99 > 0)
            std::printf("ratio typing-folded %.2f\n", gFoldedP99 / gUnfoldedP99);
        std::printf("typing p99 on the line below a top-level block, %.0f lines folded: characters %.3f ms, Returns "
                    "%.3f ms; unfolded: characters %.3f ms, Returns %.3f ms\n",
            gBesideFoldHidden, gBesideFold[0][0], gBesideFold[0][1], gBesideFold[1][0], gBesideFold[1][1]);
        if (gBesideFold[1][0] > 0 && gBesideFold[1][1] > 0 && gBesideFold[0][0] > 0)
            std::printf("ratio typing-beside-fold %.2f\n",
                std::max(gBesideFold[0][0] / gBesideFold[1][0], gBesideFold[0][1] / gBesideFold[1][1]));
    });
}
