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
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(content);
}

QByteArray InstallerFixture::read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QString InstallerFixture::working(const QString &relative) const
{
    return QDir(home.dataHome()).filePath(QStringLiteral("Lumerant/DSDT/") + relative);
}

Installdsdt &InstallerFixture::open()
{
    installer = std::make_unique<Installdsdt>();
    installer->authSh->SetElevationHelper(helper);
    installer->show();
    return *installer;
}

bool InstallerFixture::choose(const QString &volumeName)
{
    const int row = installer->diskmenu->findText(volumeName, Qt::MatchExactly);
    if (row < 0)
        return false;
    installer->diskmenu->setCurrentIndex(row);
    return true;
}

bool InstallerFixture::waitForSteps()
{
    return QTest::qWaitFor([this] { return !installer->isBusy(); }, 10000);
}

void InstallerFixture::useRecordingHelper(const QList<int> &statuses, bool runProgram, const QByteArray &before)
{
    QStringList lines;
    for (int status : statuses)
        lines.append(QString::number(status));
    write(scratch.filePath(QStringLiteral("statuses")), lines.join(QLatin1Char('\n')).toUtf8() + '\n');
    helper = scratch.filePath(QStringLiteral("helper"));
    write(helper, "#!/bin/sh\n"
                  "dir=$(dirname \"$0\")\n"
                  "printf '%s\\n' \"$@\" >> \"$dir/calls\"\n"
                  "echo '--' >> \"$dir/calls\"\n"
                  "n=$(grep -c '^--$' \"$dir/calls\")\n"
                  "s=$(sed -n \"${n}p\" \"$dir/statuses\")\n"
                  "if [ \"${s:-0}\" != 0 ] || [ "
                      + QByteArray(runProgram ? "1" : "0")
                      + " = 0 ]; then\n"
                        "  echo \"helper output $n\"; exit ${s:-0}\n"
                        "fi\n"
                      + before + "exec \"$@\"\n");
    QFile::setPermissions(helper, QFile::permissions(helper) | QFile::ExeOwner);
}

QList<QStringList> InstallerFixture::calls() const
{
    QList<QStringList> recorded;
    QStringList current;
    const QString text = QString::fromUtf8(read(scratch.filePath(QStringLiteral("calls"))));
    if (text == QStringLiteral("<missing>"))
        return recorded;
    for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line == QStringLiteral("--")) {
            recorded.append(current);
            current.clear();
        } else {
            current.append(line);
        }
    }
    return recorded;
}

} // namespace orvane::test
