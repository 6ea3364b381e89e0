#pragma once

#include "platform/DiskService.h"
#include "support/IsolatedHome.h"
#include "support/PkexecStandIn.h"
#include "support/ScriptedDialogs.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

class Installdsdt;

namespace orvane::test {

// A volumes folder in a temporary directory and canned system texts.
class FakeDisks : public DiskService
{
public:
    FakeDisks();
    ~FakeDisks() override;

    QString volumesRoot() override { return volumes.path(); }
    QString systemVersion() override { return uname; }
    QString diskList() override { return list; }
    QString rootIdentifier() override { return identifier; }
    QString partitionOneDevice(const QString &disk) override
    {
        return disk == QStringLiteral("disk2") ? QStringLiteral("/dev/sdc1") : QString();
    }

    QTemporaryDir volumes;
    QString uname = QStringLiteral("Linux host 6.1.0-18-amd64 #1 SMP PREEMPT_DYNAMIC x86_64 GNU/Linux\n");
    QString list;
    QString identifier = QStringLiteral("   Device Identifier:        disk0s2\n");
};

// An installer over FakeDisks, with the working folder's compiled dsdt.aml,
// answered dialogs and a runner that starts programs directly.
class InstallerFixture : public ::testing::Test
{
protected:
    InstallerFixture();
    ~InstallerFixture() override;

    // The path of `relative` in the volumes folder.
    QString volume(const QString &relative) const;
    static void write(const QString &path, const QByteArray &content);
    static QByteArray read(const QString &path);
    QString working(const QString &relative) const;

    // A new installer; the runner starts programs directly, or through
    // `helper` when one is set.
    Installdsdt &open();
    // Picks the volume's row; false when it is not listed.
    bool choose(const QString &volumeName);
    // Runs the event loop until no privileged chain runs.
    bool waitForSteps();

    // A pkexec stand-in (PkexecStandIn) as the runner's elevation helper.
    void useRecordingHelper(const QList<int> &statuses, bool runProgram = false, const QByteArray &before = {});
    // Each recorded call: the program and its arguments.
    QList<QStringList> calls() const;

    IsolatedHome home;
    ScriptedDialogs dialogs;
    RecordedDesktop desktop;
    FakeDisks disks;
    QTemporaryDir scratch;
    QString helper;
    std::unique_ptr<PkexecStandIn> standIn;
    std::unique_ptr<Installdsdt> installer;
};

} // namespace orvane::test
