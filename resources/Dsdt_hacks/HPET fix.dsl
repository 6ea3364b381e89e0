// HPET fix
//
// What it does: makes the high precision event timer always present and
// gives it the interrupts 0 and 8, which the system's timer code expects.
// Without it some machines hang at boot or lose sleep.
//
// How to use it:
// 1. Locate "PNP0103" (the timer's hardware id) to find Device (HPET). It
//    usually sits in the LPC bridge device, named LPCB, LPC or SBRG.
// 2. Replace that whole Device (HPET) { ... } by the one below, keeping the
//    original's place. Keep the base address 0xFED00000 unless your old
//    device named another one in its Memory32Fixed line: then use that.
// 3. Remove any _STA method of the old device: the timer must always report
//    itself present (0x0F).
// 4. Use this together with the RTC fix: the clock must give up interrupt 8.
// 5. The Scope line only shows where the device lives: paste the Device
//    alone, into your own bridge device whatever its name.

Scope (\_SB.PCI0.LPCB)
{
    Device (HPET)
    {
        Name (_HID, EisaId ("PNP0103"))
        Name (_STA, 0x0F)
        Name (_CRS, ResourceTemplate ()
        {
            IRQNoFlags ()
                {0}
            IRQNoFlags ()
                {8}
            Memory32Fixed (ReadWrite,
                0xFED00000,
                0x00000400,
                )
        })
    }
}
