// The set-up script that ./run and ./test call first, run against stand-ins
// for dpkg-query and apt-get.
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

using orvane::test::readFile;
using orvane::test::writeFile;

// While another package manager holds apt's lock (a fresh desktop's updater
// does), the script waits and tries again, saying so once, instead of failing.
TEST(EnsurePackages, WaitsForAptsLockSayingSoOnce)
{
    if (getuid() != 0)
        GTEST_SKIP() << "run by another user the script asks sudo";
    QTemporaryDir bin;
    const QString calls = bin.filePath(QStringLiteral("calls"));
    // Every package is missing; apt-get finds the lock held three times.
    writeFile(bin.filePath(QStringLiteral("dpkg-query")), "#!/bin/sh\nexit 1\n");
    writeFile(bin.filePath(QStringLiteral("apt-get")),
        "#!/bin/sh\necho \"$*\" >> '" + QFile::encodeName(calls)
            + "'\n"
              "n=$(wc -l < '"
            + QFile::encodeName(calls)
            + "')\n"
              "if [ \"$n\" -le 3 ]; then\n"
              "  echo 'E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt)' >&2\n"
              "  exit 100\n"
              "fi\n");
    for (const char *tool : {"dpkg-query", "apt-get"})
        QFile::setPermissions(bin.filePath(QLatin1String(tool)), QFile::Permissions(0x7755));
    writeFile(bin.filePath(QStringLiteral("list")), "orvane-test-package\n");

    QProcess script;
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), bin.path() + QStringLiteral(":/usr/bin:/bin"));
    environment.insert(QStringLiteral("ORVANE_APT_LOCK_POLL"), QStringLiteral("0"));
    script.setProcessEnvironment(environment);
    script.start(QStringLiteral(ORVANE_SOURCE_DIR "/scripts/ensure-packages"), {bin.filePath(QStringLiteral("list"))});
    ASSERT_TRUE(script.waitForFinished(30000));
    EXPECT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
    const QStringList said = QString::fromLocal8Bit(script.readAllStandardOutput()).split(QLatin1Char('\n'));
    EXPECT_EQ(said.count(QStringLiteral("Waiting for another package manager to finish: apt's lock is held")), 1)
        << said.join(QLatin1Char('\n')).toStdString();
    const QStringList made = QString::fromLocal8Bit(readFile(calls)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(made.size(), 5);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(made[i], QStringLiteral("update -qq"));
    EXPECT_TRUE(made[4].startsWith(QStringLiteral("install -y -qq --no-install-recommends ")));
    EXPECT_TRUE(made[4].endsWith(QStringLiteral(" orvane-test-package")));
}
