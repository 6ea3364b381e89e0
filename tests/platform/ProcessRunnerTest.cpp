#include "platform/ProcessRunner.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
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

TEST(ProcessRunner, AProgramThatCannotStartIsAFailureWithAReason)
{
    const ProcessResult result = ProcessRunner::run(QStringLiteral("/nonexistent/iasl"), {}, QDir::tempPath());
    EXPECT_EQ(result.exitStatus, ProcessResult::kNotStarted);
    EXPECT_FALSE(result.output.isEmpty());
}
