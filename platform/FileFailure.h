#pragma once

#include <QString>

class QFileDevice;

// Why a file operation failed, in the system's words ("No space left on
// device", "Permission denied"), for the messages that report it.
class FileFailure
{
public:
    // `errorNumber` is errno taken right after the call that failed (set to 0
    // before it). Qt leaves its own text at "Unknown error" after a short write
    // on a full disk, so the system's number speaks first; Qt's text serves
    // where the failure was Qt's own check ("Filename refers to a directory").
    static QString reason(const QFileDevice &file, int errorNumber);
    static QString reason(int errorNumber);
};
