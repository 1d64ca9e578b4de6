#!/usr/bin/env bash
# Writes the ordering file an optimised link of libapp.so uses: each function
# of src/startup_order.txt followed by the copies the compiler made of it for
# this build (name.constprop.0, name.isra.0, name.part.0). Start-up runs those
# copies, but the traced build records the function under its own name, so
# without them they fell all over the library and pulled 64 KiB each into
# memory.
#   startup-order-link.sh <order file> <output> <nm> <static libraries...>
set -euo pipefail
order="$1" out="$2" nm="$3"
shift 3
"$nm" --defined-only "$@" 2>/dev/null |
  awk '$2 ~ /^[tTwW]$/ && $3 ~ /\.(constprop|isra|part)\.[0-9]+$/ { print $3 }' | sort -u > "$out.copies"
awk 'NR == FNR { base = $0; sub(/\.(constprop|isra|part)\..*$/, "", base); copies[base] = copies[base] $0 "\n"; next }
     { print; if ($0 in copies) printf "%s", copies[$0] }' "$out.copies" "$order" > "$out"
rm -f "$out.copies"
