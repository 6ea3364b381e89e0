#pragma once

#include <QString>

// What the installer asks of the machine's volumes and disks. Injectable, so
// tests give a temporary volumes folder and canned texts.
//
// The system's service: volumes are the folders the desktop mounts removable
// media in, /media/<login name>; the disk texts are DiskutilText's, made from
// lsblk at each call.
class DiskService
{
public:
    virtual ~DiskService() = default;

    // The folder holding one entry per mounted volume; the EFI partition is
    // mounted at its "EFI".
    virtual QString volumesRoot() = 0;
    // The output of `uname -a`.
    virtual QString systemVersion() = 0;
    // The `diskutil list` text (DiskutilText::list).
    virtual QString diskList() = 0;
    // The same disks as the user reads them (DiskutilText::table); by
    // default the list itself.
    virtual QString diskTable() { return diskList(); }
    // The identifier line of `diskutil info /` (DiskutilText::rootIdentifier).
    virtual QString rootIdentifier() = 0;
    // The device node of partition 1 of "diskN"; empty when there is none.
    virtual QString partitionOneDevice(const QString &disk) = 0;

    static DiskService &instance();
    // The service is not owned; nullptr restores the system's.
    static void setInstance(DiskService *service);
};
