/*
 * Supplies the ACPI device folder's path, which one process-wide override can replace.
 */
#include "platform/AcpiDeviceFolder.h"

namespace {
QString overridden;
} // namespace

QString AcpiDeviceFolder::path()
{
    return overridden.isEmpty() ? QStringLiteral("/sys/bus/acpi/devices") : overridden;
}

void AcpiDeviceFolder::setPath(const QString &path)
{
    overridden = path;
}
