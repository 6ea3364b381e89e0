/* The SATA device-identity module: its entry, its hook and its property value. */
#pragma once

#include "Symbols.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The value of the "device-id" property written for each SATA controller. */
extern const uint8_t default_SATA_ID[4];

/* Registers SATA_hook for "PCIDevice"; the host calls it once, also as `start`. */
void Sata_start(void);

/* Sets "device-id" of the SATA controller `device` (a pci_dt_t) and logs it. */
void SATA_hook(void *device, void *arg2, void *arg3, void *arg4);

#ifdef __cplusplus
}
#endif
