/*
 * Turns lsblk's JSON into disk listings and answers about single disks. Every query starts from
 * disks, which parses the JSON into numbered disks with their partitions. For the listings, tables
 * turns these into rows of cells and line lays each row out; list and table differ only in the
 * column widths they use. rootIdentifier and partitionOneDevice search the parsed disks directly.
 * Identifiers are counted anew on each parse, so "disk1" from one lsblk output may name another
 * device in a later one.
 */
#include "platform/DiskutilText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

#include <algorithm>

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
    // A missing key or a JSON null gives an empty string, so callers compare without checking
    // first.
    const QJsonValue value = entry.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}

// Older lsblk writes sizes as strings even with --bytes.
double bytes(const QJsonObject &entry)
{
    const QJsonValue value = entry.value(QLatin1String("size"));
    // A size that is missing or is no number counts as 0.
    return value.isString() ? value.toString().toDouble() : value.toDouble();
}

QList<Disk> disks(const QByteArray &json, const DiskutilText::PartitionNumbers &numbers)
{
    QList<Disk> found;
    // Unreadable JSON gives a null document, hence an empty array and no disks.
    const QJsonArray devices = QJsonDocument::fromJson(json).object().value(QLatin1String("blockdevices")).toArray();
    for (const QJsonValue &device : devices) {
        const QJsonObject entry = device.toObject();
        if (text(entry, "type") != QLatin1String("disk"))
            continue;
        Disk disk;
        // Counts only the disks kept so far, so skipped devices leave no gap: sda, loop0 and sdb
        // give disk0 for sda and disk1 for sdb.
        disk.identifier = QStringLiteral("disk") + QString::number(found.size());
        disk.entry = entry;
        int place = 0;
        for (const QJsonValue &child : entry.value(QLatin1String("children")).toArray()) {
            const QJsonObject part = child.toObject();
            if (text(part, "type") != QLatin1String("part"))
                continue;
            ++place;
            // place advances for each partition, whether or not its kernel number is known. If the
            // second partition is missing from numbers it becomes 2, even when the first one is
            // recorded as 5.
            disk.partitions.append({numbers.value(text(part, "name"), place), part});
        }
        found.append(disk);
    }
    return found;
}

// One row of a disk's table: its cells from "#" to "IDENTIFIER".
struct Row {
    QString index, type, name, size, identifier;
};

// The disks in order, each with its heading row and its rows.
struct Table {
    QString device; // "/dev/disk0"
    QList<Row> rows;
};

QList<Table> tables(const QByteArray &json, const DiskutilText::PartitionNumbers &numbers)
{
    QList<Table> found;
    for (const Disk &disk : disks(json, numbers)) {
        Table table {QStringLiteral("/dev/") + disk.identifier, {}};
        // The heading is an ordinary row, so it gets the same widths as the others and counts when
        // table measures the cells.
        table.rows.append({QStringLiteral("#"), QStringLiteral("TYPE"), QStringLiteral("NAME"), QStringLiteral("SIZE"),
            QStringLiteral("IDENTIFIER")});
        // Row 0 stands for the whole disk: its device node fills the type column and a star marks
        // its size.
        table.rows.append({QStringLiteral("0"), text(disk.entry, "path"), QString(),
            QLatin1Char('*') + DiskutilText::size(bytes(disk.entry)), disk.identifier});
        for (const Partition &part : disk.partitions) {
            const QString fileSystem = text(part.entry, "fstype");
            QString type = fileSystem;
            QString name = text(part.entry, "label");
            // The partition type is tested before the file system, so an EFI partition formatted
            // as vfat shows as "EFI", and its label is dropped.
            if (text(part.entry, "parttype").compare(kEfiSystemType, Qt::CaseInsensitive) == 0) {
                type = QStringLiteral("EFI");
                name.clear();
            } else if (fileSystem == QLatin1String("hfsplus")) {
                type = QStringLiteral("Apple_HFS");
            }
            table.rows.append({QString::number(part.number), type, name, DiskutilText::size(bytes(part.entry)),
                disk.identifier + QLatin1Char('s') + QString::number(part.number)});
        }
        found.append(table);
    }
    return found;
}

// A row in columns of the given widths (the identifier's is not needed): the
// number, the type and the size right-aligned, the name left-aligned.
QString line(const Row &row, const int widths[4])
{
    // The negative width pads the name on its right. Widths are minimums: a longer cell is not cut
    // but pushes the rest of the line to the right.
    return QStringLiteral("%1:%2 %3%4   %5\n")
        .arg(row.index, widths[0])
        .arg(row.type, widths[1])
        .arg(row.name, -widths[2])
        .arg(row.size, widths[3])
        .arg(row.identifier);
}

bool holdsRoot(const QJsonObject &entry)
{
    if (text(entry, "mountpoint") == QLatin1String("/"))
        return true;
    // The whole subtree is searched, so a root on an encrypted or logical volume inside a
    // partition is found as well.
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
    // The unit limit stops at "Pi", the last entry of units, however large the value. 209715200 is
    // divided twice, to 200, and gives "200.0 Mi".
    while (bytes >= 1024.0 && unit < 5) {
        bytes /= 1024.0;
        ++unit;
    }
    return QString::number(bytes, 'f', 1) + QLatin1Char(' ') + QLatin1String(units[unit]);
}

QString DiskutilText::list(const QByteArray &lsblkJson, const PartitionNumbers &partitionNumbers)
{
    // The Mac's columns, which the installer's line patterns count blanks in.
    static const int widths[4] = {4, 27, 23, 10};
    QString out;
    for (const Table &table : tables(lsblkJson, partitionNumbers)) {
        out += table.device + QLatin1Char('\n');
        for (const Row &row : table.rows)
            out += line(row, widths);
    }
    return out;
}

QString DiskutilText::table(const QByteArray &lsblkJson, const PartitionNumbers &partitionNumbers)
{
    const QList<Table> found = tables(lsblkJson, partitionNumbers);
    // The type column keeps one blank before its longest cell, as on the Mac.
    int widths[4] = {4, 1, 0, 0};
    for (const Table &table : found) {
        for (const Row &row : table.rows) {
            widths[1] = std::max(widths[1], int(row.type.size()) + 1);
            widths[2] = std::max(widths[2], int(row.name.size()));
            // The format puts nothing between name and size, so the extra column keeps them apart.
            // With "*465.8 Gi" as the longest size, 9 characters, the width is 10.
            widths[3] = std::max(widths[3], int(row.size.size()) + 1);
        }
    }
    QString out;
    for (const Table &table : found) {
        out += table.device + QLatin1Char('\n');
        for (const Row &row : table.rows)
            out += line(row, widths);
    }
    return out;
}

QString DiskutilText::rootIdentifier(const QByteArray &lsblkJson, const PartitionNumbers &partitionNumbers)
{
    for (const Disk &disk : disks(lsblkJson, partitionNumbers)) {
        if (!holdsRoot(disk.entry))
            continue;
        // The bare disk is the answer when "/" is mounted on the disk itself. With "/" on
        // partition 2 of the first disk, the loop extends "disk0" to "disk0s2".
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
        // Goes by the partition's number and not its position, so a disk whose only partition has
        // kernel number 2 gives an empty text.
        for (const Partition &part : found.partitions)
            if (part.number == 1)
                return text(part.entry, "path");
    }
    return {};
}
