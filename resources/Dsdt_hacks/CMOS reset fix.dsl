// CMOS reset fix
//
// What it does: on Snow Leopard some machines lose their firmware settings
// (the CMOS is reset) at every restart, because the system writes to the
// clock's second bank of registers. Declaring only the first two ports of
// the clock keeps it out of that bank.
//
// How to use it:
// 1. Locate "PNP0B00" to find Device (RTC), usually in the LPC bridge device
//    (LPCB, LPC or SBRG).
// 2. In the IO line of its _CRS, change the last number (the length) from
//    0x08 (or 0x04) to 0x02, as below. Change nothing else.
// 3. If you use the RTC fix as well, apply both: no IRQNoFlags () {8} and a
//    length of 0x02.
// 4. The Scope line only shows where the device lives: paste the Device
//    alone, into your own bridge device whatever its name.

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
                0x02,
                )
        })
    }
}
