// Does the steps that need administrator rights, one verb a run (VerbTable
// lists them). It acts only where its caller may, checked here with the
// caller's identity alone (Caller): nothing the unprivileged program checked
// is trusted. Every path goes through the PathResolver; what each verb may
// touch is said once, in the verb table.
//
// Exit status 0 when done; 1 when refused or failed, with one line on standard
// error saying why; 2 for a call it does not know. Never 126 or 127, which are
// pkexec's own.

#include "platform/privileged/ProcessLimits.h"
#include "platform/privileged/VerbTable.h"

#include <string>
#include <sys/stat.h>
#include <vector>

int main(int argc, char **argv)
{
    ProcessLimits::makeSafe();
    // Whatever the caller's mask, a new file is readable by all, as the
    // tables it sits beside are.
    umask(022);
    return VerbTable::run(std::vector<std::string>(argv + 1, argv + argc));
}
