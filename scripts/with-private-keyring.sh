#!/usr/bin/env bash
# Runs a command on a private D-Bus session with gnome-keyring unlocked, for a
# machine without a desktop session: the app's secure store then keeps the
# session across restarts, as on a desktop. The keyring lives in
# ${XDG_DATA_HOME:-~/.local/share}/tallora-run/keyrings, unlocked by a random
# password made on first use and kept beside it, readable by the user only.
# Usage: dbus-run-session -- scripts/with-private-keyring.sh <command> [args...]
set -euo pipefail

home="${XDG_DATA_HOME:-$HOME/.local/share}/tallora-run"
mkdir -p "$home"
chmod 700 "$home"
password_file="$home/keyring-password"
if [ ! -s "$password_file" ]; then
  (umask 077 && head -c 24 /dev/urandom | base64 > "$password_file")
fi

runtime="$(mktemp -d)"
trap 'rm -rf "$runtime"' EXIT
chmod 700 "$runtime"
# The daemon forks into the background and lives until the private bus goes away;
# only it sees this data folder, the app keeps the user's own.
XDG_DATA_HOME="$home" XDG_RUNTIME_DIR="$runtime" \
  gnome-keyring-daemon --unlock --components=secrets < "$password_file" > /dev/null
"$@"
