#pragma once

#include <QString>

// A name the user types for a file the program makes inside one of its folders.
class PlainFileName
{
public:
    // Whether the file system can take `fileName` as the name of one file in a
    // folder: not empty, no "/" (it would reach another folder), no NUL (it ends
    // a name), not "." or ".." (the folder itself or its parent), and no longer
    // than a name may be (255 bytes once encoded).
    static bool isUsable(const QString &fileName);
};
