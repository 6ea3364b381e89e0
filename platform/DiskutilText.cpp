#include "platform/DiskutilText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

namespace {

const QString kEfiSystemType = QStringLiteral("c12a7328-f81f-11d2-ba4b-00a0c93ec93b");

struct Partition {
    int number = 0;
    QJsonObject entry;
};

struct Disk {
    QString identifier; // disk0
    QJsonObject entry;
    QList<Partition> partitions;
};

QString text(const QJsonObject &entry, const char *key)
{
    const QJsonValue value = entry.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}

// Older lsblk writes sizes as strings even with --bytes.
double bytes(const QJsonObject &entry)
{
    const QJsonValue value = entry.value(QLatin1String("size"));
    return value.isString() ? value.toString().toDouble() : value.toDouble();
}

QList<Disk> disks(const QByteArray &json, const DiskutilText::PartitionNumbers &numbers)
{
    QList<Disk> found;
    const QJsonArray devices = QJsonDocument::fromJson(json).object().value(QLatin1String("blockdevices")).toArray();
    for (const QJsonValue &device : devices) {
        const QJsonObject entry = device.toObject();
        if (text(entry, "type") != QLatin1String("disk"))
            continue;
        Disk disk;
        disk.identifier = QStringLiteral("disk") + QString::number(found.size());
        disk.entry = entry;
        int place = 0;
        for (const QJsonValue &child : entry.value(QLatin1String("children")).toArray()) {
            const QJsonObject part = child.toObject();
            if (text(part, "type") != QLatin1String("part"))
                continue;
            ++place;
            disk.partitions.append({numbers.value(text(part, "name"), place), part});
        }
        found.append(disk);
    }
    return found;
}

QString line(
    const QString &index, const QString &type, const QString &name, const QString &size, const QString &identifier)
{
    return QStringLiteral("%1:%2 %3%4   %5\n").arg(index, 4).arg(type, 27).arg(name, -23).arg(size, 10).arg(identifier);
}

bool holdsRoot(const QJsonObject &entry)
{
    if (text(entry, "mountpoint") == QLatin1String("/"))
        return true;
    for (const QJsonValue &child : entry.value(QLatin1String("children")).toArray())
        if (holdsRoot(child.toObject()))
            return true;
    return false;
}

} // namespace

QString DiskutilText::size(double bytes)
{
    static const char *const units[] = {"B", "Ki", "Mi", "Gi", "Ti", "Pi"};
    int unit = 0;
    while (bytes >= 1024.0 && unit < 5) {
        bytes /= 1024.0;
        ++unit;
    }
    return QString::number(bytes, 'f', 1) + QLatin1Char(' ') + QLatin1String(units[unit]);
}

QString DiskutilText::list(const QByteArray &lsblkJson, const PartitionNumbers &partitionNumbers)
{
    QString out;
    for (const Disk &disk : disks(lsblkJson, partitionNumbers)) {
        out += QStringLiteral("/dev/") + disk.identifier + QLatin1Char('\n');
        // Each heading over its column, so the heading line is no wider than the rows.
        out += line(QStringLiteral("#"), QStringLiteral("TYPE"), QStringLiteral("NAME"), QStringLiteral("SIZE"),
            QStringLiteral("IDENTIFIER"));
        out += line(QStringLiteral("0"), text(disk.entry, "path"), QString(),
            QLatin1Char('*') + size(bytes(disk.entry)), disk.identifier);
        for (const Partition &part : disk.partitions) {
            const QString fileSystem = text(part.entry, "fstype");
            QString type = fileSystem;
            QString name = text(part.entry, "label");
            if (text(part.entry, "parttype").compare(kEfiSystemType, Qt::CaseInsensitive) == 0) {
                type = QStringLiteral("EFI");
                name.clear();
            } else if (fileSystem == QLatin1String("hfsplus")) {
                type = QStringLiteral("Apple_HFS");
            }
            out += line(QString::number(part.number), type, name, size(bytes(part.entry)),
                disk.identifier + QLatin1Char('s') + QString::number(part.number));
        }
    }
    return out;
}

QString DiskutilText::rootIdentifier(const QByteArray &lsblkJson, const PartitionNumbers &partitionNumbers)
{
    for (const Disk &disk : disks(lsblkJson, partitionNumbers)) {
        if (!holdsRoot(disk.entry))
            continue;
        QString identifier = disk.identifier;
        for (const Partition &part : disk.partitions)
            if (holdsRoot(part.entry))
                identifier += QLatin1Char('s') + QString::number(part.number);
        return QStringLiteral("   Device Identifier:        ") + identifier + QLatin1Char('\n');
    }
    return {};
}

QString DiskutilText::partitionOneDevice(
    const QByteArray &lsblkJson, const PartitionNumbers &partitionNumbers, const QString &disk)
{
    for (const Disk &found : disks(lsblkJson, partitionNumbers)) {
        if (found.identifier != disk)
            continue;
        for (const Partition &part : found.partitions)
            if (part.number == 1)
                return text(part.entry, "path");
    }
    return {};
}
