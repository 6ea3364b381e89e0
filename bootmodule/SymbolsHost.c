/*
 * Acts out the host for a loaded module: each function the module can call does its work, then
 * appends the call as text to a journal. host_load_module runs the module's entry, which may
 * register hooks; execute_hook drives those, and they call back into the functions here. All state
 * sits in file-level lists and counters that host_reset releases, so pointers obtained before a
 * reset are dead after it. _GNU_SOURCE must precede the includes for stdio.h to declare vasprintf.
 */
#define _GNU_SOURCE
#include "SymbolsHost.h"

#include <dlfcn.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Device entries and strings are numbered from 1 in creation order; the
 * numbers name them in the journal. */
struct DevPropDevice {
    int number;
    char *path;
    DevPropDevice *next;
};

struct DevPropString {
    int number;
    DevPropDevice *devices;
    DevPropString *next;
};

typedef struct Hook {
    char *name;
    hook_callback_t callback;
    struct Hook *next;
} Hook;

/* One thing to dispose of at reset. The list decides how: `paths` holds heap texts for free,
   `modules` holds dlopen handles for dlclose. */
typedef struct Owned {
    void *pointer;
    struct Owned *next;
} Owned;

/* Modules assign this one themselves. The host never looks strings up through it, but through the
   list `strings`, which holds each one it created. */
DevPropString *string;
HostFaults host_faults;

static DevPropString *strings;
static int string_count;
static int device_count;
static Hook *hooks;
static Owned *paths;
static Owned *modules;
static HostCall *calls;
static size_t call_count;
static char *log_text;
static size_t log_length;
static char error_text[512];

static void *checked(void *pointer)
{
    /* Aborting here lets callers use the result untested and write realloc's result straight over
       the old pointer. */
    if (!pointer) {
        fputs("module host: out of memory\n", stderr);
        abort();
    }
    return pointer;
}

static char *vformat(const char *format, va_list arguments)
{
    char *text = NULL;
    if (vasprintf(&text, format, arguments) < 0)
        checked(NULL);
    return text;
}

static char *format(const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    char *text = vformat(format, arguments);
    va_end(arguments);
    return text;
}

/* Takes ownership of `text`, which must be heap memory because host_reset frees it. `value` is
   stored as a bare pointer and not read through. Growing the array may move it, so a pointer from
   host_call holds only until the next journalled call. */
static void journal(HostOperation operation, char *text, const void *value)
{
    calls = checked(realloc(calls, (call_count + 1) * sizeof *calls));
    calls[call_count++] = (HostCall) {operation, text, value};
}

static Owned *own(Owned *list, void *pointer)
{
    Owned *owned = checked(malloc(sizeof *owned));
    owned->pointer = pointer;
    owned->next = list;
    return owned;
}

/* Compares addresses without reading through `properties`, so a pointer that is not in the list is
   named "string#?". The caller frees the name. */
static char *string_name(const DevPropString *properties)
{
    for (const DevPropString *s = strings; s; s = s->next)
        if (s == properties)
            return format("string#%d", s->number);
    return format(properties ? "string#?" : "null");
}

void register_hook_callback(const char *name, hook_callback_t callback)
{
    Hook *hook = checked(malloc(sizeof *hook));
    *hook = (Hook) {checked(strdup(name)), callback, NULL};
    /* Appending at the tail gives execute_hook its registration order; a callback registered twice
       is called twice. */
    Hook **end = &hooks;
    while (*end)
        end = &(*end)->next;
    *end = hook;
    journal(HOST_REGISTER_HOOK, format("register_hook_callback(\"%s\")", name), NULL);
}

int execute_hook(const char *name, void *arg1, void *arg2, void *arg3, void *arg4)
{
    int called = 0;
    /* The next link is read after the callback returns, so a hook that a callback registers under
       the same name still runs in this pass. */
    for (Hook *hook = hooks; hook; hook = hook->next) {
        if (strcmp(hook->name, name) == 0) {
            hook->callback(arg1, arg2, arg3, arg4);
            ++called;
        }
    }
    return called;
}

DevPropString *devprop_create_string(void)
{
    DevPropString *properties = NULL;
    if (!host_faults.create_string_fails) {
        properties = checked(calloc(1, sizeof *properties));
        properties->number = ++string_count;
        properties->next = strings;
        strings = properties;
    }
    char *name = string_name(properties);
    journal(HOST_CREATE_STRING, format("devprop_create_string() = %s", name), NULL);
    free(name);
    return properties;
}

/* Every device sits on the root bridge here: the path is its device and
 * function number. Reads the record's first bytes only. */
char *get_pci_dev_path(pci_dt_t *device)
{
    char *path = NULL;
    if (device && !host_faults.path_fails) {
        /* Each call makes a new text that lives until host_reset, even for a device asked about
           before. */
        path = format("PciRoot(0x0)/Pci(0x%x,0x%x)", device->dev, device->func);
        paths = own(paths, path);
    }
    char *text;
    if (!device)
        text = format("get_pci_dev_path(null) = null");
    else if (!path)
        text = format("get_pci_dev_path(%02x:%02x.%x) = null", device->bus, device->dev, device->func);
    else
        text = format("get_pci_dev_path(%02x:%02x.%x) = \"%s\"", device->bus, device->dev, device->func, path);
    journal(HOST_GET_PATH, text, NULL);
    return path;
}

DevPropDevice *devprop_add_device(DevPropString *properties, const char *path)
{
    char *name = string_name(properties);
    /* Null or an unknown pointer is not found in the list and yields a null entry instead of a
       write through it. Adding a path twice makes two entries. */
    DevPropString *known = strings;
    while (known && known != properties)
        known = known->next;
    DevPropDevice *device = NULL;
    if (known && path && !host_faults.add_device_fails) {
        device = checked(malloc(sizeof *device));
        *device = (DevPropDevice) {++device_count, checked(strdup(path)), known->devices};
        known->devices = device;
    }
    char *result = device ? format("entry#%d", device->number) : format("null");
    journal(HOST_ADD_DEVICE,
        path ? format("devprop_add_device(%s, \"%s\") = %s", name, path, result)
             : format("devprop_add_device(%s, null) = %s", name, result),
        NULL);
    free(result);
    free(name);
    return device;
}

int devprop_add_value(DevPropDevice *device, const char *name, const uint8_t *value, uint32_t length)
{
    /* Values are journalled, not kept: nothing here reads them back. */
    int added = device && name && value && !host_faults.add_value_fails;
    /* At most 64 bytes are written out, while the journal still gives the full length. The first
       byte takes 2 characters and the other 63 take 3 each, so with the terminator 192 of the 193
       are used. */
    size_t shown = value ? (length < 64 ? length : 64) : 0;
    char bytes[64 * 3 + 1] = "";
    for (size_t i = 0, at = 0; i < shown; ++i)
        at += (size_t)snprintf(bytes + at, sizeof bytes - at, i ? " %02x" : "%02x", value[i]);
    char *entry = device ? format("entry#%d", device->number) : format("null");
    journal(HOST_ADD_VALUE,
        format("devprop_add_value(%s, \"%s\", %s, %u) = %d", entry, name ? name : "(null)", value ? bytes : "null",
            length, added),
        value);
    free(entry);
    return added;
}

/* A parameter named `format` would hide the function of that name called below. */
void verbose(const char *format_text, ...)
{
    va_list arguments;
    va_start(arguments, format_text);
    char *line = vformat(format_text, arguments);
    va_end(arguments);
    size_t length = strlen(line);
    log_text = checked(realloc(log_text, log_length + length + 1));
    /* The terminator is copied too, and the next line overwrites it, so log_text stays one string. */
    memcpy(log_text + log_length, line, length + 1);
    log_length += length;
    journal(HOST_VERBOSE, format("verbose(\"%s\")", line), NULL);
    free(line);
}

int host_load_module(const char *path)
{
    /* RTLD_NOW resolves the module's functions at load, so one the host lacks fails here and not
       at its first call. RTLD_LOCAL keeps this module's `start` from serving modules loaded later. */
    void *module = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        snprintf(error_text, sizeof error_text, "%s", dlerror());
        return -1;
    }
    void (*start)(void) = (void (*)(void))dlsym(module, "start");
    if (!start) {
        snprintf(error_text, sizeof error_text, "%s has no entry \"start\"", path);
        dlclose(module);
        return -1;
    }
    modules = own(modules, module);
    start();
    return 0;
}

const char *host_error(void)
{
    return error_text;
}

size_t host_call_count(void)
{
    return call_count;
}

const HostCall *host_call(size_t index)
{
    return index < call_count ? &calls[index] : NULL;
}

const char *host_log(void)
{
    return log_text ? log_text : "";
}

static void release(Owned **list, void (*dispose)(void *))
{
    while (*list) {
        Owned *next = (*list)->next;
        dispose((*list)->pointer);
        free(*list);
        *list = next;
    }
}

static void close_module(void *module)
{
    dlclose(module);
}

void host_reset(void)
{
    /* Hooks go before the modules, since their callbacks point into code that dlclose may unmap. */
    while (hooks) {
        Hook *next = hooks->next;
        free(hooks->name);
        free(hooks);
        hooks = next;
    }
    release(&modules, close_module);
    while (strings) {
        DevPropString *next = strings->next;
        while (strings->devices) {
            DevPropDevice *device = strings->devices->next;
            free(strings->devices->path);
            free(strings->devices);
            strings->devices = device;
        }
        free(strings);
        strings = next;
    }
    release(&paths, free);
    for (size_t i = 0; i < call_count; ++i)
        free(calls[i].text);
    free(calls);
    calls = NULL;
    call_count = 0;
    free(log_text);
    log_text = NULL;
    log_length = 0;
    /* It may still point at a string freed above; null makes the next hook create a fresh one. */
    string = NULL;
    string_count = 0;
    device_count = 0;
    host_faults = (HostFaults) {0};
    error_text[0] = '\0';
}
