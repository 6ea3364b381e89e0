// Hardware id with asterisk
//
// Compiler message: "String must be entirely alphanumeric (*pnp0c14)", or
// another id written with a leading "*".
//
// What it means: some firmware writes a device's hardware id as the string
// "*pnp0c14". The compiler wants an EISA id (three letters and four hex
// digits) without the asterisk.
//
// How to fix it:
// 1. Go to the line the compiler names.
// 2. Replace the string by EisaId with the same id in capitals and without
//    the asterisk, as in the _HID line below:
//        Name (_HID, "*pnp0c14")   becomes   Name (_HID, EisaId ("PNP0C14"))
// 3. Do the same for a _CID written that way.
// The device below shows the corrected line; do not paste the device.

Scope (\_SB)
{
    Device (WMI1)
    {
        Name (_HID, EisaId ("PNP0C14"))
        Name (_UID, One)
    }
}
