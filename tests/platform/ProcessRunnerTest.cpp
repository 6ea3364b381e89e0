#include "platform/ProcessRunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCursor>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

TEST(ProcessRunner, ArgumentsReachTheProgramUninterpreted)
{
    QTemporaryDir dir;
    const QString hostile = QStringLiteral("a b;touch PWNED $(touch PWNED2) 'q'");
    const ProcessResult result = ProcessRunner::run(QStringLiteral("/usr/bin/printf"),
                                                    {QStringLiteral("%s|"), hostile, QStringLiteral("")}, dir.path());
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.output, hostile.toUtf8() + "||");
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST(ProcessRunner, MergesStandardErrorAndKeepsTheExitStatus)
{
    QTemporaryDir dir;
    const QStringList script = {QStringLiteral("-c"), QStringLiteral("pwd; echo oops >&2; exit 3")};
    const ProcessResult merged = ProcessRunner::run(QStringLiteral("/bin/sh"), script, dir.path());
    EXPECT_EQ(merged.exitStatus, 3);
    EXPECT_FALSE(merged.succeeded());
    EXPECT_EQ(merged.output, QFileInfo(dir.path()).canonicalFilePath().toUtf8() + "\noops\n");

    const ProcessResult apart = ProcessRunner::run(QStringLiteral("/bin/sh"), script, dir.path(),
                                                   ProcessRunner::Channels::Separate);
    EXPECT_EQ(apart.errorOutput, QByteArray("oops\n"));
    EXPECT_FALSE(apart.output.contains("oops"));
}

TEST(ProcessRunner, AProgramThatCannotStartIsNamedWithWhereItWasLookedFor)
{
    QTemporaryDir dir;
    QFile plain(dir.filePath(QStringLiteral("iasl")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString missing = dir.filePath(QStringLiteral("missing/iasl"));
    const struct {
        QString program;
        QString report;
    } cases[] = {
        {missing, QStringLiteral("Could not run iasl at ") + missing + QStringLiteral(": there is no such file.\n")},
        {plain.fileName(), QStringLiteral("Could not run iasl at ") + plain.fileName()
                               + QStringLiteral(": the file is not executable.\n")},
        {QStringLiteral("no-such-tool-xyz"), QStringLiteral("Could not run no-such-tool-xyz: it is in none of the "
                                                            "folders of PATH (")
                                                 + qEnvironmentVariable("PATH") + QStringLiteral(").\n")},
    };
    for (const auto &c : cases) {
        const ProcessResult merged = ProcessRunner::run(c.program, {}, dir.path());
        EXPECT_EQ(merged.exitStatus, ProcessResult::kNotStarted);
        EXPECT_EQ(QString::fromUtf8(merged.output), c.report);
        const ProcessResult apart = ProcessRunner::run(c.program, {}, dir.path(), ProcessRunner::Channels::Separate);
        EXPECT_EQ(QString::fromUtf8(apart.errorOutput), c.report);
    }
}

namespace {

// Counts its paints; once armed, the first paint lets the waiting program end.
class PaintWitness : public QWidget
{
public:
    QString flag;
    Qt::CursorShape cursorWhilePainting = Qt::ArrowCursor;

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (flag.isEmpty())
            return;
        if (const QCursor *cursor = QGuiApplication::overrideCursor())
            cursorWhilePainting = cursor->shape();
        QFile(flag).open(QIODevice::WriteOnly);
        flag.clear();
    }
};

} // namespace

TEST(ProcessRunner, WindowsKeepPaintingUnderTheBusyCursorWhileAProgramRuns)
{
    QTemporaryDir dir;
    PaintWitness window;
    window.resize(200, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // The program ends as soon as the window has painted during the run (or
    // gives up after about ten seconds when it cannot).
    window.flag = dir.filePath(QStringLiteral("painted"));
    bool queuedRanInsideNestedRun = false;
    ProcessResult nested;
    QTimer::singleShot(0, &window, [&] {
        // A run started from inside another's wait waits plainly: nothing else runs meanwhile.
        bool queued = false;
        QMetaObject::invokeMethod(&window, [&queued] { queued = true; }, Qt::QueuedConnection);
        nested = ProcessRunner::run(QStringLiteral("/bin/true"), {}, dir.path());
        queuedRanInsideNestedRun = queued;
        window.update();
    });
    const ProcessResult result = ProcessRunner::run(
        QStringLiteral("/bin/sh"),
        {QStringLiteral("-c"), QStringLiteral("i=0; while [ ! -e painted ]; do i=$((i+1)); [ $i -gt 1000 ] && exit 1; "
                                              "sleep 0.01; done")},
        dir.path());

    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(window.cursorWhilePainting, Qt::WaitCursor);
    EXPECT_EQ(nested.exitStatus, 0);
    EXPECT_FALSE(queuedRanInsideNestedRun);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}
