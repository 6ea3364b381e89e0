/* Gives every SATA controller the device id of an Intel ESB2 SATA controller
 * (0x2681), so the operating system treats the disks on it as internal. */
#include "Sata.h"

#define PCI_CLASS_SATA 0x0106 /* mass-storage controller, Serial ATA */

/* Little-endian 0x2681: the bytes of the "device-id" property. */
const uint8_t default_SATA_ID[4] = {0x81, 0x26, 0x00, 0x00};

#ifdef __APPLE__
#define INFO_SECTION(name) __attribute__((section("__INFO,__" name), used))
#else
#define INFO_SECTION(name) __attribute__((section(".info." name), used))
#endif

/* Plain text without terminator: each array is exactly as long as its text. */
#define AUTHOR "Orvane project"
#define DESCRIPTION "This module help Sata devices to be recognized as internal\n"
static const char author[sizeof AUTHOR - 1] INFO_SECTION("author") = AUTHOR;
static const char description[sizeof DESCRIPTION - 1] INFO_SECTION("description") = DESCRIPTION;

/* The module reads and writes the host's `string` through this pointer, which
 * the loader binds like any data pointer. The i386 Mach-O linker of the build
 * leaves the compiler's own indirect pointer to an imported variable unbound;
 * volatile keeps the compiler from falling back to that pointer. */
static DevPropString **const volatile host_string = &string;

void SATA_hook(void *device, void *arg2, void *arg3, void *arg4)
{
    (void)arg2;
    (void)arg3;
    (void)arg4;
    const pci_dt_t *pci = device;
    if (!pci || pci->class_id != PCI_CLASS_SATA)
        return;
    /* The host calls hooks one device at a time, so test-and-create is safe. */
    if (!*host_string) {
        *host_string = devprop_create_string();
        if (!*host_string)
            return;
    }
    char *path = get_pci_dev_path(device);
    if (!path)
        return;
    DevPropDevice *entry = devprop_add_device(*host_string, path);
    if (!entry)
        return;
    devprop_add_value(entry, "device-id", default_SATA_ID, sizeof default_SATA_ID);
    verbose("SATA device : [%04x:%04x :: %04x], changed to ICH6 ESB2 \n", (unsigned)pci->vendor_id,
        (unsigned)pci->device_id, (unsigned)pci->class_id);
}

void Sata_start(void)
{
    register_hook_callback("PCIDevice", SATA_hook);
}

/* The host looks for the entry under the name `start`, without the platform's
 * symbol prefix. Mach-O has no alias attribute, hence the assembler. */
#ifdef __APPLE__
__asm__(".globl start\n"
        ".set start, _Sata_start\n");
#else
void start(void) __attribute__((alias("Sata_start")));
#endif
