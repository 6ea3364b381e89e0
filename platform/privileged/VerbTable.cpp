/*
 * Matches the call against one constant table and runs the verb found there. The same table gives
 * the usage text, so a new row is both callable and documented. A matched call goes through fixed
 * steps: find the caller, open the verb's folder for that caller, then act in it. A Refusal thrown
 * by one of these steps ends here as a line on standard error and an exit status.
 */
#include "platform/privileged/VerbTable.h"

#include "platform/privileged/Caller.h"
#include "platform/privileged/Erasure.h"
#include "platform/privileged/Installation.h"
#include "platform/privileged/Refusal.h"
#include "platform/privileged/Tables.h"

#include <cstdint>
#include <iostream>

namespace {

constexpr int kRefused = 1;
constexpr int kUsage = 2;

using Kind = Places::Kind;

// placeAt counts from 0 after the verb: in "table NAME FOLDER" the folder is word 1. If an
// optional folder is left out, that index lies past the last word given.
const Verb kVerbs[] = {
    {"tables", 0, 1, "[FOLDER]", Kind::FirmwareTables, 0, "lists the regular files of the table folder", Tables::list},
    {"table", 1, 2, "NAME [FOLDER]", Kind::FirmwareTables, 1, "reads the regular file NAME of the table folder",
        Tables::write},
    {"backup", 2, 2, "VOLUME FOLDER", Kind::InstallerFolder, 0,
        "reads dsdt.aml; renames dsdtbackup.aml to a free dsdtbackup-N.aml; writes dsdtbackup.aml",
        Installation::backup},
    {"remove", 2, 2, "VOLUME FOLDER", Kind::InstallerFolder, 0,
        "reads dsdt.aml and dsdtbackup.aml; unlinks the file dsdt.aml", Installation::remove},
    {"copy", 3, 3, "VOLUME FOLDER SOURCE", Kind::InstallerFolder, 0,
        "reads SOURCE as the caller, dsdt.aml and dsdtbackup.aml; writes dsdt.aml", Installation::copy},
    {"erase", 2, SIZE_MAX, "DSDTFILES NAME...", Kind::WorkingFiles, 0,
        "removes the entries NAME of DSDTFILES that are the caller's or root's, and what is in them", Erasure::erase},
};

} // namespace

std::string VerbTable::usage()
{
    std::string text = "Usage:";
    for (const Verb &verb : kVerbs)
        text += std::string("\n  orvane-privileged ") + verb.name + " " + verb.words + "\n      " + verb.touches;
    return text;
}

int VerbTable::run(const std::vector<std::string> &words)
{
    const Verb *verb = nullptr;
    // Without this test an empty call would read words[0], and the size less one would wrap
    // around.
    if (!words.empty()) {
        for (const Verb &known : kVerbs) {
            const size_t count = words.size() - 1;
            // A known name with a wrong count is treated as an unknown verb: "copy" with two words
            // gets the usage, since it needs exactly three.
            if (words[0] == known.name && count >= known.least && count <= known.most)
                verb = &known;
        }
    }
    if (verb == nullptr) {
        std::cerr << usage() << '\n';
        return kUsage;
    }
    try {
        // The verb itself is dropped here, so the handlers and placeAt both see the first word
        // after it as index 0.
        const std::vector<std::string> args(words.begin() + 1, words.end());
        const Caller caller = Caller::find();
        // Needs the caller found above, and must come before act, which is handed the opened
        // folder and not a path to open itself.
        const Places::Opened folder = Places::open(verb->place, caller, args, verb->placeAt);
        verb->act(caller, folder, args);
        return 0;
    } catch (const Refusal &refusal) {
        std::cerr << refusal.why << '\n';
        return kRefused;
    }
}
