#pragma once

// The resource limits of the helper's process. pkexec hands the caller's own
// limits to the program it runs as root; left as they are, a file-size limit
// kills the helper by SIGXFSZ halfway through a write, a small stack or a few
// descriptors end a walk midway, and a core file could carry root's memory.
class ProcessLimits
{
public:
    // Sets limits the helper's work fits in, before it does anything else,
    // and ignores the signals of a limit reached or a reader gone: each then
    // fails its own call and is reported.
    static void makeSafe();
};
