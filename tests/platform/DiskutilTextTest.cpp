/*
 * Feeds fixed lsblk JSON to DiskutilText and compares the text that comes back: the fixed-width
 * list, the narrower table, the identifier of the root file system and the device of a disk's
 * partition 1. Disks are numbered from 0 in the order lsblk gives them. Partition numbers come
 * from a separate map keyed by device name, so the same JSON can give different identifiers with
 * and without that map.
 */
#include "platform/DiskutilText.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// A GPT disk with a 200 MiB EFI System partition and an ext4 root, a stick
// whose first partition is hfsplus labelled EFI, and a loop device (no disk).
const QByteArray kLsblk = R"({
   "blockdevices": [
      {"name":"sda", "path":"/dev/sda", "type":"disk", "size":500107862016, "parttype":null, "fstype":null,
       "label":null, "mountpoint":null,
       "children": [
          {"name":"sda1", "path":"/dev/sda1", "type":"part", "size":209715200,
           "parttype":"C12A7328-F81F-11D2-BA4B-00A0C93EC93B", "fstype":"vfat", "label":"EFI", "mountpoint":"/boot/efi"},
          {"name":"sda2", "path":"/dev/sda2", "type":"part", "size":499897098240,
           "parttype":"0fc63daf-8483-4772-8e79-3d69d8477de4", "fstype":"ext4", "label":"root", "mountpoint":"/"}
       ]},
      {"name":"loop0", "path":"/dev/loop0", "type":"loop", "size":"4096", "parttype":null, "fstype":null,
       "label":null, "mountpoint":null},
      {"name":"sdb", "path":"/dev/sdb", "type":"disk", "size":"8053063680", "parttype":null, "fstype":null,
       "label":null, "mountpoint":null,
       "children": [
          {"name":"sdb1", "path":"/dev/sdb1", "type":"part", "size":"209715200",
           "parttype":"48465300-0000-11aa-aa11-00306543ecac", "fstype":"hfsplus", "label":"EFI", "mountpoint":null},
          {"name":"sdb3", "path":"/dev/sdb3", "type":"part", "size":"1023", "parttype":null, "fstype":null,
           "label":null, "mountpoint":null}
       ]}
   ]
})";

// The number after the letters in each name. sdb3 is the second child of sdb, so the gap shows
// whether a number came from this map or from counting.
const DiskutilText::PartitionNumbers kNumbers = {{"sda1", 1}, {"sda2", 2}, {"sdb1", 1}, {"sdb3", 3}};

} // namespace

TEST(DiskutilText, ListsDisksAsTheMacDid)
{
    // Sizes are divided by 1024 until they fit a unit: 500107862016 bytes are 465.76 GiB, shown as
    // 465.8 Gi, and 1023 stays in bytes. They are read from JSON numbers and from JSON strings
    // alike. loop0 is skipped and uses up no number, so sdb becomes disk1. An EFI System partition
    // is recognised by its partition type in either letter case and its label is left out, while
    // sdb1 shows its file system as the type and EFI as the name.
    const QString expected
        = QStringLiteral("/dev/disk0\n"
                         "   #:                       TYPE NAME                         SIZE   IDENTIFIER\n"
                         "   0:                   /dev/sda                         *465.8 Gi   disk0\n"
                         "   1:                        EFI                          200.0 Mi   disk0s1\n"
                         "   2:                       ext4 root                     465.6 Gi   disk0s2\n"
                         "/dev/disk1\n"
                         "   #:                       TYPE NAME                         SIZE   IDENTIFIER\n"
                         "   0:                   /dev/sdb                           *7.5 Gi   disk1\n"
                         "   1:                  Apple_HFS EFI                      200.0 Mi   disk1s1\n"
                         "   3:                                                     1023.0 B   disk1s3\n");
    EXPECT_EQ(DiskutilText::list(kLsblk, kNumbers).toStdString(), expected.toStdString());

    // The installer's pattern for an EFI slice 1 finds disk0 and no other.
    const QString leopard
        = QStringLiteral("1:                        EFI                          200.0 Mi   disk%1s1");
    const QString list = DiskutilText::list(kLsblk, kNumbers);
    EXPECT_TRUE(list.contains(leopard.arg(0)));
    // disk1s1 is named EFI and has the same size, but its type column reads Apple_HFS, so the run
    // of spaces the pattern wants after "1:" is not there.
    EXPECT_FALSE(list.contains(leopard.arg(1)));

    // Without kernel numbers, partitions count from 1 among their siblings.
    const QString counted = DiskutilText::list(kLsblk, {});
    // sdb3 is second among its siblings and so becomes disk1s2 here, where the map made it
    // disk1s3.
    EXPECT_TRUE(counted.contains(QStringLiteral("1023.0 B   disk1s2")));
    EXPECT_FALSE(counted.contains(QStringLiteral("disk1s3")));
    // Input that is not JSON gives an empty string, without even a heading.
    EXPECT_EQ(DiskutilText::list("not json", kNumbers), QString());
}

// The table the user reads: the same rows, each column as wide as its widest
// cell, so a heading line is no longer than the rows and fits the window.
TEST(DiskutilText, TheTableShownHasColumnsAsWideAsTheirCells)
{
    // Widths are shared by all disks: the type column is nine wide for Apple_HFS on disk1, and
    // disk0's rows are padded to match. The size column is nine wide for "*465.8 Gi", star
    // included. A heading counts as a cell too, so NAME keeps the name column at four.
    const QString expected = QStringLiteral("/dev/disk0\n"
                                            "   #:      TYPE NAME      SIZE   IDENTIFIER\n"
                                            "   0:  /dev/sda      *465.8 Gi   disk0\n"
                                            "   1:       EFI       200.0 Mi   disk0s1\n"
                                            "   2:      ext4 root  465.6 Gi   disk0s2\n"
                                            "/dev/disk1\n"
                                            "   #:      TYPE NAME      SIZE   IDENTIFIER\n"
                                            "   0:  /dev/sdb        *7.5 Gi   disk1\n"
                                            "   1: Apple_HFS EFI   200.0 Mi   disk1s1\n"
                                            "   3:                 1023.0 B   disk1s3\n");
    EXPECT_EQ(DiskutilText::table(kLsblk, kNumbers).toStdString(), expected.toStdString());
    EXPECT_EQ(DiskutilText::table("not json", kNumbers), QString());
}

TEST(DiskutilText, RootIdentifierAndPartitionOne)
{
    // The root is the entry whose mountpoint is "/": sda2, the second partition of the first disk.
    EXPECT_EQ(DiskutilText::rootIdentifier(kLsblk, kNumbers), QStringLiteral("   Device Identifier:        disk0s2\n"));
    // "/" on a whole disk, and on no disk at all.
    const QByteArray whole
        = R"({"blockdevices":[{"name":"vda","path":"/dev/vda","type":"disk","size":1,"mountpoint":"/"}]})";
    // A file system straight on the disk has no slice, so the identifier ends after the disk
    // number.
    EXPECT_EQ(DiskutilText::rootIdentifier(whole, {}), QStringLiteral("   Device Identifier:        disk0\n"));
    const QByteArray none
        = R"({"blockdevices":[{"name":"vda","path":"/dev/vda","type":"disk","size":1,"mountpoint":null}]})";
    EXPECT_EQ(DiskutilText::rootIdentifier(none, {}), QString());

    // The way back from an identifier to a device path: disk0 is the first disk listed, and its
    // partition numbered 1 is sda1.
    EXPECT_EQ(DiskutilText::partitionOneDevice(kLsblk, kNumbers, QStringLiteral("disk0")), QStringLiteral("/dev/sda1"));
    EXPECT_EQ(DiskutilText::partitionOneDevice(kLsblk, kNumbers, QStringLiteral("disk1")), QStringLiteral("/dev/sdb1"));
    // Two disks give disk0 and disk1 only; an identifier beyond them yields an empty string.
    EXPECT_EQ(DiskutilText::partitionOneDevice(kLsblk, kNumbers, QStringLiteral("disk2")), QString());
}
