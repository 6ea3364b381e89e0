#pragma once

#include "platform/privileged/Places.h"

#include <string>
#include <vector>

class Caller;

// "erase DSDTFILES NAME...": removes the named entries of the caller's
// working folder DSDTFiles (Places::Kind::WorkingFiles) and everything in
// them, never the backup folders. Root removes only what belongs to the
// caller or to root: what another user put into a folder the caller let
// anyone write stays, and is named.
class Erasure
{
public:
    static void erase(const Caller &caller, const Places::Opened &files, const std::vector<std::string> &args);
};
