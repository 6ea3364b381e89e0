// One line of 1 MB, 10 MB and 50 MB of ASL (no line end anywhere), offscreen:
//   ours-plain    CodeEditField without a definition
//   ours          CodeEditField with "Bracketdef", its highlighter running
//   qscintilla    QsciScintilla with QsciLexerCPP
// Steps, per document and editor:
//   load       setting the text until the first screen is painted (ours: with its colours)
//   jump       Ctrl+End right after the first screen, the line not coloured
//              or measured yet, until the screen is painted (ours leaves the
//              row's text to the measuring slices that follow: it shows once
//              they reach the end; QScintilla lays the line out in the key)
//   end        100 characters typed at the line's end (Ctrl+End first): p99 and
//              worst of key to painted, the event loop turned between keys;
//              an editor that has spent ORVANE_BENCH_LONGLINE_PHASE_S seconds
//              (10 unless set) on the keys of one step types no more there,
//              and its figures are those of the keys it typed (QScintilla
//              takes seconds a key on the longest line)
//   middle     the same in the middle of the line
//   turn       ours only: the longest turn of the event loop between the keys
//              (a slice of the highlighter, a caret blink), which a key typed
//              meanwhile waits for
//   colouring  ours only: the longest turn of the event loop while the
//              highlighter finishes the line after the first screen
//   jump-show  in a child of its own, in the font the editor window gives
//              its editor (the system's smallest readable font, proportional,
//              where characters are not as wide as the estimate of a line
//              not measured yet takes them): the line coloured (ours: until
//              the highlighter stops; QScintilla styles it for its first
//              screen), the caret set to the middle of the line, until the
//              caret is on screen for good: the time it last came into view,
//              in view from then on at every turn of the event loop until the
//              line is measured (ours measures it in slices meanwhile)
//   measured   ours only: the same jump until the line is measured
// Every figure is the median of ORVANE_BENCH_ROUNDS rounds (3 unless set),
// the editors' order rotating from round to round, each run in a fresh child
// process. ORVANE_BENCH_LONGLINE_MB picks the lengths ("1,10,50" unless set),
// ORVANE_BENCH_LONGLINE_TEXT the line:
//   mixed         (unless set) statements, blocks, strings and comments
//   open-comment  the same without comment ends, after a "/*" that opens the line
//   one-block     one statement over and over and a "{" at the very end
// Prints, last, "ratio longline-<step>-<MB>mb <ours / qscintilla>" for load, the jump,
// the jump-show and the keystroke p99 and worst at the end and middle (ours with Bracketdef,
// and ours-plain where it is slower), and "p99 longline-<MB>mb <worst p99 of
// ours in ms>".
#include "editor/control/CaretBlinker.h"
#include "editor/control/CodeEditField.h"
#include "editor/syntax/HighlightDefinition.h"
#include "editor/syntax/LineHighlighter.h"
#include "editor/text/Message.h"

#include "bench/ChildResult.h"
#include "bench/ScintillaPeer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 800;
constexpr int kKeys = 100;
const char *const kFont = "DejaVu Sans Mono";
constexpr int kFontSize = 11;

struct Result {
    double loadMs = -1, jumpMs = -1, endP99 = -1, endMax = -1, middleP99 = -1, middleMax = -1, turnMs = -1,
           colouringTurnMs = -1, jumpShowMs = -1, jumpShowTurns = -1, measuredMs = -1;
    QStringList notes;
};

const std::vector<double Result::*> &fields()
{
    static const std::vector<double Result::*> f = {&Result::loadMs, &Result::jumpMs, &Result::endP99, &Result::endMax,
        &Result::middleP99, &Result::middleMax, &Result::turnMs, &Result::colouringTurnMs};
    return f;
}

// What the jump-show child reports.
const std::vector<double Result::*> &jumpFields()
{
    static const std::vector<double Result::*> f
        = {&Result::jumpShowMs, &Result::jumpShowTurns, &Result::measuredMs};
    return f;
}

const std::vector<double Result::*> &allFields()
{
    static const std::vector<double Result::*> f = [] {
        std::vector<double Result::*> all = fields();
        all.insert(all.end(), jumpFields().begin(), jumpFields().end());
        return all;
    }();
    return f;
}

std::shared_ptr<HighlightDefinition> bracketdef()
{
    static std::shared_ptr<HighlightDefinition> definition = [] {
        const QString path = QStringLiteral(ORVANE_SOURCE_DIR "/resources/Definitions/Bracketdef.xml");
        auto d = std::make_shared<HighlightDefinition>();
        if (!d->loadFromXml(QFileInfo(path)))
            qFatal("cannot load %s", qPrintable(path));
        return d;
    }();
    return definition;
}

// `megabytes` of ASL on one line, made of one piece over and over, of the kind
// ORVANE_BENCH_LONGLINE_TEXT names.
QString longLine(int megabytes)
{
    const QString kind = qEnvironmentVariable("ORVANE_BENCH_LONGLINE_TEXT", QStringLiteral("mixed"));
    QString head;
    QString piece = QStringLiteral(
        "Device (PCI0) { Name (_HID, EisaId (\"PNP0A08\")) /* host bridge */ Method (_STA, 0, NotSerialized) "
        "{ If (LEqual (OSYS, 0x07D1)) { Store (Local0, Zero) } Return (0x0F) } } ");
    QString tail;
    if (kind == QLatin1String("open-comment")) {
        head = QStringLiteral("/* ");
        piece.remove(QStringLiteral(" */"));
    } else if (kind == QLatin1String("one-block")) {
        piece = QStringLiteral("Store (Local0, Zero) ");
        tail = QStringLiteral("{");
    } else if (kind != QLatin1String("mixed")) {
        qFatal("unknown ORVANE_BENCH_LONGLINE_TEXT %s", qPrintable(kind));
    }
    const qsizetype size = qsizetype(megabytes) * 1024 * 1024;
    QString text = head;
    text.reserve(size + piece.size());
    while (text.size() < size - tail.size())
        text += piece;
    text.truncate(size - tail.size());
    return text + tail;
}

double msSince(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? -1 : v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

std::unique_ptr<QKeyEvent> charKey(QChar c)
{
    return std::make_unique<QKeyEvent>(
        QEvent::KeyPress, c == QLatin1Char(' ') ? int(Qt::Key_Space) : int(Qt::Key_A), Qt::NoModifier, QString(c));
}

QChar typedChar(int i)
{
    static const QString word = QStringLiteral("Store (Zero, Local0) ");
    return word.at(i % word.size());
}

class OurField : public CodeEditField
{
public:
    explicit OurField(bool coloured)
    {
        setTextFont(QString::fromLatin1(kFont));
        setTextSize(kFontSize);
        setBackColor(Qt::white);
        setTextColor(QColor(0x1E1E1E));
        setDisplayLineNumbers(true);
        if (coloured) {
            setEnableLineFoldings(bracketdef()->SupportsCodeBlocks());
            setSyntaxDefinition(bracketdef());
        }
        resize(kWidth, kHeight);
        show();
        setFocus();
        QFocusEvent focus(QEvent::FocusIn);
        QCoreApplication::sendEvent(this, &focus);
    }
    using CodeEditField::setCaretPos;
    bool screenDone = false;
    double longestTurnMs = 0;

    void turn()
    {
        QElapsedTimer t;
        t.start();
        QCoreApplication::processEvents();
        longestTurnMs = std::max(longestTurnMs, msSince(t));
    }
    bool busy() { return highlighter()->isRunning(); }
    bool measuring() { return longLineTimer && longLineTimer->isActive(); }
    // The caret's row and x inside the text area.
    bool caretShown()
    {
        const int row = CaretLine() - ScrollPosition();
        if (row < 0 || row >= std::max(MaxVisibleLines(), 1))
            return false;
        int x = 0;
        int y = 0;
        XYAtCharPos(CaretPos(), x, y);
        return x >= LeftMarginOffset() + LineNumOffset() && x < width();
    }

protected:
    void receiveMessage(Message &m) override
    {
        if (m.Sender() == highlighter() && LineHighlighter::noticeOf(m) == LineHighlighter::ScreenLinesColoured)
            screenDone = true;
        CodeEditField::receiveMessage(m);
    }
};

double phaseBudgetMs()
{
    const int seconds = qEnvironmentVariableIntValue("ORVANE_BENCH_LONGLINE_PHASE_S");
    return 1000.0 * (seconds > 0 ? seconds : 10);
}

// Types kKeys characters, each timed by `press`, the event loop turned between
// them, or fewer once the keys took the phase budget; returns how many.
int typeKeys(
    const std::function<void(QKeyEvent &)> &press, const std::function<void()> &between, double &p99, double &worst)
{
    std::vector<double> times;
    double spent = 0;
    for (int i = 0; i < kKeys && spent < phaseBudgetMs(); ++i) {
        const auto key = charKey(typedChar(i));
        QElapsedTimer t;
        t.start();
        press(*key);
        times.push_back(msSince(t));
        spent += times.back();
        between();
    }
    p99 = percentile(times, 0.99);
    worst = percentile(times, 1.0);
    return int(times.size());
}

Result runOurs(const QString &text, bool coloured)
{
    Result r;
    OurField field(coloured);
    QCoreApplication::processEvents();
    QElapsedTimer t;
    t.start();
    field.setText(text);
    if (coloured)
        while (!field.screenDone && field.busy())
            QCoreApplication::processEvents();
    else
        field.repaint();
    r.loadMs = msSince(t);
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
    t.restart();
    QCoreApplication::sendEvent(&field, &end);
    field.repaint();
    r.jumpMs = msSince(t);
    QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::ControlModifier);
    QCoreApplication::sendEvent(&field, &home);
    // Not timed: what the highlighter has left of the line after the first screen.
    QElapsedTimer idle;
    idle.start();
    field.longestTurnMs = 0;
    while (field.busy() && idle.elapsed() < 600000)
        field.turn();
    if (field.busy())
        r.notes << QStringLiteral("ours: still colouring after 10 minutes");
    if (coloured)
        r.colouringTurnMs = field.longestTurnMs;

    const qsizetype before = field.TextLength();
    const auto press = [&](QKeyEvent &key) { QCoreApplication::sendEvent(&field, &key); };
    const auto between = [&] { field.turn(); };
    field.longestTurnMs = 0;
    QCoreApplication::sendEvent(&field, &end);
    int typed = typeKeys(press, between, r.endP99, r.endMax);
    field.setCaretPos(int(field.TextLength() / 2));
    typed += typeKeys(press, between, r.middleP99, r.middleMax);
    r.turnMs = field.longestTurnMs;
    if (field.TextLength() != before + typed)
        r.notes << QStringLiteral("ours: typing lost characters");
    if (field.LineCount() != 1)
        r.notes << QStringLiteral("ours: the line was split");
    return r;
}

Result runScintilla(const QString &text)
{
    Result r;
    QsciScintilla editor;
    QsciLexerCPP lexer;
    setUpScintilla(editor, lexer, kFont, kFontSize, kWidth, kHeight);
    editor.setFocus();
    QCoreApplication::processEvents();
    QElapsedTimer t;
    t.start();
    editor.setText(text);
    editor.viewport()->repaint();
    r.loadMs = msSince(t);
    t.restart();
    editor.SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
    editor.viewport()->repaint();
    r.jumpMs = msSince(t);
    editor.SendScintilla(QsciScintilla::SCI_DOCUMENTSTART);
    const long before = editor.SendScintilla(QsciScintilla::SCI_GETTEXTLENGTH);
    const auto press = [&](QKeyEvent &key) {
        QCoreApplication::sendEvent(&editor, &key);
        editor.viewport()->repaint();
    };
    const auto between = [] { QCoreApplication::processEvents(); };
    editor.SendScintilla(QsciScintilla::SCI_DOCUMENTEND);
    editor.viewport()->repaint();
    int typed = typeKeys(press, between, r.endP99, r.endMax);
    editor.SendScintilla(QsciScintilla::SCI_GOTOPOS, editor.SendScintilla(QsciScintilla::SCI_GETTEXTLENGTH) / 2);
    editor.viewport()->repaint();
    typed += typeKeys(press, between, r.middleP99, r.middleMax);
    if (editor.SendScintilla(QsciScintilla::SCI_GETTEXTLENGTH) != before + typed)
        r.notes << QStringLiteral("qscintilla: typing lost characters");
    return r;
}

// Turns the event loop after a jump to the middle until the caret is on
// screen for good and `settled` says nothing moves it any more, or a minute
// has passed: when it last came into view, and after how many turns.
void timeJumpShow(const QElapsedTimer &jumped, const std::function<bool()> &shown, const std::function<void()> &turn,
    const std::function<bool()> &settled, Result &r)
{
    int turns = 0;
    r.jumpShowMs = shown() ? msSince(jumped) : -1;
    r.jumpShowTurns = 0;
    while ((r.jumpShowMs < 0 || !settled()) && jumped.elapsed() < 60000) {
        turn();
        ++turns;
        if (!shown()) {
            r.jumpShowMs = -1;
        } else if (r.jumpShowMs < 0) {
            r.jumpShowMs = msSince(jumped);
            r.jumpShowTurns = turns;
        }
    }
    if (r.jumpShowMs < 0)
        r.notes << QStringLiteral("the caret was not on screen a minute after the jump");
    else if (!settled())
        r.notes << QStringLiteral("the line was still measured a minute after the jump, the caret on screen");
}

Result jumpOurs(const QString &text, bool coloured)
{
    Result r;
    OurField field(coloured);
    // As the editor window sets it.
    field.setTextFont(QStringLiteral("smallSystem"));
    field.setTextSize(0);
    QCoreApplication::processEvents();
    field.setText(text);
    QElapsedTimer idle;
    idle.start();
    while (field.busy() && idle.elapsed() < 600000)
        QCoreApplication::processEvents();
    QElapsedTimer t;
    t.start();
    field.setSelStart(int(field.TextLength() / 2));
    field.repaint();
    timeJumpShow(
        t, [&] { return field.caretShown(); }, [&] { field.turn(); }, [&] { return !field.measuring(); }, r);
    r.measuredMs = field.measuring() ? -1 : msSince(t);
    for (QString &note : r.notes)
        note.prepend(QStringLiteral("ours: "));
    return r;
}

Result jumpScintilla(const QString &text)
{
    Result r;
    QsciScintilla editor;
    QsciLexerCPP lexer;
    const QFont font = QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont);
    setUpScintilla(editor, lexer, qPrintable(font.family()), font.pointSize(), kWidth, kHeight);
    editor.setFocus();
    QCoreApplication::processEvents();
    editor.setText(text);
    editor.viewport()->repaint();
    const long middle = editor.SendScintilla(QsciScintilla::SCI_GETTEXTLENGTH) / 2;
    long textLeft = 0;
    for (int margin = 0; margin < 5; ++margin)
        textLeft += editor.SendScintilla(QsciScintilla::SCI_GETMARGINWIDTHN, margin);
    const auto shown = [&] {
        const long x = editor.SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0, middle);
        const long y = editor.SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0, middle);
        return x >= textLeft && x < editor.viewport()->width() && y >= 0 && y < editor.viewport()->height();
    };
    QElapsedTimer t;
    t.start();
    editor.SendScintilla(QsciScintilla::SCI_GOTOPOS, middle);
    editor.viewport()->repaint();
    // It lays the line out in the call: a few turns show whether anything moves it after.
    int after = 0;
    timeJumpShow(
        t, shown,
        [&] {
            QCoreApplication::processEvents();
            editor.viewport()->repaint();
            ++after;
        },
        [&] { return after >= 10; }, r);
    for (QString &note : r.notes)
        note.prepend(QStringLiteral("qscintilla: "));
    return r;
}

int runChild(const QString &editor, int megabytes)
{
    const QString text = longLine(megabytes);
    Result r;
    if (editor == QLatin1String("qscintilla"))
        r = runScintilla(text);
    else
        r = runOurs(text, editor == QLatin1String("ours"));
    printChildResult(r, fields());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 4 && args[1] == QLatin1String("--run"))
        return runChild(args[2], args[3].toInt());
    if (args.size() == 4 && args[1] == QLatin1String("--jump")) {
        const QString text = longLine(args[3].toInt());
        const Result r = args[2] == QLatin1String("qscintilla") ? jumpScintilla(text)
                                                                : jumpOurs(text, args[2] == QLatin1String("ours"));
        printChildResult(r, jumpFields());
        return 0;
    }

    const int rounds = qEnvironmentVariableIntValue("ORVANE_BENCH_ROUNDS") > 0
                           ? qEnvironmentVariableIntValue("ORVANE_BENCH_ROUNDS")
                           : 3;
    QString sizesText = qEnvironmentVariable("ORVANE_BENCH_LONGLINE_MB");
    if (sizesText.isEmpty())
        sizesText = QStringLiteral("1,10,50");
    std::vector<int> sizes;
    for (const QString &s : sizesText.split(QLatin1Char(',')))
        sizes.push_back(s.toInt());
    QStringList editors = {QStringLiteral("ours"), QStringLiteral("ours-plain"), QStringLiteral("qscintilla")};
    if (args.size() > 1)
        editors = args.mid(1);

    // size, editor -> one Result per round
    std::map<int, std::map<QString, std::vector<Result>>> runs;
    QStringList notes;
    for (int round = 0; round < rounds; ++round)
        for (int mb : sizes)
            for (qsizetype k = 0; k < editors.size(); ++k) {
                const QString editor = editors[(k + round) % editors.size()];
                Result r;
                for (const auto &[mode, modeFields] :
                    {std::pair {"--run", &fields()}, std::pair {"--jump", &jumpFields()}}) {
                    QProcess child;
                    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
                    child.start(QCoreApplication::applicationFilePath(),
                        {QString::fromLatin1(mode), editor, QString::number(mb)});
                    child.waitForFinished(-1);
                    if (!readChildResult(child.readAllStandardOutput(), *modeFields, r))
                        r.notes << editor + QStringLiteral(": the %1 run failed").arg(QLatin1String(mode + 2));
                }
                for (const QString &n : r.notes)
                    notes << QStringLiteral("%1mb: %2").arg(mb).arg(n);
                std::fprintf(stderr,
                    "round %d %d MB %s: load %.1f jump %.1f end p99 %.2f max %.2f middle p99 %.2f max %.2f "
                    "turn %.2f colouring %.2f jump-show %.2f (%.0f turns) measured %.1f\n",
                    round + 1, mb, qPrintable(editor), r.loadMs, r.jumpMs, r.endP99, r.endMax, r.middleP99, r.middleMax,
                    r.turnMs, r.colouringTurnMs, r.jumpShowMs, r.jumpShowTurns, r.measuredMs);
                runs[mb][editor].push_back(r);
            }

    std::printf("\n%d rounds, median of each\n\n| line | editor | load ms | jump ms | end p99 ms | end max ms | middle p99 ms "
                "| middle max ms | longest turn ms | longest colouring turn ms | jump-show ms | jump-show turns "
                "| measured ms |\n|---|---|---|---|---|---|---|---|---|---|---|---|---|\n",
        rounds);
    std::map<int, std::map<QString, Result>> medians;
    for (int mb : sizes)
        for (const QString &editor : editors) {
            Result &m = medians[mb][editor];
            for (double Result::*f : allFields()) {
                std::vector<double> v;
                for (const Result &r : runs[mb][editor])
                    v.push_back(r.*f);
                m.*f = medianOfRuns(v);
            }
            const auto fmt = [](double v) { return v < 0 ? QStringLiteral("-") : QString::number(v, 'f', 2); };
            std::printf("| %d MB | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n", mb,
                qPrintable(editor), qPrintable(fmt(m.loadMs)), qPrintable(fmt(m.jumpMs)), qPrintable(fmt(m.endP99)),
                qPrintable(fmt(m.endMax)), qPrintable(fmt(m.middleP99)), qPrintable(fmt(m.middleMax)),
                qPrintable(fmt(m.turnMs)), qPrintable(fmt(m.colouringTurnMs)), qPrintable(fmt(m.jumpShowMs)),
                qPrintable(fmt(m.jumpShowTurns)), qPrintable(fmt(m.measuredMs)));
        }
    notes.removeDuplicates();
    for (const QString &n : notes)
        std::printf("note %s\n", qPrintable(n));

    const std::vector<std::pair<const char *, double Result::*>> steps
        = {{"load", &Result::loadMs}, {"jump", &Result::jumpMs}, {"jump-show", &Result::jumpShowMs},
            {"end-p99", &Result::endP99}, {"end-max", &Result::endMax}, {"middle-p99", &Result::middleP99},
            {"middle-max", &Result::middleMax}};
    const QString peer = QStringLiteral("qscintilla");
    for (int mb : sizes) {
        auto &row = medians[mb];
        for (const auto &[step, field] : steps) {
            double worst = -1;
            for (const QString &ours : {QStringLiteral("ours"), QStringLiteral("ours-plain")})
                if (row.count(ours) && row.count(peer) && row[ours].*field >= 0 && row[peer].*field > 0)
                    worst = std::max(worst, row[ours].*field / row[peer].*field);
            if (worst >= 0)
                std::printf("ratio longline-%s-%dmb %.2f\n", step, mb, worst);
        }
    }
    for (int mb : sizes) {
        double worst = -1;
        for (const QString &ours : {QStringLiteral("ours"), QStringLiteral("ours-plain")})
            if (medians[mb].count(ours))
                worst = std::max({worst, medians[mb][ours].endP99, medians[mb][ours].middleP99});
        if (worst >= 0)
            std::printf("p99 longline-%dmb %.2f\n", mb, worst);
    }
    return 0;
}
