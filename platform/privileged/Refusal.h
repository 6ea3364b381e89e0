#pragma once

#include <string>

// What ends a verb that was refused or failed: one line saying why, exit status 1.
struct Refusal {
    std::string why;
};

[[noreturn]] inline void refuse(const std::string &why)
{
    throw Refusal {why};
}
