/*
 * Answers questions about the machine's disks and volumes by running system programs and reading
 * /sys. Each disk query runs lsblk afresh, gathers the kernel's partition numbers for the devices
 * it listed, and passes the JSON with those numbers to the DiskutilText function that writes the
 * answer. Nothing is cached here, so two queries can see different disks if one is plugged in
 * between them.
 */
#include "platform/DiskService.h"

#include "platform/DiskutilText.h"
#include "platform/ProcessRunner.h"
#include "platform/SystemPrograms.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <pwd.h>
#include <unistd.h>

namespace {

// Every partition's kernel number, read beside its block device.
void collectNumbers(const QJsonArray &devices, DiskutilText::PartitionNumbers &numbers)
{
    for (const QJsonValue &device : devices) {
        const QJsonObject entry = device.toObject();
        const QString name = entry.value(QLatin1String("name")).toString();
        QFile number(QStringLiteral("/sys/class/block/") + name + QStringLiteral("/partition"));
        // The partition attribute exists only for partitions, so a whole disk fails to open and
        // gets no entry. A name with a slash is skipped because it would lead to a different path.
        if (!name.contains(QLatin1Char('/')) && number.open(QIODevice::ReadOnly)) {
            bool ok = false;
            const int value = number.readAll().trimmed().toInt(&ok);
            if (ok)
                numbers.insert(name, value);
        }
        // Partitions are children of their disk, and other devices may nest deeper. A device
        // without children gives an empty array, which ends the recursion.
        collectNumbers(entry.value(QLatin1String("children")).toArray(), numbers);
    }
}

class SystemDiskService : public DiskService
{
public:
    QString volumesRoot() override
    {
        const passwd *entry = getpwuid(getuid());
        // getpwuid gives null when the user ID has no account entry; the home folder's name then
        // stands in for the login name.
        const QString login = entry ? QString::fromLocal8Bit(entry->pw_name) : QDir::home().dirName();
        return QStringLiteral("/media/") + login;
    }

    QString systemVersion() override
    {
        return QString::fromLocal8Bit(
            ProcessRunner::run(SystemPrograms::uname(), {QStringLiteral("-a")}, QDir::homePath()).output);
    }

    QString diskList() override
    {
        DiskutilText::PartitionNumbers numbers;
        const QByteArray json = lsblk(numbers);
        return DiskutilText::list(json, numbers);
    }

    QString diskTable() override
    {
        DiskutilText::PartitionNumbers numbers;
        const QByteArray json = lsblk(numbers);
        return DiskutilText::table(json, numbers);
    }

    QString rootIdentifier() override
    {
        DiskutilText::PartitionNumbers numbers;
        const QByteArray json = lsblk(numbers);
        return DiskutilText::rootIdentifier(json, numbers);
    }

    QString partitionOneDevice(const QString &disk) override
    {
        DiskutilText::PartitionNumbers numbers;
        const QByteArray json = lsblk(numbers);
        return DiskutilText::partitionOneDevice(json, numbers, disk);
    }

private:
    static QByteArray lsblk(DiskutilText::PartitionNumbers &numbers)
    {
        const ProcessResult result = ProcessRunner::run(SystemPrograms::lsblk(),
            {QStringLiteral("--json"), QStringLiteral("--bytes"), QStringLiteral("-o"),
                QStringLiteral("NAME,PATH,TYPE,SIZE,PARTTYPE,FSTYPE,LABEL,MOUNTPOINT")},
            QDir::rootPath(), ProcessRunner::Channels::Separate);
        // A failed run leaves both the JSON and the numbers empty, which the DiskutilText
        // functions turn into an empty text.
        if (!result.succeeded())
            return {};
        collectNumbers(
            QJsonDocument::fromJson(result.output).object().value(QLatin1String("blockdevices")).toArray(), numbers);
        return result.output;
    }
};

DiskService *installed = nullptr;

} // namespace

DiskService &DiskService::instance()
{
    static SystemDiskService system;
    return installed ? *installed : system;
}

void DiskService::setInstance(DiskService *service)
{
    installed = service;
}
