// Alias fix
//
// What it does: gives the processors the names CPU0, CPU1, ... that the
// system's power management looks for, when your firmware calls them
// something else (P001, CPU1 as the first one, ...).
//
// How to use it:
// 1. Find the Processor objects of your DSDT: Locate "Processor", or look in
//    Scope (_PR). Note the name each one has (the first argument).
// 2. Copy the Alias lines below into that Scope (_PR), after the last
//    Processor, one line per processor: your name first, then CPU0, CPU1, ...
//    in the order the processors are declared.
// 3. Leave out any Alias whose processor already has the name it would give.
// 4. Compile, then install.

Scope (\_PR)
{
    Alias (P001, CPU0)
    Alias (P002, CPU1)
}
