#pragma once

#include "platform/privileged/Places.h"

#include <string>
#include <vector>

class Caller;

// The verbs that give the firmware's tables.
class Tables
{
public:
    // "tables [FOLDER]": one line per regular file of the folder: its name, a
    // tab, its size in bytes. A name a line cannot carry is no table name.
    static void list(const Caller &caller, const Places::Opened &folder, const std::vector<std::string> &args);
    // "table NAME [FOLDER]": the table's bytes on standard output, as many as
    // its header states, and nothing else.
    static void write(const Caller &caller, const Places::Opened &folder, const std::vector<std::string> &args);
};
