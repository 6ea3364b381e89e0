// The text model against QTextDocument on the large DSDT (ORVANE_BENCH_DSDT):
// load the whole text, 10,000 offset-to-line lookups, 1,000 characters typed
// one at a time at line 300,000, and 100 single characters typed at random far
// places. Prints "speedup model-<operation> <QTextDocument time / ours>" last.
#include "editor/text/GapBuffer.h"
#include "editor/text/LineManager.h"

#include <QFile>
#include <QGuiApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The typing benchmark needs a document that has this line; kTyped, kLookups and kJumps are the
// operations in one iteration, not in a whole run.
constexpr int kTypingLine = 300000;
constexpr int kTyped = 1000;
constexpr int kLookups = 10000;
constexpr int kJumps = 100;

double seconds(Clock::time_point a, Clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

// Loaded on first use, which is inside a benchmark and not in main. Without a readable file the
// process ends there with status 2, before any speedup is printed.
const QString &documentText()
{
    static const QString text = [] {
        const QByteArray path = qgetenv("ORVANE_BENCH_DSDT");
        QFile f(QString::fromLocal8Bit(path));
        if (path.isEmpty() || !f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "ORVANE_BENCH_DSDT must name the large DSDT (bench/run sets it)\n");
            std::exit(2);
        }
        return QString::fromUtf8(f.readAll());
    }();
    return text;
}

// Mean seconds per operation, by "<impl>-<operation>".
std::map<std::string, double> &results()
{
    static std::map<std::string, double> r;
    return r;
}

// Pairs the buffer with its line table, which have to change together. The table takes the
// buffer's address, so buffer is declared first.
struct Model {
    GapBuffer buffer;
    LineManager lines {&buffer, 4};
    void load(const QString &text)
    {
        buffer.setText(text);
        // Gets only a length, so the buffer must already hold the text.
        lines.setText(buffer.Length());
    }
    int lineOf(int offset) const { return lines.getLineNumberForOffset(offset, 0); }
    int lineStart(int line) const { return lines.lineOffset(line); }
    int length() const { return buffer.Length(); }
    void type(int offset, const QString &c)
    {
        // Both get the same offset and text, the buffer first as in load(); leaving one out would
        // put line offsets out of step with the characters.
        buffer.insert(offset, c);
        lines.insert(offset, c);
    }
};

// Has the same method names as Model, so the templates below run on either.
struct Document {
    QTextDocument doc;
    // Without this each insertion would also be recorded for undo, and that would be timed too.
    Document() { doc.setUndoRedoEnabled(false); }
    void load(const QString &text) { doc.setPlainText(text); }
    int lineOf(int offset) const { return doc.findBlock(offset).blockNumber(); }
    int lineStart(int line) const { return doc.findBlockByNumber(line).position(); }
    // QTextDocument counts a closing paragraph separator even when it is empty, so one is taken
    // off to get the length of the text.
    int length() const { return doc.characterCount() - 1; }
    void type(int offset, const QString &c)
    {
        QTextCursor cursor(&doc);
        cursor.setPosition(offset);
        cursor.insertText(c);
    }
};

// One instance per type, loaded on first use and shared by lookup, typing and jump. Edits made by
// one benchmark are therefore still there in the next.
template <class Impl> Impl &loaded()
{
    static std::unique_ptr<Impl> impl = [] {
        auto p = std::make_unique<Impl>();
        p->load(documentText());
        return p;
    }();
    return *impl;
}

// The two prefixes must match the ones main looks up, such as "model-typing". A second run of the
// same operation overwrites the first.
template <class Impl> void record(const char *op, double perOperation)
{
    results()[std::string(std::is_same_v<Impl, Model> ? "model-" : "qtextdocument-") + op] = perOperation;
}

template <class Impl> void BM_Load(benchmark::State &state)
{
    const QString &text = documentText();
    double total = 0;
    for (auto _ : state) {
        // Created before the clock starts and destroyed after it stops, so only load() is timed.
        auto impl = std::make_unique<Impl>();
        const auto a = Clock::now();
        impl->load(text);
        const auto b = Clock::now();
        state.SetIterationTime(seconds(a, b));
        total += seconds(a, b);
        benchmark::DoNotOptimize(impl->length());
    }
    record<Impl>("load", total / double(state.iterations()));
}

template <class Impl> void BM_Lookup(benchmark::State &state)
{
    Impl &impl = loaded<Impl>();
    // The fixed seed gives both types the same offsets as long as their lengths agree.
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> at(0, impl.length() - 1);
    std::vector<int> offsets(kLookups);
    for (int &o : offsets)
        o = at(rng);
    double total = 0;
    for (auto _ : state) {
        const auto a = Clock::now();
        long sum = 0;
        for (int o : offsets)
            sum += impl.lineOf(o);
        const auto b = Clock::now();
        // Keeps the sum in use, so the compiler cannot drop the lookups.
        benchmark::DoNotOptimize(sum);
        state.SetIterationTime(seconds(a, b));
        total += seconds(a, b);
    }
    // The time of a whole batch of 10,000 lookups; as both types record it that way, the ratio is
    // unaffected.
    record<Impl>("lookup", total / double(state.iterations()));
}

// Types each character right after the previous one: "a" at start + 1, "b" at start + 2, and "a"
// again at i = 26. Every iteration begins at start + 1 again and pushes the earlier characters
// right, so the line grows by 1,000 each time.
template <class Impl> void BM_Typing(benchmark::State &state)
{
    Impl &impl = loaded<Impl>();
    const int start = impl.lineStart(kTypingLine) + 4;
    impl.type(start, QStringLiteral("x")); // the first edit there is not timed
    double total = 0;
    std::vector<double> each;
    for (auto _ : state) {
        double batch = 0;
        for (int i = 0; i < kTyped; ++i) {
            const QString c(QChar(u'a' + i % 26));
            const auto a = Clock::now();
            impl.type(start + 1 + i, c);
            const auto b = Clock::now();
            batch += seconds(a, b);
            each.push_back(seconds(a, b));
        }
        state.SetIterationTime(batch);
        total += batch;
    }
    // Sorted for the percentile and the maximum. Five iterations give 5,000 samples, so p99 is
    // element 4,950, with 49 samples above it.
    std::sort(each.begin(), each.end());
    // The maximum also catches the scheduler taking the core away; p99 shows the model.
    state.counters["p99_char_us"] = each[each.size() * 99 / 100] * 1e6;
    state.counters["max_char_us"] = each.back() * 1e6;
    // A batch of 0.002 s over 1,000 characters comes out as 2 µs.
    state.counters["mean_char_us"] = total / double(state.iterations()) / kTyped * 1e6;
    record<Impl>("typing", total / double(state.iterations()));
}

template <class Impl> void BM_Jump(benchmark::State &state)
{
    Impl &impl = loaded<Impl>();
    std::mt19937 rng(11);
    double total = 0;
    double worst = 0;
    for (auto _ : state) {
        double batch = 0;
        // Starts in the middle, so the first jump lands in the outer quarter at either end.
        int previous = impl.length() / 2;
        for (int i = 0; i < kJumps; ++i) {
            // Far: at least a quarter of the document away from the previous edit.
            std::uniform_int_distribution<int> at(0, impl.length() - 1);
            int offset = at(rng);
            // Rejects at most about half of the document, so an offset is always found soon. With
            // 24 million characters a jump covers at least 6 million. The drawing is done before
            // the clock starts.
            while (std::abs(offset - previous) < impl.length() / 4)
                offset = at(rng);
            const auto a = Clock::now();
            impl.type(offset, QStringLiteral("j"));
            const auto b = Clock::now();
            batch += seconds(a, b);
            worst = std::max(worst, seconds(a, b));
            previous = offset;
        }
        // Reported per jump, unlike lookup and typing, which report a batch.
        state.SetIterationTime(batch / kJumps);
        total += batch / kJumps;
    }
    state.counters["max_jump_ms"] = worst * 1e3;
    record<Impl>("jump", total / double(state.iterations()));
}

// UseManualTime reports what SetIterationTime was given, so set-up inside the loop does not count.
// The fixed iteration counts also limit how many edits the shared instances take, and in this
// order lookups run before any edit.
BENCHMARK(BM_Load<Model>)->Name("model/load")->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Load<Document>)->Name("qtextdocument/load")->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lookup<Model>)->Name("model/lookup")->UseManualTime()->Iterations(20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Lookup<Document>)
    ->Name("qtextdocument/lookup")
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Typing<Model>)->Name("model/typing")->UseManualTime()->Iterations(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Typing<Document>)
    ->Name("qtextdocument/typing")
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Jump<Model>)->Name("model/jump")->UseManualTime()->Iterations(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Jump<Document>)->Name("qtextdocument/jump")->UseManualTime()->Iterations(2)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // QTextDocument works with fonts, which need a QGuiApplication.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const char *op : {"load", "lookup", "typing", "jump"}) {
        const auto ours = results().find(std::string("model-") + op);
        const auto theirs = results().find(std::string("qtextdocument-") + op);
        // A filter can leave out either side, so a speedup is printed only when both have a
        // result: 50 ms against our 5 ms prints 10.0.
        if (ours != results().end() && theirs != results().end() && ours->second > 0)
            std::printf("speedup model-%s %.1f\n", op, theirs->second / ours->second);
    }
    return 0;
}
