// A double click in the middle of one word that fills a whole line of
// ORVANE_BENCH_DOUBLECLICK_MB megabytes (50 unless set), offscreen:
//   ours        CodeEditField with "Bracketdef", as the editor window sets it up
//   qscintilla  QsciScintilla with QsciLexerCPP
// Not timed: loading the line, colouring it (ours), moving the caret to the
// middle and waiting until the view stands still there. Timed: the two clicks
// of a double click at the middle character, from the first press until the
// second release has selected the word and the view is painted.
// Every figure is the median of ORVANE_BENCH_ROUNDS rounds (5 unless set), the
// editors' order alternating from round to round, each run in a fresh child
// process. Prints, last, "ratio doubleclick-longword-<MB>mb <ours / qscintilla>".
#include "editor/control/CodeEditField.h"
#include "editor/syntax/HighlightDefinition.h"
#include "editor/syntax/LineHighlighter.h"

#include "bench/ChildResult.h"
#include "bench/ScintillaPeer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMouseEvent>
#include <QProcess>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 1000;
constexpr int kHeight = 800;
const char *const kFont = "DejaVu Sans Mono";
constexpr int kFontSize = 11;

struct Result {
    double doubleClickMs = -1;
    QStringList notes;
};

const std::vector<double Result::*> &fields()
{
    static const std::vector<double Result::*> f = {&Result::doubleClickMs};
    return f;
}

int megabytes()
{
    const int mb = qEnvironmentVariableIntValue("ORVANE_BENCH_DOUBLECLICK_MB");
    return mb > 0 ? mb : 50;
}

// Letters and digits only: one word for both editors.
QString oneWord(int mb)
{
    static const QString piece = QStringLiteral("Store0Local1Zero2Device3PCI0_HID4EisaId5PNP0A08");
    const qsizetype size = qsizetype(mb) * 1024 * 1024;
    QString text;
    text.reserve(size + piece.size());
    while (text.size() < size)
        text += piece;
    text.truncate(size);
    return text;
}

double msSince(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// Turns the event loop for `ms` milliseconds.
void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// A double click at `p` as the window system delivers it: press, release, a
// press that Qt reports as the second of a double click, release.
void doubleClick(QWidget *target, QPoint p)
{
    const QPointF at(p);
    const QPointF global(target->mapToGlobal(p));
    const QEvent::Type types[] = {
        QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease};
    for (const QEvent::Type type : types) {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, at, global, Qt::LeftButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &e);
    }
}

std::shared_ptr<HighlightDefinition> bracketdef()
{
    const QString path = QStringLiteral(ORVANE_SOURCE_DIR "/resources/Definitions/Bracketdef.xml");
    auto d = std::make_shared<HighlightDefinition>();
    if (!d->loadFromXml(QFileInfo(path)))
        qFatal("cannot load %s", qPrintable(path));
    return d;
}

class OurField : public CodeEditField
{
public:
    OurField()
    {
        setTextFont(QString::fromLatin1(kFont));
        setTextSize(kFontSize);
        setDisplayLineNumbers(true);
        const auto definition = bracketdef();
        setEnableLineFoldings(definition->SupportsCodeBlocks());
        setSyntaxDefinition(definition);
        resize(kWidth, kHeight);
        show();
        setFocus();
    }
    bool busy() { return highlighter()->isRunning() || (longLineTimer && longLineTimer->isActive()); }
};

Result runOurs(const QString &text)
{
    Result r;
    OurField field;
    QCoreApplication::processEvents();
    field.setText(text);
    const int middle = int(field.TextLength() / 2);
    field.setSelStart(middle);
    QElapsedTimer idle;
    idle.start();
    while (field.busy() && idle.elapsed() < 600000)
        QCoreApplication::processEvents();
    settle(200);
    int x = 0;
    int y = 0;
    field.XYAtCharPos(middle, x, y);
    const QPoint p(x + 1, y - field.TextHeight() / 2);
    if (!field.rect().contains(p))
        r.notes << QStringLiteral("ours: the middle of the line is not on screen");

    QElapsedTimer t;
    t.start();
    doubleClick(&field, p);
    field.repaint();
    r.doubleClickMs = msSince(t);
    if (field.SelStart() != 0 || field.SelLength() != field.TextLength())
        r.notes
            << QStringLiteral("ours: the word was not selected (%1, %2)").arg(field.SelStart()).arg(field.SelLength());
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
    editor.setText(text);
    const long middle = editor.SendScintilla(QsciScintilla::SCI_GETTEXTLENGTH) / 2;
    editor.SendScintilla(QsciScintilla::SCI_GOTOPOS, middle);
    editor.viewport()->repaint();
    settle(200);
    editor.viewport()->repaint();
    const long x = editor.SendScintilla(QsciScintilla::SCI_POINTXFROMPOSITION, 0, middle);
    const long y = editor.SendScintilla(QsciScintilla::SCI_POINTYFROMPOSITION, 0, middle);
    const long height = editor.SendScintilla(QsciScintilla::SCI_TEXTHEIGHT, 0);
    const QPoint p(int(x) + 1, int(y + height / 2));
    if (!editor.viewport()->rect().contains(p))
        r.notes << QStringLiteral("qscintilla: the middle of the line is not on screen");

    QElapsedTimer t;
    t.start();
    doubleClick(editor.viewport(), p);
    editor.viewport()->repaint();
    r.doubleClickMs = msSince(t);
    const long from = editor.SendScintilla(QsciScintilla::SCI_GETSELECTIONSTART);
    const long to = editor.SendScintilla(QsciScintilla::SCI_GETSELECTIONEND);
    if (from != 0 || to != editor.SendScintilla(QsciScintilla::SCI_GETTEXTLENGTH))
        r.notes << QStringLiteral("qscintilla: the word was not selected (%1, %2)").arg(from).arg(to);
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int mb = megabytes();
    if (args.size() == 3 && args[1] == QLatin1String("--run")) {
        const QString text = oneWord(mb);
        printChildResult(args[2] == QLatin1String("qscintilla") ? runScintilla(text) : runOurs(text), fields());
        return 0;
    }

    const int rounds = qEnvironmentVariableIntValue("ORVANE_BENCH_ROUNDS") > 0
                           ? qEnvironmentVariableIntValue("ORVANE_BENCH_ROUNDS")
                           : 5;
    const QStringList editors = {QStringLiteral("ours"), QStringLiteral("qscintilla")};
    std::map<QString, std::vector<double>> times;
    QStringList notes;
    for (int round = 0; round < rounds; ++round)
        for (qsizetype k = 0; k < editors.size(); ++k) {
            const QString editor = editors[(k + round) % editors.size()];
            Result r;
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--run"), editor});
            child.waitForFinished(-1);
            if (!readChildResult(child.readAllStandardOutput(), fields(), r))
                r.notes << editor + QStringLiteral(": the run failed");
            notes << r.notes;
            std::fprintf(stderr, "round %d %s: double click %.2f ms\n", round + 1, qPrintable(editor), r.doubleClickMs);
            times[editor].push_back(r.doubleClickMs);
        }

    std::printf("\n%d rounds, a double click in the middle of a %d MB one-word line, median\n\n"
                "| editor | double click ms | rounds ms |\n|---|---|---|\n",
        rounds, mb);
    for (const QString &editor : editors) {
        QStringList each;
        for (double v : times[editor])
            each << QString::number(v, 'f', 1);
        std::printf(
            "| %s | %.2f | %s |\n", qPrintable(editor), medianOfRuns(times[editor]), qPrintable(each.join(", ")));
    }
    notes.removeDuplicates();
    for (const QString &n : notes)
        std::printf("note %s\n", qPrintable(n));
    const double ours = medianOfRuns(times[QStringLiteral("ours")]);
    const double peer = medianOfRuns(times[QStringLiteral("qscintilla")]);
    if (ours >= 0 && peer > 0)
        std::printf("ratio doubleclick-longword-%dmb %.3f\n", mb, ours / peer);
    return 0;
}
