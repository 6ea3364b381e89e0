/* What the Mach-O module links against in place of the boot loader's module
 * host: every symbol of Symbols.h with an empty body, so the linker finds each
 * in "Symbols" and the module binds it from there. Never shipped, never run:
 * the boot loader supplies the real host. A definition here that no longer
 * matches its declaration, or a host symbol the module uses that is missing
 * here, stops the build. */
#include "Symbols.h"

DevPropString *string;

void register_hook_callback(const char *name, hook_callback_t callback)
{
    (void)name;
    (void)callback;
}

DevPropString *devprop_create_string(void)
{
    return NULL;
}

char *get_pci_dev_path(pci_dt_t *device)
{
    (void)device;
    return NULL;
}

DevPropDevice *devprop_add_device(DevPropString *properties, const char *path)
{
    (void)properties;
    (void)path;
    return NULL;
}

int devprop_add_value(DevPropDevice *device, const char *name, const uint8_t *value, uint32_t length)
{
    (void)device;
    (void)name;
    (void)value;
    (void)length;
    return 0;
}

void verbose(const char *format, ...)
{
    (void)format;
}

/* The host also binds lazy calls for its modules. The linker takes this
 * routine from a library for every image with lazy stubs, and looks for it
 * under its name without the symbol prefix. */
__asm__(".globl dyld_stub_binder\n"
        "dyld_stub_binder:\n"
        "\tret\n");
