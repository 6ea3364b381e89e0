#include "platform/privileged/ProcessLimits.h"

#include <csignal>
#include <sys/resource.h>

namespace {

struct Limit {
    int resource;
    rlim_t value;
};

// Units: bytes, except descriptors and processes (a count) and CPU (seconds).
constexpr Limit kLimits[] = {
    {RLIMIT_FSIZE, RLIM_INFINITY},
    {RLIMIT_STACK, rlim_t {8} << 20},
    {RLIMIT_NOFILE, 1024},
    {RLIMIT_CORE, 0},
    {RLIMIT_CPU, RLIM_INFINITY},
    {RLIMIT_AS, RLIM_INFINITY},
    {RLIMIT_DATA, RLIM_INFINITY},
    {RLIMIT_NPROC, RLIM_INFINITY},
};

} // namespace

void ProcessLimits::makeSafe()
{
    for (const Limit &limit : kLimits) {
        const struct rlimit wanted {
            limit.value, limit.value
        };
        if (setrlimit(limit.resource, &wanted) == 0)
            continue;
        // Run directly by a user, not as root: as near as the hard limit lets.
        struct rlimit now { };
        if (getrlimit(limit.resource, &now) != 0)
            continue;
        now.rlim_cur = limit.value == RLIM_INFINITY || (now.rlim_max != RLIM_INFINITY && now.rlim_max < limit.value)
                           ? now.rlim_max
                           : limit.value;
        setrlimit(limit.resource, &now);
    }
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
}
