#!/usr/bin/env bash
# Registers this build as the desktop's handler of "tallora://" links, so the
# recovery mail's "tallora://reset-password?token=…" opens Tallora on its reset
# page. Installs build/tallora.desktop (made by the build) for the current user.
set -euo pipefail
cd "$(dirname "$0")/.."

entry=build/tallora.desktop
if [ ! -f "$entry" ]; then
  echo "register-link-handler: $entry is missing; build first (scripts/run.sh or cmake --build build)" >&2
  exit 1
fi
applications="${XDG_DATA_HOME:-$HOME/.local/share}/applications"
mkdir -p "$applications"
install -m 0644 "$entry" "$applications/tallora.desktop"
if command -v desktop-file-validate > /dev/null; then desktop-file-validate "$applications/tallora.desktop"; fi
if command -v update-desktop-database > /dev/null; then update-desktop-database "$applications"; fi
if command -v xdg-mime > /dev/null; then
  xdg-mime default tallora.desktop x-scheme-handler/tallora
else
  # xdg-mime's own record of the default handler, written by hand when it is not installed.
  mimeapps="${XDG_CONFIG_HOME:-$HOME/.config}/mimeapps.list"
  mkdir -p "$(dirname "$mimeapps")"
  touch "$mimeapps"
  if ! grep -q '^\[Default Applications\]' "$mimeapps"; then printf '[Default Applications]\n' >> "$mimeapps"; fi
  sed -i '/^x-scheme-handler\/tallora=/d' "$mimeapps"
  sed -i '/^\[Default Applications\]/a x-scheme-handler/tallora=tallora.desktop' "$mimeapps"
fi
echo "register-link-handler: tallora:// links open $(grep '^Exec=' "$entry" | cut -d= -f2-)"
