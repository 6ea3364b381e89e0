// RTC fix
//
// What it does: takes interrupt 8 away from the real-time clock, so that the
// HPET can have it (see the HPET fix). Two devices claiming one interrupt
// stop the system's timer driver from starting.
//
// How to use it:
// 1. Locate "PNP0B00" (the clock's hardware id) to find Device (RTC), usually
//    in the LPC bridge device (LPCB, LPC or SBRG).
// 2. In its _CRS, delete the IRQNoFlags () {8} lines (two lines), and
//    nothing else; or replace the whole Device (RTC) by the one below.
// 3. The Scope line only shows where the device lives: paste the Device
//    alone, into your own bridge device whatever its name.
// 4. Compile, then install together with the HPET fix.

Scope (\_SB.PCI0.LPCB)
{
    Device (RTC)
    {
        Name (_HID, EisaId ("PNP0B00"))
        Name (_CRS, ResourceTemplate ()
        {
            IO (Decode16,
                0x0070,
                0x0070,
                0x01,
                0x08,
                )
        })
    }
}
