/*
 * Turns errno values into the system's text, and uses Qt's own text when errno is 0 but the file
 * reports an error.
 */
#include "platform/FileFailure.h"

#include <QFileDevice>

#include <cstring>

QString FileFailure::reason(const QFileDevice &file, int errorNumber)
{
    if (errorNumber != 0 || file.error() == QFileDevice::NoError)
        return reason(errorNumber);
    return file.errorString();
}

QString FileFailure::reason(int errorNumber)
{
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}
