// Reserved names _T_0
//
// Compiler message: "Use of compiler reserved name (_T_0)" (also _T_1, ...).
//
// What it means: an older compiler turned Switch statements into code that
// keeps the switch value in a name such as _T_0. Names that begin with _T_
// belong to the compiler now, so it refuses them in your source.
//
// How to fix it:
// 1. Use Find and Replace over the whole text: find _T_0, replace with T_0.
//    Do the same for _T_1, _T_2, ... if the compiler names them.
// 2. Check with Locate that the new names (T_0, ...) do not already exist in
//    the same method; pick another free name if they do.
// 3. Compile again: the errors about these names are gone.
// The method below shows the corrected form of such code; do not paste it.

Method (SWTC, 1, Serialized)
{
    Name (T_0, Zero)
    Store (ToInteger (Arg0), T_0)
    If (LEqual (T_0, One))
    {
        Return (0x10)
    }
    ElseIf (LEqual (T_0, 0x02))
    {
        Return (0x20)
    }

    Return (Zero)
}
