/* What the boot loader's module host exports to its modules.
 *
 * Modules are C, built freestanding (no C library): this header may include
 * only the compiler's own <stddef.h> and <stdint.h>. */
#pragma once

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* A module binds every host symbol weakly on Mach-O, so the host can load it
 * whatever the host's own version offers. On ELF the references stay strong:
 * a host lacking one makes the load fail instead of a call through null. */
#ifdef __APPLE__
#define HOST_IMPORT __attribute__((weak_import))
#else
#define HOST_IMPORT
#endif

/* One PCI function as the host enumerates it. Modules read it, never write it.
 * Byte offsets are fixed: vendor id at 4, device id at 6, class code at 12
 * (base class in the high byte, subclass in the low byte, no programming
 * interface). Multi-byte fields are little-endian. */
typedef struct pci_dt {
    uint8_t func;
    uint8_t dev;
    uint8_t bus;
    uint8_t reserved;
    uint16_t vendor_id;
    uint16_t device_id;
    uint16_t subsys_vendor_id;
    uint16_t subsys_id;
    uint16_t class_id;
} pci_dt_t;

#ifndef __cplusplus
_Static_assert(offsetof(pci_dt_t, vendor_id) == 4, "vendor id at byte 4");
_Static_assert(offsetof(pci_dt_t, device_id) == 6, "device id at byte 6");
_Static_assert(offsetof(pci_dt_t, class_id) == 12, "class code at byte 12");
_Static_assert(sizeof(pci_dt_t) == 14, "nothing past the class code");
#endif

/* The device-properties string the boot loader hands to the operating system,
 * and one device entry in it. Their layout is the host's. */
typedef struct DevPropString DevPropString;
typedef struct DevPropDevice DevPropDevice;

typedef void (*hook_callback_t)(void *arg1, void *arg2, void *arg3, void *arg4);

/* The host calls every callback registered under `name` when that event
 * happens; "PCIDevice" passes the device's pci_dt_t as the first argument. */
HOST_IMPORT void register_hook_callback(const char *name, hook_callback_t callback);

/* Null when the string cannot be created. */
HOST_IMPORT DevPropString *devprop_create_string(void);

/* The device's path text, owned by the host; null when it has none. */
HOST_IMPORT char *get_pci_dev_path(pci_dt_t *device);

/* A new entry for `path` in `properties`; null on failure. */
HOST_IMPORT DevPropDevice *devprop_add_device(DevPropString *properties, const char *path);

/* Copies `length` bytes of `value` under `name`; nonzero on success. */
HOST_IMPORT int devprop_add_value(DevPropDevice *device, const char *name, const uint8_t *value, uint32_t length);

/* printf-style log line. */
HOST_IMPORT void verbose(const char *format, ...);

/* The host's device-properties string, null until someone creates it. */
HOST_IMPORT extern DevPropString *string;

#ifdef __cplusplus
}
#endif
