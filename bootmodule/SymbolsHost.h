/* A stand-in for the boot loader's module host on Linux: it loads modules
 * (shared objects) into this process, keeps their hooks and the
 * device-properties strings, and journals every call a module makes to it so
 * the module's behaviour can be checked call by call.
 *
 * The executable holding the host must export its symbols (-rdynamic), so a
 * module binds `string`, `verbose` and the rest here. One thread only. */
#pragma once

#include "Symbols.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Loads the module at `path` and calls its `start`. Returns 0, or -1 with the
 * reason in host_error(). */
int host_load_module(const char *path);

/* The reason of the last failed load. */
const char *host_error(void);

/* Calls every callback registered under `name`, in registration order, and
 * returns how many were called. */
int execute_hook(const char *name, void *arg1, void *arg2, void *arg3, void *arg4);

/* Failures the host reports on purpose, to exercise a module's error paths. */
typedef struct HostFaults {
    int create_string_fails;
    int path_fails;
    int add_device_fails;
    int add_value_fails;
} HostFaults;
extern HostFaults host_faults;

typedef enum HostOperation {
    HOST_REGISTER_HOOK,
    HOST_CREATE_STRING,
    HOST_GET_PATH,
    HOST_ADD_DEVICE,
    HOST_ADD_VALUE,
    HOST_VERBOSE,
} HostOperation;

/* One call a module made. `text` writes it out with its result, naming
 * pointers by what the host made of them ("string#1", "entry#2"), e.g.
 *   devprop_add_device(string#1, "PciRoot(0x0)/Pci(0x1f,0x2)") = entry#1
 * `value` is devprop_add_value's value pointer as passed, null otherwise. */
typedef struct HostCall {
    HostOperation operation;
    char *text;
    const void *value;
} HostCall;

size_t host_call_count(void);
const HostCall *host_call(size_t index);

/* Everything written through verbose, in order. Never null. */
const char *host_log(void);

/* Forgets the journal, the log, the faults, the hooks and every string, entry
 * and path; sets `string` to null and unloads the modules. */
void host_reset(void);

#ifdef __cplusplus
}
#endif
