#!/bin/sh
# Copies the machine's readable ACPI tables into Acpitables beside this script,
# each as NAME.aml. ORVANE_ACPI_TABLES names another folder of tables. Quietly
# does nothing when no table can be read.
#
# Nothing is written through a link: a link in place of Acpitables is replaced
# by a real folder, and each table goes to a fresh temporary name in that folder
# and is renamed over its NAME.aml, replacing a link there instead of following it.
tables=${ORVANE_ACPI_TABLES:-/sys/firmware/acpi/tables}
here=$(cd "$(dirname "$0")" && pwd -P) || exit 0
out="$here/Acpitables"
for table in "$tables"/*; do
    [ -f "$table" ] && [ -r "$table" ] || continue
    if [ -L "$out" ]; then
        rm -f "$out" 2>/dev/null || exit 0
    fi
    mkdir -p "$out" 2>/dev/null || exit 0
    [ -d "$out" ] && [ ! -L "$out" ] || exit 0
    temporary=$(mktemp "$out/.table.XXXXXX" 2>/dev/null) || continue
    if cat "$table" > "$temporary" 2>/dev/null; then
        mv -fT "$temporary" "$out/$(basename "$table").aml" 2>/dev/null || rm -f "$temporary"
    else
        rm -f "$temporary"
    fi
done
exit 0
