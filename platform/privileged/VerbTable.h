#pragma once

#include "platform/privileged/Places.h"

#include <cstddef>
#include <string>
#include <vector>

class Caller;

// The helper's verbs, each said once: its words, the kind of folder it acts
// in (found and checked by Places before the verb runs) and what it may
// touch there.
struct Verb {
    const char *name;
    size_t least; // words after the verb
    size_t most;
    const char *words; // as the usage line shows them
    Places::Kind place;
    size_t placeAt; // the word that names the folder
    const char *touches;
    void (*act)(const Caller &caller, const Places::Opened &folder, const std::vector<std::string> &args);
};

class VerbTable
{
public:
    // Runs the call `words` (verb first): 0 when done; 1 when refused or
    // failed, with one line on standard error saying why; 2 for a call it
    // does not know, with the usage.
    static int run(const std::vector<std::string> &words);
    static std::string usage();
};
