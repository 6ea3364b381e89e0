#pragma once

#include <QString>

// The kernel's folder of ACPI devices, one subfolder per device whose `path`
// file holds the device's name in the DSDT ("\_SB_.PCI0.SATA"). It is the
// nearest thing Linux has to a registry explorer: Registry info > Get opens it.
class AcpiDeviceFolder
{
public:
    static QString path();
    // Tests point it elsewhere; an empty path restores the kernel's.
    static void setPath(const QString &path);
};
