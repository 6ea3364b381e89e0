// Our editor control against the editors a user would pick instead, on the
// documents of bench/run (ORVANE_BENCH_DSDT_20K, _150K, _600K, and _UNIQUE,
// ~600K lines none of which repeats another), offscreen:
//   ours         CodeEditField with "Bracketdef" and its background highlighter
//   qscintilla   QsciScintilla with QsciLexerCPP
//   qplaintext   QPlainTextEdit with a QSyntaxHighlighter carrying Bracketdef's patterns
// Steps, per document and editor:
//   open       setting the text until the first screen is painted with its colours
//   highlight  setting the text until every line is coloured
//   scroll     200 page-downs from the middle line, each painted (mean per page)
//   typing     1,000 characters and 100 Returns at the middle line, p99 of key to
//              painted; the caret is placed, then one turn of the event loop runs
//              before the first key
//   memory     resident memory the open, highlighted document adds, its window
//              shown, exposed and painted (Qt's backing store counted for all)
// The unique document gets open, highlight and memory only.
// Every figure is the median of ORVANE_BENCH_ROUNDS rounds (5 unless set);
// each round runs every editor on every document in a fresh process of its
// own (this binary with --run, and --memory for the memory), the editors'
// order rotating from round to round so that a change of the machine's load
// falls on all of them alike. ORVANE_BENCH_JOBS=N (1 unless set) runs the
// children N at a time, each pinned to a core of its own from the allowed
// set, in the same rotating order, so every editor meets the same neighbours
// over the rounds; the table's first line says how many ran at once.
// The table shows the median and, in brackets,
// the spread (lowest-highest). Prints, last, "ratio <step> <ours / best peer>"
// per step from the medians (the worst document's ratio; memory and typing-max
// the 600K document's), and the unique document's own "ratio <step>-unique".
#include "bench/RuleHighlighter.h"

#include "editor/control/CodeEditField.h"
#include "editor/syntax/HighlightDefinition.h"
#include "editor/syntax/LineHighlighter.h"
#include "editor/text/Message.h"

#include "bench/BenchDocument.h"
#include "bench/ChildResult.h"
#include "bench/ScintillaPeer.h"

#include <QApplication>
#include <QBackingStore>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <malloc.h>
#include <map>
#include <memory>
#include <sched.h>
#include <vector>

namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 800;
constexpr int kPages = 200;
constexpr int kChars = 1000;
constexpr int kReturns = 100;
const char *const kFont = "DejaVu Sans Mono";
constexpr int kFontSize = 11;

struct Result {
    double openMs = -1, highlightMs = -1, scrollMs = -1, typingP99Ms = -1, typingMaxMs = -1, memoryMb = -1;
    // The longest turn of the event loop while ours coloured the document, in
    // wall-clock time and in the event-loop thread's CPU time (which a busy
    // machine taking the core away does not lengthen).
    double longestSliceMs = -1, longestSliceCpuMs = -1;
    QStringList notes;
};

double threadCpuMs()
{
    timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

std::shared_ptr<HighlightDefinition> bracketdef()
{
    static std::shared_ptr<HighlightDefinition> definition = [] {
        QString path = qEnvironmentVariable("ORVANE_BENCH_DEFINITION");
        if (path.isEmpty())
            path = QStringLiteral(ORVANE_SOURCE_DIR "/resources/Definitions/Bracketdef.xml");
        auto d = std::make_shared<HighlightDefinition>();
        if (!d->loadFromXml(QFileInfo(path)))
            qFatal("cannot load %s", qPrintable(path));
        return d;
    }();
    return definition;
}

double msSince(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// Pixels of a clearly coloured hue: the syntax colours, never the black,
// grey and white of plain text, gutter and background.
int colouredPixels(const QImage &image)
{
    const QImage img = image.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const int r = qRed(row[x]), g = qGreen(row[x]), b = qBlue(row[x]);
            if (std::max({r, g, b}) - std::min({r, g, b}) > 60)
                ++count;
        }
    }
    return count;
}

// One keystroke as the window system delivers it: a Return, or a character.
std::unique_ptr<QKeyEvent> keyEvent(QChar key)
{
    const bool ret = key == QLatin1Char('\n');
    return std::make_unique<QKeyEvent>(
        QEvent::KeyPress, ret ? Qt::Key_Return : 0, Qt::NoModifier, ret ? QStringLiteral("\r") : QString(key));
}

double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

// The keystrokes of the typing step: a line of ASL over and over, a Return
// after every 10 characters.
std::vector<QChar> keystrokes()
{
    const QString line = QStringLiteral("Store (Local0, Zero) // typed ");
    std::vector<QChar> keys;
    int typed = 0;
    while (typed < kChars) {
        keys.push_back(line[typed % line.size()]);
        ++typed;
        if (typed % (kChars / kReturns) == 0)
            keys.push_back(QLatin1Char('\n'));
    }
    return keys;
}

// ---------------------------------------------------------------------------
// Ours, through its public paths: setText (which starts the highlighter) and
// real key events.
class OurField : public CodeEditField
{
public:
    OurField()
    {
        setTextFont(QString::fromLatin1(kFont));
        setTextSize(kFontSize);
        setBackColor(Qt::white);
        setTextColor(QColor(0x1E1E1E));
        setGutterBackgroundColor(QColor(0xEEEEEE));
        setLineNumbersColor(QColor(0x666666));
        setDisplayLineNumbers(true);
        // As the editor window sets it up for a definition with code blocks.
        setEnableLineFoldings(bracketdef()->SupportsCodeBlocks());
        setSyntaxDefinition(bracketdef());
        onHighlightingComplete = [this] { done = true; };
        resize(kWidth, kHeight);
        show();
    }

    void open(const QString &text)
    {
        screenDone = done = false;
        linesColoured = 0;
        setText(text); // paints the first screen, then colours it, screen lines first
    }
    void runUntil(const bool &flag)
    {
        while (!flag && highlighter()->isRunning())
            turn();
    }
    // One turn of the event loop (one slice of the highlighter), timed.
    void turn()
    {
        QElapsedTimer wall;
        wall.start();
        const double cpu = threadCpuMs();
        QCoreApplication::processEvents();
        longestTurnCpuMs = std::max(longestTurnCpuMs, threadCpuMs() - cpu);
        longestTurnMs = std::max(longestTurnMs, msSince(wall));
    }
    bool highlighterBusy() { return highlighter()->isRunning(); }
    // Without host scroll bars a scroll paints at once.
    void pageDown() { PageDown(); }
    QImage picture() { return grab().toImage(); }
    void scrollTo(int line) { setScrollPosition(line); }
    using CodeEditField::setCaretPos;

    bool screenDone = false;
    bool done = false;
    int linesColoured = 0;
    double longestTurnMs = 0, longestTurnCpuMs = 0;

protected:
    void receiveMessage(Message &m) override
    {
        if (m.Sender() == highlighter()) {
            const LineHighlighter::Notice kind = LineHighlighter::noticeOf(m);
            linesColoured += kind == LineHighlighter::LineColoured;
            screenDone = screenDone || kind == LineHighlighter::ScreenLinesColoured;
        }
        CodeEditField::receiveMessage(m);
    }
};

Result runOurs(const QString &text, bool timed)
{
    Result r;
    OurField field;
    QCoreApplication::processEvents();
    QElapsedTimer t;
    t.start();
    field.open(text);
    field.runUntil(field.screenDone);
    r.openMs = msSince(t);
    // The check is the harness's, as with the peers: it is left out of the time.
    const int coloured = colouredPixels(field.picture());
    if (!field.screenDone || coloured == 0)
        r.notes << QStringLiteral("ours: first screen not coloured (%1 px)").arg(coloured);
    QElapsedTimer rest;
    rest.start();
    // A run's "done" can be one queued before this text was set: wait for the job.
    while (field.highlighterBusy())
        field.turn();
    r.highlightMs = r.openMs + msSince(rest);
    r.longestSliceMs = field.longestTurnMs;
    r.longestSliceCpuMs = field.longestTurnCpuMs;
    if (field.linesColoured < field.LineCount())
        r.notes << QStringLiteral("ours: %1 of %2 lines coloured").arg(field.linesColoured).arg(field.LineCount());
    if (!timed)
        return r;

    const int middle = field.LineCount() / 2;
    field.scrollTo(middle);
    t.start();
    for (int i = 0; i < kPages; ++i)
        field.pageDown();
    r.scrollMs = msSince(t) / kPages;
    if (field.ScrollPosition() <= middle)
        r.notes << QStringLiteral("ours: did not scroll");

    field.scrollTo(middle - 10);
    field.setCaretPos(field.CharPosAtLineNum(middle));
    // Return re-indents the line it splits, so the check counts what is not blank.
    const auto nonBlank = [](const QString &text) {
        return std::count_if(text.cbegin(), text.cend(), [](QChar c) { return !c.isSpace(); });
    };
    const auto before = nonBlank(field.Text());
    // The caret is placed as by a click; the window settles before the first key.
    QCoreApplication::processEvents();
    std::vector<double> times;
    for (QChar key : keystrokes()) {
        const auto press = keyEvent(key);
        t.start();
        QCoreApplication::sendEvent(&field, press.get());
        times.push_back(msSince(t));
        QCoreApplication::processEvents(); // the highlighter's slices between keys
    }
    r.typingP99Ms = percentile(times, 0.99);
    r.typingMaxMs = percentile(times, 1.0);
    const std::vector<QChar> keys = keystrokes();
    const auto typed = std::count_if(keys.cbegin(), keys.cend(), [](QChar c) { return !c.isSpace(); });
    if (nonBlank(field.Text()) != before + typed)
        r.notes << QStringLiteral("ours: typing lost characters");
    return r;
}

// ---------------------------------------------------------------------------
// QScintilla: styles what it paints; SCI_COLOURISE styles the rest.
Result runScintilla(const QString &text, bool timed)
{
    Result r;
    QsciScintilla editor;
    QsciLexerCPP lexer;
    setUpScintilla(editor, lexer, kFont, kFontSize, kWidth, kHeight);
    QCoreApplication::processEvents();
    QElapsedTimer t;
    t.start();
    editor.setText(text);
    const double set = msSince(t);
    editor.viewport()->repaint();
    r.openMs = msSince(t);
    const long styledOnOpen = editor.SendScintilla(QsciScintilla::SCI_GETENDSTYLED);
    const int coloured = colouredPixels(editor.viewport()->grab().toImage());
    if (styledOnOpen <= 0 || coloured == 0)
        r.notes << QStringLiteral("qscintilla: first screen not coloured (%1 px)").arg(coloured);
    QElapsedTimer c;
    c.start();
    editor.SendScintilla(QsciScintilla::SCI_COLOURISE, 0L, -1L);
    r.highlightMs = set + msSince(c);
    const long length = editor.SendScintilla(QsciScintilla::SCI_GETLENGTH);
    if (editor.SendScintilla(QsciScintilla::SCI_GETENDSTYLED) != length)
        r.notes << QStringLiteral("qscintilla: not styled to the end");
    if (!timed)
        return r;

    const int middle = editor.lines() / 2;
    editor.SendScintilla(QsciScintilla::SCI_SETFIRSTVISIBLELINE, middle);
    editor.viewport()->repaint();
    const long page = editor.SendScintilla(QsciScintilla::SCI_LINESONSCREEN);
    t.start();
    for (int i = 0; i < kPages; ++i) {
        editor.SendScintilla(QsciScintilla::SCI_LINESCROLL, 0L, page);
        editor.viewport()->repaint();
    }
    r.scrollMs = msSince(t) / kPages;
    if (editor.SendScintilla(QsciScintilla::SCI_GETFIRSTVISIBLELINE) <= middle)
        r.notes << QStringLiteral("qscintilla: did not scroll");

    editor.SendScintilla(QsciScintilla::SCI_SETFIRSTVISIBLELINE, middle - 10);
    editor.setCursorPosition(middle, 0);
    editor.setFocus();
    const long before = editor.SendScintilla(QsciScintilla::SCI_GETTEXTLENGTH);
    // The caret is placed as by a click; the window settles before the first key.
    QCoreApplication::processEvents();
    std::vector<double> times;
    for (QChar key : keystrokes()) {
        const auto press = keyEvent(key);
        t.start();
        QCoreApplication::sendEvent(&editor, press.get());
        editor.viewport()->repaint();
        times.push_back(msSince(t));
        QCoreApplication::processEvents();
    }
    r.typingP99Ms = percentile(times, 0.99);
    r.typingMaxMs = percentile(times, 1.0);
    if (editor.SendScintilla(QsciScintilla::SCI_GETTEXTLENGTH) < before + kChars)
        r.notes << QStringLiteral("qscintilla: typing lost characters");
    return r;
}

// ---------------------------------------------------------------------------
// QPlainTextEdit: the highlighter colours the whole document as it is set.
bool blockColoured(const QTextBlock &block)
{
    return block.isValid() && !block.layout()->formats().isEmpty();
}

Result runPlain(const QString &text, bool timed)
{
    Result r;
    QPlainTextEdit editor;
    QFont font(QString::fromLatin1(kFont));
    font.setPointSize(kFontSize);
    editor.setFont(font);
    editor.setLineWrapMode(QPlainTextEdit::NoWrap);
    RuleHighlighter highlighter(editor.document(), *bracketdef());
    editor.resize(kWidth, kHeight);
    editor.show();
    QCoreApplication::processEvents();
    QElapsedTimer t;
    t.start();
    editor.setPlainText(text);
    r.highlightMs = msSince(t);
    editor.viewport()->repaint();
    r.openMs = msSince(t);
    const int coloured = colouredPixels(editor.viewport()->grab().toImage());
    if (coloured == 0)
        r.notes << QStringLiteral("qplaintext: first screen not coloured");
    // The last line holding a pattern's text must carry formats.
    QTextBlock last = editor.document()->lastBlock();
    while (last.isValid() && !last.text().contains(QLatin1Char('}')))
        last = last.previous();
    if (!blockColoured(last) && !last.text().contains(QLatin1Char('}')))
        r.notes << QStringLiteral("qplaintext: last lines not coloured");
    if (!timed)
        return r;

    QScrollBar *bar = editor.verticalScrollBar();
    const int middle = editor.document()->blockCount() / 2;
    bar->setValue(middle);
    editor.viewport()->repaint();
    t.start();
    for (int i = 0; i < kPages; ++i) {
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        editor.viewport()->repaint();
    }
    r.scrollMs = msSince(t) / kPages;
    if (bar->value() <= middle)
        r.notes << QStringLiteral("qplaintext: did not scroll");

    bar->setValue(middle - 10);
    QTextCursor cursor(editor.document()->findBlockByNumber(middle));
    editor.setTextCursor(cursor);
    editor.setFocus();
    const int before = editor.document()->characterCount();
    // The caret is placed as by a click; the window settles before the first key.
    QCoreApplication::processEvents();
    std::vector<double> times;
    for (QChar key : keystrokes()) {
        const auto press = keyEvent(key);
        t.start();
        QCoreApplication::sendEvent(&editor, press.get());
        editor.viewport()->repaint();
        times.push_back(msSince(t));
        QCoreApplication::processEvents();
    }
    r.typingP99Ms = percentile(times, 0.99);
    r.typingMaxMs = percentile(times, 1.0);
    if (editor.document()->characterCount() != before + int(times.size()))
        r.notes << QStringLiteral("qplaintext: typing lost characters");
    return r;
}

using Runner = std::function<Result(const QString &, bool)>;
const std::vector<std::pair<QString, Runner>> &editors()
{
    static const std::vector<std::pair<QString, Runner>> list = {
        {QStringLiteral("ours"), runOurs},
        {QStringLiteral("qscintilla"), runScintilla},
        {QStringLiteral("qplaintext"), runPlain},
    };
    return list;
}

long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    explicit PaintCounter(QWidget &surface) : surface(surface) { surface.installEventFilter(this); }
    ~PaintCounter() override { surface.removeEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }

private:
    QWidget &surface;
};

// Turns the event loop until the window system has exposed `window` and
// `surface` (the widget the editor draws its text on) has been painted since
// `counter` was made: the window as a user sees it, its first screen in Qt's
// backing store. Gives up after a few seconds; the caller checks the count.
void exposeAndPaint(QWidget &window, const PaintCounter &counter)
{
    QElapsedTimer t;
    t.start();
    const auto exposed = [&] { return window.windowHandle() && window.windowHandle()->isExposed(); };
    while ((!exposed() || counter.paints == 0) && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

// Bytes malloc has handed out and not had back, small blocks and mmapped ones.
long mallocInUseKb()
{
    const struct mallinfo2 info = mallinfo2();
    return long((info.uordblks + info.hblkhd) / 1024);
}

// Child: open and fully highlight one document in one editor, then print the
// resident memory that added and the paints its text surface received. Every
// editor goes the same way: shown, the text set, every line coloured, then the
// event loop turned until the window is exposed and painted; the source text
// released and malloc's free pages returned before VmRSS is read. With
// ORVANE_BENCH_MEMORY_STAGES set, prints to stderr the resident memory and
// malloc's bytes in use at each stage, against the same baseline.
int memoryChild(const QString &editor, const QString &path)
{
    bracketdef();
    QWidget warmup; // Qt's own first-widget costs stay out of the figure
    warmup.resize(kWidth, kHeight);
    warmup.show();
    {
        const PaintCounter painted(warmup);
        exposeAndPaint(warmup, painted);
    }
    malloc_trim(0);
    const long before = residentKb();
    const long heapBefore = mallocInUseKb();
    const bool stages = qEnvironmentVariableIsSet("ORVANE_BENCH_MEMORY_STAGES");
    const auto stage = [&](const char *name) {
        if (!stages)
            return;
        malloc_trim(0);
        std::fprintf(stderr, "stage %-10s resident %7ld KB  malloc in use %7ld KB\n", name, residentKb() - before,
            mallocInUseKb() - heapBefore);
    };
    QString text = readBenchDocument(path);
    const auto measure = [&](QWidget &window, QWidget &surface, const std::function<void()> &open,
                             const std::function<void()> &colour) {
        stage("made");
        const PaintCounter painted(surface);
        open();
        stage("text set");
        colour();
        stage("coloured");
        exposeAndPaint(window, painted);
        stage("painted");
        if (stages) {
            // What the window system would show: Qt's backing store of the window.
            QPaintDevice *device = window.backingStore() ? window.backingStore()->paintDevice() : nullptr;
            const bool image = device && device->devType() == QInternal::Image;
            std::fprintf(stderr, "paints %d, coloured pixels in the backing store %d\n", painted.paints,
                image ? colouredPixels(*static_cast<QImage *>(device)) : -1);
        }
        text = QString();
        malloc_trim(0);
        stage("released");
        std::printf("%ld %d\n", residentKb() - before, painted.paints);
        return painted.paints > 0 ? 0 : 2;
    };
    if (editor == QLatin1String("ours")) {
        OurField field; // shown as it is made
        return measure(
            field, field, [&] { field.open(text); }, [&] { field.runUntil(field.done); });
    }
    if (editor == QLatin1String("qscintilla")) {
        QsciScintilla sci;
        QsciLexerCPP lexer;
        sci.setLexer(&lexer);
        sci.resize(kWidth, kHeight);
        sci.show();
        return measure(
            sci, *sci.viewport(), [&] { sci.setText(text); },
            [&] { sci.SendScintilla(QsciScintilla::SCI_COLOURISE, 0L, -1L); });
    }
    if (editor == QLatin1String("qplaintext")) {
        QPlainTextEdit plain;
        RuleHighlighter highlighter(plain.document(), *bracketdef());
        plain.resize(kWidth, kHeight);
        plain.show();
        // The highlighter colours the text as it is set.
        return measure(
            plain, *plain.viewport(), [&] { plain.setPlainText(text); }, [] {});
    }
    return 1;
}

// Megabytes from a --memory child's output, or -1 when the child failed or
// its window was never painted.
double memoryMbOf(const QByteArray &output)
{
    const QList<QByteArray> out = output.trimmed().split(' ');
    return out.size() == 2 && out[1].toInt() > 0 ? out[0].toDouble() / 1024.0 : -1;
}

// The timed figures of a --run child, in this order on its "result" line.
const std::vector<double Result::*> &timedFields()
{
    static const std::vector<double Result::*> fields = {&Result::openMs, &Result::highlightMs, &Result::scrollMs,
        &Result::typingP99Ms, &Result::typingMaxMs, &Result::longestSliceMs, &Result::longestSliceCpuMs};
    return fields;
}

// Child: one warm-up (fonts, glyph caches, pattern compilation), then one
// timed run; every step, or only open and highlight.
int runChild(const QString &editor, const QString &path, bool everyStep)
{
    const QString text = readBenchDocument(path);
    for (const auto &[name, run] : editors()) {
        if (name != editor)
            continue;
        run(text, false);
        printChildResult(run(text, everyStep), timedFields());
        return 0;
    }
    return 1;
}

Result timedResultOf(const QString &editor, const QByteArray &out)
{
    Result r;
    if (!readChildResult(out, timedFields(), r))
        r.notes << editor + QStringLiteral(": the run failed");
    return r;
}

// The cores this process may run on (its affinity mask), lowest first.
std::vector<int> allowedCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> cores;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        for (int core = 0; core < CPU_SETSIZE; ++core)
            if (CPU_ISSET(core, &set))
                cores.push_back(core);
    return cores;
}

// One editor on one document in one round: a --run child, then, when memory
// is measured, a --memory child.
struct Task {
    int round;
    QString doc, path, editor;
    bool everyStep;
};

// Runs the tasks' children in the order given, `cores.size()` at a time, each
// pinned to its lane's core (neighbours share the caches and the memory bus,
// never a core); with no cores given, one at a time wherever the system puts
// it. `finished` gets each task's figures as the task ends, and how long its
// children took.
void runTasks(const std::vector<Task> &tasks, const std::vector<int> &cores, bool memory,
    const std::function<void(const Task &, const Result &, int core, double seconds)> &finished)
{
    struct Lane {
        const Task *task = nullptr;
        Result result;
        std::unique_ptr<QProcess> process;
        bool measuringMemory = false;
        QElapsedTimer started;
    };
    std::vector<Lane> lanes(std::max<size_t>(cores.size(), 1));
    const auto spawn = [&](size_t s, const QStringList &args) {
        auto process = std::make_unique<QProcess>();
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        if (!cores.empty()) {
            const int core = cores[s];
            process->setChildProcessModifier([core] {
                cpu_set_t set;
                CPU_ZERO(&set);
                CPU_SET(core, &set);
                sched_setaffinity(0, sizeof set, &set);
            });
        }
        process->start(QCoreApplication::applicationFilePath(), args);
        process->waitForStarted(-1);
        lanes[s].process = std::move(process);
    };
    // The standard output of a child that ended well; empty otherwise.
    const auto outputOf = [](QProcess &process) {
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 ? process.readAllStandardOutput()
                                                                                       : QByteArray();
    };
    size_t next = 0;
    int running = 0;
    // With one lane, a blocking wait; with more, a short one per lane in turn.
    const int waitMs = lanes.size() == 1 ? -1 : 20;
    while (next < tasks.size() || running > 0) {
        for (size_t s = 0; s < lanes.size(); ++s) {
            Lane &lane = lanes[s];
            if (!lane.task) {
                if (next == tasks.size())
                    continue;
                lane.task = &tasks[next++];
                lane.measuringMemory = false;
                lane.started.start();
                ++running;
                spawn(s, {QStringLiteral("--run"), lane.task->editor, lane.task->path,
                             lane.task->everyStep ? QStringLiteral("all") : QStringLiteral("open")});
                continue;
            }
            QProcess &process = *lane.process;
            if (process.state() != QProcess::NotRunning && !process.waitForFinished(waitMs))
                continue;
            const QByteArray out = outputOf(process);
            if (!lane.measuringMemory) {
                lane.result = timedResultOf(lane.task->editor, out);
                if (memory) {
                    lane.measuringMemory = true;
                    spawn(s, {QStringLiteral("--memory"), lane.task->editor, lane.task->path});
                    continue;
                }
            } else if ((lane.result.memoryMb = memoryMbOf(out)) < 0) {
                lane.result.notes << lane.task->editor
                                         + QStringLiteral(": memory run failed or its window was never painted");
            }
            finished(*lane.task, lane.result, cores.empty() ? -1 : cores[s], double(lane.started.elapsed()) / 1e3);
            lane.task = nullptr;
            lane.process.reset();
            --running;
        }
    }
}

// The figures of one step over the rounds: failed or skipped ones (< 0) left out.
struct Spread {
    double median = -1, low = -1, high = -1;
};

Spread spreadOf(std::vector<double> v)
{
    v.erase(std::remove_if(v.begin(), v.end(), [](double x) { return x < 0; }), v.end());
    if (v.empty())
        return {};
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    const double median = n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    return {median, v.front(), v.back()};
}

QString cell(const Spread &s, int decimals = 1)
{
    if (s.median < 0)
        return QStringLiteral("-");
    const QString median = QString::number(s.median, 'f', decimals);
    if (s.low == s.high)
        return median;
    return QStringLiteral("%1 [%2-%3]")
        .arg(median, QString::number(s.low, 'f', decimals), QString::number(s.high, 'f', decimals));
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 4 && args[1] == QLatin1String("--memory"))
        return memoryChild(args[2], args[3]);
    if (args.size() == 5 && args[1] == QLatin1String("--run"))
        return runChild(args[2], args[3], args[4] == QLatin1String("all"));

    // Optional filters: editor names and documents (20K, 150K, 600K, unique).
    QStringList onlyEditors, onlySizes;
    bool memory = true;
    for (const QString &a : args.mid(1)) {
        if (a == QLatin1String("--no-memory"))
            memory = false;
        else if (a.endsWith(QLatin1Char('K')) || a == QLatin1String("unique"))
            onlySizes << a;
        else
            onlyEditors << a;
    }
    const int rounds = std::max(1, qEnvironmentVariableIntValue("ORVANE_BENCH_ROUNDS") > 0
                                       ? qEnvironmentVariableIntValue("ORVANE_BENCH_ROUNDS")
                                       : 5);

    struct Doc {
        QString size, path;
        bool everyStep;
    };
    std::vector<Doc> docs;
    for (const char *size : {"20K", "150K", "600K", "UNIQUE"}) {
        const QString path = qEnvironmentVariable((QByteArray("ORVANE_BENCH_DSDT_") + size).constData());
        // "unique" on the command line and in the table, as the ratio lines name it.
        const QString name = qstrcmp(size, "UNIQUE") == 0 ? QStringLiteral("unique") : QString::fromLatin1(size);
        if (!path.isEmpty() && (onlySizes.isEmpty() || onlySizes.contains(name)))
            docs.push_back({name, path, name != QLatin1String("unique")});
    }
    if (docs.empty()) {
        std::fprintf(stderr, "set ORVANE_BENCH_DSDT_20K/_150K/_600K/_UNIQUE (bench/run does)\n");
        return 1;
    }
    std::vector<QString> names;
    for (const auto &entry : editors())
        if (onlyEditors.isEmpty() || onlyEditors.contains(entry.first))
            names.push_back(entry.first);

    // Children at once (ORVANE_BENCH_JOBS, 1 unless set), each on a core of its
    // own taken from this process's allowed set when more than one.
    std::vector<int> cores;
    if (const int jobs = qEnvironmentVariableIntValue("ORVANE_BENCH_JOBS"); jobs > 1) {
        cores = allowedCores();
        if (int(cores.size()) < jobs)
            std::fprintf(stderr, "ORVANE_BENCH_JOBS=%d: only %zu cores allowed, running %zu at once\n", jobs,
                cores.size(), cores.size());
        cores.resize(std::min(cores.size(), size_t(jobs)));
    }
    const int atOnce = std::max(1, int(cores.size()));

    // Rounds in order, each round's documents in order, the editors' order
    // rotating from round to round: with several at once, every editor starts
    // beside each of the others in turn.
    std::vector<Task> tasks;
    for (int round = 0; round < rounds; ++round)
        for (const Doc &doc : docs)
            for (size_t k = 0; k < names.size(); ++k)
                tasks.push_back({round, doc.size, doc.path, names[(k + size_t(round)) % names.size()], doc.everyStep});

    // document, editor -> one Result per round
    std::map<QString, std::map<QString, std::vector<Result>>> runs;
    runTasks(tasks, cores, memory, [&](const Task &task, const Result &r, int core, double seconds) {
        runs[task.doc][task.editor].push_back(r);
        // Each run's figures as it ends, so that a long run can be followed.
        std::fprintf(stderr,
            "round %d %s %s%s: open %.1f highlight %.1f slice %.2f cpu %.2f scroll %.2f p99 %.2f "
            "max %.2f memory %.0f (%.0f s)\n",
            task.round + 1, qPrintable(task.doc), qPrintable(task.editor),
            core < 0 ? "" : qPrintable(QStringLiteral(" (core %1)").arg(core)), r.openMs, r.highlightMs,
            r.longestSliceMs, r.longestSliceCpuMs, r.scrollMs, r.typingP99Ms, r.typingMaxMs, r.memoryMb, seconds);
    });

    // document, editor -> median per step
    std::map<QString, std::map<QString, Result>> medians;
    const auto stepSpread = [&](const QString &doc, const QString &name, double Result::*field) {
        std::vector<double> values;
        for (const Result &r : runs[doc][name])
            values.push_back(r.*field);
        return spreadOf(values);
    };

    std::printf("\n%d rounds; median [lowest-highest]; %s\n", rounds,
        atOnce == 1
            ? "one child process at a time"
            : qPrintable(QStringLiteral("%1 child processes at once, each pinned to a core of its own").arg(atOnce)));
    std::printf("\n| document | editor | open ms | full highlight ms | longest slice ms: wall / thread CPU | "
                "scroll ms/page | typing p99 ms | typing max ms | memory MB |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|\n");
    QStringList notes;
    for (const Doc &doc : docs) {
        for (const QString &name : names) {
            if (!runs[doc.size].count(name))
                continue;
            Result &m = medians[doc.size][name];
            const std::vector<std::pair<double Result::*, int>> columns = {{&Result::openMs, 1},
                {&Result::highlightMs, 1}, {&Result::longestSliceMs, 2}, {&Result::longestSliceCpuMs, 2},
                {&Result::scrollMs, 2}, {&Result::typingP99Ms, 2}, {&Result::typingMaxMs, 2}, {&Result::memoryMb, 0}};
            QStringList cells;
            for (const auto &[field, decimals] : columns) {
                const Spread s = stepSpread(doc.size, name, field);
                m.*field = s.median;
                cells << cell(s, decimals);
            }
            const QString slice
                = cells[2] == QLatin1String("-") ? QStringLiteral("-") : cells[2] + QStringLiteral(" / ") + cells[3];
            std::printf("| %s | %s | %s | %s | %s | %s | %s | %s | %s |\n", qPrintable(doc.size), qPrintable(name),
                qPrintable(cells[0]), qPrintable(cells[1]), qPrintable(slice), qPrintable(cells[4]),
                qPrintable(cells[5]), qPrintable(cells[6]), qPrintable(cells[7]));
            for (const Result &r : runs[doc.size][name])
                for (const QString &n : r.notes)
                    if (!notes.contains(doc.size + QStringLiteral(": ") + n))
                        notes << doc.size + QStringLiteral(": ") + n;
        }
    }
    for (const QString &n : notes)
        std::printf("note %s\n", qPrintable(n));

    // Ours / best peer per document from the medians. A step's ratio over the documents it is judged on: the worst of them.
    // Memory and the worst single key are judged where the goals set them, on
    // the 600K document; the unique document has ratio lines of its own.
    const auto ratio = [&](double Result::*field, const QString &only, bool unique) {
        double worst = -1;
        for (const Doc &doc : docs) {
            if ((doc.size == QLatin1String("unique")) != unique || (!only.isEmpty() && doc.size != only))
                continue;
            auto &row = medians[doc.size];
            if (!row.count(QStringLiteral("ours")))
                continue;
            const double ours = row[QStringLiteral("ours")].*field;
            double best = -1;
            for (const auto &[name, r] : row)
                if (name != QLatin1String("ours") && r.*field > 0 && (best < 0 || r.*field < best))
                    best = r.*field;
            if (ours > 0 && best > 0)
                worst = std::max(worst, ours / best);
        }
        return worst;
    };
    const QString big = QStringLiteral("600K");
    const std::vector<std::tuple<const char *, double Result::*, QString, bool>> lines
        = {{"open", &Result::openMs, QString(), false}, {"highlight", &Result::highlightMs, QString(), false},
            {"scroll", &Result::scrollMs, QString(), false}, {"typing", &Result::typingP99Ms, QString(), false},
            {"typing-max", &Result::typingMaxMs, big, false}, {"memory", &Result::memoryMb, big, false},
            {"highlight-unique", &Result::highlightMs, QString(), true},
            {"memory-unique", &Result::memoryMb, QString(), true}, {"open-unique", &Result::openMs, QString(), true}};
    for (const auto &[step, field, only, unique] : lines)
        if (const double r = ratio(field, only, unique); r >= 0)
            std::printf("ratio %s %.2f\n", step, r);
    return 0;
}
