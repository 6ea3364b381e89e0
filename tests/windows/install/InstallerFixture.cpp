#include "InstallerFixture.h"

#include "platform/AuthorizationShell.h"
#include "platform/WorkingFolder.h"
#include "support/TestFiles.h"
#include "windows/install/Installdsdt.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace orvane::test {

FakeDisks::FakeDisks()
{
    DiskService::setInstance(this);
}

FakeDisks::~FakeDisks()
{
    // The fixture declares its installer after its disks, so the window is destroyed before this
    // runs.
    DiskService::setInstance(nullptr);
}

InstallerFixture::InstallerFixture()
{
    write(working(QStringLiteral("DSDTFiles/dsdt.aml")), acpiTable("new table"));
}

InstallerFixture::~InstallerFixture() = default;

QString InstallerFixture::volume(const QString &relative) const
{
    return disks.volumes.filePath(relative);
}

void InstallerFixture::write(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // A failed assertion returns from this function only; the calling test carries on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

QByteArray InstallerFixture::read(const QString &path)
{
    QFile file(path);
    // The marker tells an unopenable file from an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QString InstallerFixture::working(const QString &relative) const
{
    return QDir(home.dataHome()).filePath(QStringLiteral("Lumerant/DSDT/") + relative);
}

Installdsdt &InstallerFixture::open()
{
    // The previous window is destroyed here, so references from an earlier open dangle.
    installer = std::make_unique<Installdsdt>();
    installer->authSh->SetElevationHelper(helper);
    installer->show();
    return *installer;
}

bool InstallerFixture::choose(const QString &volumeName)
{
    // Exact matching respects case, so "SELECT..." finds that volume, not the "Select..." row.
    const int row = installer->diskmenu->findText(volumeName, Qt::MatchExactly);
    if (row < 0)
        return false;
    installer->diskmenu->setCurrentIndex(row);
    return true;
}

bool InstallerFixture::waitForSteps()
{
    // Returns true at once when nothing runs, false after ten seconds.
    return QTest::qWaitFor([this] { return !installer->isBusy(); }, 10000);
}

void InstallerFixture::useRecordingHelper(const QList<int> &statuses, bool runProgram, const QByteArray &before)
{
    standIn = std::make_unique<PkexecStandIn>(statuses, runProgram, before);
    // Reaches the installer only at the next open.
    helper = standIn->path();
}

QList<QStringList> InstallerFixture::calls() const
{
    return standIn ? standIn->calls() : QList<QStringList> {};
}

} // namespace orvane::test
