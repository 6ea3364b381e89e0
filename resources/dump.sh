#!/bin/sh
# Copies the machine's readable ACPI tables into Acpitables beside this script,
# each as NAME.aml. ORVANE_ACPI_TABLES names another folder of tables. Quietly
# does nothing when no table can be read.
tables=${ORVANE_ACPI_TABLES:-/sys/firmware/acpi/tables}
here=$(cd "$(dirname "$0")" && pwd) || exit 0
for table in "$tables"/*; do
    [ -f "$table" ] && [ -r "$table" ] || continue
    mkdir -p "$here/Acpitables" 2>/dev/null || exit 0
    cp "$table" "$here/Acpitables/$(basename "$table").aml" 2>/dev/null
done
exit 0
