// Return value of _WAK
//
// Compiler message: "Reserved method must return a value (_WAK)", or
// "Reserved method should not return a value" pointing at a bare Return.
//
// What it means: the system calls _WAK when it wakes up and expects a
// package of two integers back (the wake status and the power supply
// status). Many firmwares return nothing.
//
// How to fix it:
// 1. Go to the line the compiler names (Locate "_WAK").
// 2. Keep everything the method does; only make its last line the Return
//    below. If it already ends with Return () or Return (Zero), replace
//    that line.
// 3. If the method returns early in an If, give that Return the same
//    package.
// The method below shows the shape; its body stands for yours.

Method (_WAK, 1, NotSerialized)
{
    // ... the method's own lines stay here ...
    Return (Package (0x02)
    {
        Zero,
        Zero
    })
}
