// Object does not exist
//
// Compiler message: "Object does not exist (\_PR_.CPU0._PPC)", or another
// name that your DSDT uses but never declares.
//
// What it means: the object is declared in another table of the firmware
// (usually an SSDT that the system loads at run time), so the DSDT alone
// does not know it.
//
// How to fix it:
// 1. Note the full name in the message, and what it is: a method (a name
//    followed by arguments where it is used), a processor, a device or a
//    plain value.
// 2. Near the top of the DSDT, just after the opening brace of the
//    DefinitionBlock, add one External line per missing name, with its kind:
//    MethodObj, ProcessorObj, DeviceObj, IntObj, PkgObj ...
// 3. Compile again; repeat for each name the compiler still reports.
// Examples of such lines:

External (\_PR.CPU0, ProcessorObj)
External (\_PR.CPU0._PPC, IntObj)
External (\_SB.PCI0.PEG0.PEGP, DeviceObj)
External (\_SB.PCI0.LPCB.EC0.ECOK, MethodObj)
