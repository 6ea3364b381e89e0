// DTGP method
//
// What it does: one shared helper for the _DSM methods that hand device
// properties (network, graphics, audio injections) to the system. Many
// hacks call DTGP; add it once, whenever you add a hack that calls it.
//
// How to use it:
// 1. Check that your DSDT has no DTGP method already (Locate "DTGP").
// 2. Paste the method below at the top level of the DSDT: just before the
//    last closing brace of the file, outside every Scope and Device.
// 3. A _DSM that uses it looks like this (inside the device it describes):
//
//        Method (_DSM, 4, NotSerialized)
//        {
//            Store (Package (0x02)
//                {
//                    "built-in",
//                    Buffer (One) {0x00}
//                }, Local0)
//            DTGP (Arg0, Arg1, Arg2, Arg3, RefOf (Local0))
//            Return (Local0)
//        }
//
// How it answers: for the device-properties UUID, revision 1, function 0
// replaces the answer by the functions supported (0 and 1); function 1
// leaves the caller's package as the answer. Any other request gets an
// empty answer.

Method (DTGP, 5, NotSerialized)
{
    If (LEqual (Arg0, ToUUID ("a0b5b7c6-1318-441c-b0c9-fe695eaf949b")))
    {
        If (LEqual (Arg1, One))
        {
            If (LEqual (Arg2, Zero))
            {
                Store (Buffer (One) {0x03}, Arg4)
                Return (One)
            }

            If (LEqual (Arg2, One))
            {
                Return (One)
            }
        }
    }

    Store (Buffer (One) {0x00}, Arg4)
    Return (Zero)
}
