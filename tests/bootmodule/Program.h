#pragma once

#include <string>
#include <vector>

// What a program run printed, and how it ended.
struct ProgramResult {
    int exitCode = -1; // -1 when it could not start or did not exit normally
    std::string output; // standard output
    std::string errors; // standard error
};

// Runs `arguments` (the program first, found on PATH) without a shell and waits.
ProgramResult runProgram(const std::vector<std::string> &arguments);
