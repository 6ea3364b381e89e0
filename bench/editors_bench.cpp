// Our editor control against the editors a user would pick instead, on the
// documents of bench/run (ORVANE_BENCH_DSDT_20K, _150K, _600K), offscreen:
//   ours         CodeEditField with "Bracketdef" and its background highlighter
//   qscintilla   QsciScintilla with QsciLexerCPP
//   qplaintext   QPlainTextEdit with a QSyntaxHighlighter carrying Bracketdef's patterns
// Steps, per document and editor:
//   open       setting the text until the first screen is painted with its colours
//   highlight  setting the text until every line is coloured
//   scroll     200 page-downs from the middle line, each painted (mean per page)
//   typing     1,000 characters and 100 Returns at the middle line, p99 of key to painted
//   memory     resident memory the open, highlighted document adds, one process
//              per editor and document (this binary run with --memory)
// Prints the table and, last, "ratio <step> <ours / best peer>" per step (the
// worst document's ratio).
#include "bench/RuleHighlighter.h"

#include "editor/control/CodeEditField.h"
#include "editor/syntax/HighlightDefinition.h"
#include "editor/syntax/LineHighlighter.h"
#include "editor/text/Message.h"

#include <Qsci/qsciscintilla.h>
#include <Qsci/qscilexercpp.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <malloc.h>
#include <memory>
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
    double longestSliceMs = -1;
    QStringList notes;
};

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

QString readDocument(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return QString::fromUtf8(file.readAll());
}

double msSince(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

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
    return std::make_unique<QKeyEvent>(QEvent::KeyPress, ret ? Qt::Key_Return : 0, Qt::NoModifier,
                                       ret ? QStringLiteral("\r") : QString(key));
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
class OurField : public CodeEditField {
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
        setSyntaxDefinition(bracketdef());
        onHighlightingComplete = [this] { done = true; };
        resize(kWidth, kHeight);
        show();
    }

    void open(const QString &text)
    {
        screenDone = done = false;
        linesColoured = 0;
        setText(text);  // paints the first screen, then colours it, screen lines first
    }
    void runUntil(const bool &flag)
    {
        while (!flag && highlighter()->isRunning())
            QCoreApplication::processEvents();
    }
    bool highlighterBusy() { return highlighter()->isRunning(); }
    // Without host scroll bars a scroll paints at once.
    void pageDown() { PageDown(); }
    QImage picture() { return grab().toImage(); }
    void scrollTo(int line) { setScrollPosition(line); }
    long longestSliceNs() { return long(highlighter()->longestSliceNanoseconds()); }
    using CodeEditField::setCaretPos;

    bool screenDone = false;
    bool done = false;
    int linesColoured = 0;

protected:
    void receiveMessage(Message &m) override
    {
        if (m.Sender() == highlighter()) {
            const int kind = m.Info(1).toInt();
            linesColoured += kind == 1;
            screenDone = screenDone || kind == 2;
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
        QCoreApplication::processEvents();
    r.highlightMs = r.openMs + msSince(rest);
    r.longestSliceMs = double(field.longestSliceNs()) / 1e6;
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
    std::vector<double> times;
    for (QChar key : keystrokes()) {
        const auto press = keyEvent(key);
        t.start();
        QCoreApplication::sendEvent(&field, press.get());
        times.push_back(msSince(t));
        QCoreApplication::processEvents();  // the highlighter's slices between keys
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
    QFont font(QString::fromLatin1(kFont));
    font.setPointSize(kFontSize);
    lexer.setDefaultFont(font);
    lexer.setFont(font);
    editor.setLexer(&lexer);
    editor.setMarginLineNumbers(0, true);
    editor.setMarginWidth(0, QStringLiteral("0000000"));
    editor.resize(kWidth, kHeight);
    editor.show();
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

// Child: open and fully highlight one document in one editor, then print the
// resident memory that added, with the source text already released.
int memoryChild(const QString &editor, const QString &path)
{
    bracketdef();
    QWidget warmup;  // Qt's own first-widget costs stay out of the figure
    warmup.show();
    QCoreApplication::processEvents();
    malloc_trim(0);
    const long before = residentKb();
    std::unique_ptr<QObject> keep;
    QString text = readDocument(path);
    if (editor == QLatin1String("ours")) {
        auto field = std::make_unique<OurField>();
        field->open(text);
        field->runUntil(field->done);
        text = QString();
        malloc_trim(0);
        std::printf("%ld\n", residentKb() - before);
        return 0;
    }
    if (editor == QLatin1String("qscintilla")) {
        QsciScintilla sci;
        QsciLexerCPP lexer;
        sci.setLexer(&lexer);
        sci.resize(kWidth, kHeight);
        sci.show();
        sci.setText(text);
        sci.SendScintilla(QsciScintilla::SCI_COLOURISE, 0L, -1L);
        sci.viewport()->repaint();
        text = QString();
        malloc_trim(0);
        std::printf("%ld\n", residentKb() - before);
        return 0;
    }
    QPlainTextEdit plain;
    RuleHighlighter highlighter(plain.document(), *bracketdef());
    plain.resize(kWidth, kHeight);
    plain.show();
    plain.setPlainText(text);
    plain.viewport()->repaint();
    text = QString();
    malloc_trim(0);
    std::printf("%ld\n", residentKb() - before);
    return 0;
}

double memoryOf(const QString &editor, const QString &path)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--memory"), editor, path});
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        return -1;
    return child.readAllStandardOutput().trimmed().toDouble() / 1024.0;
}

QString cell(double v, int decimals = 1) { return v < 0 ? QStringLiteral("-") : QString::number(v, 'f', decimals); }

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 4 && args[1] == QLatin1String("--memory"))
        return memoryChild(args[2], args[3]);

    // Optional filters: editor names and document sizes (20K, 150K, 600K).
    QStringList onlyEditors, onlySizes;
    bool memory = true;
    for (const QString &a : args.mid(1)) {
        if (a == QLatin1String("--no-memory"))
            memory = false;
        else if (a.endsWith(QLatin1Char('K')))
            onlySizes << a;
        else
            onlyEditors << a;
    }

    struct Doc { QString size, path; };
    std::vector<Doc> docs;
    for (const char *size : {"20K", "150K", "600K"}) {
        const QString path = qEnvironmentVariable((QByteArray("ORVANE_BENCH_DSDT_") + size).constData());
        if (!path.isEmpty() && (onlySizes.isEmpty() || onlySizes.contains(QLatin1String(size))))
            docs.push_back({QLatin1String(size), path});
    }
    if (docs.empty()) {
        std::fprintf(stderr, "set ORVANE_BENCH_DSDT_20K/_150K/_600K (bench/run does)\n");
        return 1;
    }

    std::map<QString, std::map<QString, Result>> results;  // document, editor
    for (const Doc &doc : docs) {
        const QString text = readDocument(doc.path);
        for (const auto &[name, run] : editors()) {
            if (!onlyEditors.isEmpty() && !onlyEditors.contains(name))
                continue;
            run(text, false);  // warm-up: fonts, glyph caches, pattern compilation
            Result r = run(text, true);
            if (memory)
                r.memoryMb = memoryOf(name, doc.path);
            results[doc.size][name] = r;
            std::fprintf(stderr, "done %s %s\n", qPrintable(doc.size), qPrintable(name));
        }
    }

    std::printf("\n| document | editor | open ms | full highlight ms | scroll ms/page | typing p99 ms (max) | memory MB |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    QStringList notes;
    for (const Doc &doc : docs) {
        for (const auto &[name, run] : editors()) {
            auto it = results[doc.size].find(name);
            if (it == results[doc.size].end())
                continue;
            const Result &r = it->second;
            QString highlight = cell(r.highlightMs);
            if (r.longestSliceMs >= 0)
                highlight += QStringLiteral(" (longest slice %1)").arg(cell(r.longestSliceMs, 2));
            std::printf("| %s | %s | %s | %s | %s | %s (%s) | %s |\n", qPrintable(doc.size), qPrintable(name),
                        qPrintable(cell(r.openMs)), qPrintable(highlight), qPrintable(cell(r.scrollMs, 2)),
                        qPrintable(cell(r.typingP99Ms, 2)), qPrintable(cell(r.typingMaxMs, 2)),
                        qPrintable(cell(r.memoryMb, 0)));
            for (const QString &n : r.notes)
                notes << doc.size + QStringLiteral(": ") + n;
        }
    }
    for (const QString &n : notes)
        std::printf("note %s\n", qPrintable(n));

    // Worst document's ratio per step.
    const std::vector<std::pair<const char *, double Result::*>> steps = {
        {"open", &Result::openMs}, {"highlight", &Result::highlightMs}, {"scroll", &Result::scrollMs},
        {"typing", &Result::typingP99Ms}, {"memory", &Result::memoryMb}};
    for (const auto &[step, member] : steps) {
        double worst = -1;
        for (const Doc &doc : docs) {
            auto &row = results[doc.size];
            if (!row.count(QStringLiteral("ours")))
                continue;
            const double ours = row[QStringLiteral("ours")].*member;
            double best = -1;
            for (const auto &[name, r] : row)
                if (name != QLatin1String("ours") && r.*member > 0 && (best < 0 || r.*member < best))
                    best = r.*member;
            if (ours > 0 && best > 0)
                worst = std::max(worst, ours / best);
        }
        if (worst >= 0)
            std::printf("ratio %s %.2f\n", step, worst);
    }
    return 0;
}
