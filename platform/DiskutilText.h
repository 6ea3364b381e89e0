#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// The disk listings the installer reads, written from lsblk's JSON
// (`lsblk --json --bytes -o NAME,PATH,TYPE,SIZE,PARTTYPE,FSTYPE,LABEL,MOUNTPOINT`)
// in the layout of the Mac's `diskutil`, so that its fixed line patterns work:
//
//   /dev/disk0
//      #:                       TYPE NAME                         SIZE   IDENTIFIER
//      0:                   /dev/sda                         *465.8 Gi   disk0
//      1:                        EFI                          200.0 Mi   disk0s1
//      2:                       ext4 root                     465.6 Gi   disk0s2
//
// Whole disks are numbered disk0, disk1... in lsblk's order; partition n of
// disk k is diskksn, n being the kernel's partition number (`partitionNumbers`,
// by device name; a partition missing there takes its place among its
// siblings, counting from 1). Types: "EFI" for the EFI System partition type,
// "Apple_HFS" (named by its label) for hfsplus, else the file system.
// Sizes are binary units with one decimal ("200.0 Mi").
// Every function here is pure: text in, text out.
class DiskutilText
{
public:
    using PartitionNumbers = QHash<QString, int>;

    // The `diskutil list` text; empty when the JSON cannot be read.
    static QString list(const QByteArray &lsblkJson, const PartitionNumbers &partitionNumbers);
    // The same disks for the user to read: each column as wide as its widest
    // cell, so a line fits where the Mac's wide columns would not.
    static QString table(const QByteArray &lsblkJson, const PartitionNumbers &partitionNumbers);
    // The identifier line of `diskutil info /`:
    // "   Device Identifier:        disk0s2\n" for the partition (or else the
    // whole disk) holding "/"; empty when none does.
    static QString rootIdentifier(const QByteArray &lsblkJson, const PartitionNumbers &partitionNumbers);
    // The device node of partition 1 of `disk` ("disk2" gives "/dev/sdc1");
    // empty when there is no such disk or partition.
    static QString partitionOneDevice(
        const QByteArray &lsblkJson, const PartitionNumbers &partitionNumbers, const QString &disk);
    // "200.0 Mi" for 209715200.
    static QString size(double bytes);
};
