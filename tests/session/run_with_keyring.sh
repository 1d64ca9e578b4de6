#!/usr/bin/env bash
# Runs a test command against a real secret service: a private D-Bus session
# with gnome-keyring unlocked by a throw-away password, in a throw-away home so the
# user's own keyring is never touched. Exits 77 (skipped) when the tools are missing.
# With --no-default-collection first, the daemon runs but holds no keyring at
# all (no login keyring, so no default collection), as on a desktop whose
# keyring was never set up; the tests then see TALLORA_KEYRING_TEST=no-default.
set -euo pipefail

mode=unlocked
if [ "${1:-}" = "--no-default-collection" ]; then
  mode=no-default
  shift
fi

if [ "${1:-}" != "--inside" ]; then
  for tool in dbus-run-session gnome-keyring-daemon; do
    if ! command -v "$tool" >/dev/null 2>&1; then
      echo "run_with_keyring: $tool not installed; skipping"
      exit 77
    fi
  done
  inside=(--inside)
  if [ "$mode" = no-default ]; then inside=(--no-default-collection --inside); fi
  scratch="$(mktemp -d)"
  trap 'rm -rf "$scratch"' EXIT
  mkdir -p "$scratch/home" "$scratch/runtime"
  chmod 700 "$scratch/runtime"
  HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/runtime" XDG_DATA_HOME="$scratch/home/.local/share" \
    dbus-run-session -- "$0" "${inside[@]}" "$@"
  exit $?
fi

shift
# The daemon forks into the background and lives until the private bus goes away.
if [ "$mode" = no-default ]; then
  gnome-keyring-daemon --start --components=secrets >/dev/null
  TALLORA_KEYRING_TEST=no-default "$@"
  exit $?
fi
printf 'tallora-test' | gnome-keyring-daemon --unlock --components=secrets >/dev/null
TALLORA_KEYRING_TEST=1 "$@"
