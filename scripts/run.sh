#!/usr/bin/env bash
# Sets up the machine, builds Tallora and starts it. Without API_BASE_URL the
# local sandbox API is started beside it on 127.0.0.1:${SANDBOX_PORT:-18080}.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

export CCACHE_BASEDIR="$PWD"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug
cmake --build build --target tallora_app sandbox_api

if [ -z "${API_BASE_URL:-}" ]; then
  port="${SANDBOX_PORT:-18080}"
  sandbox_log="$(mktemp)"
  # The sandbox writes its demo certificate and logo there; the app's open
  # dialogs start there, so a newcomer finds them without typing the path.
  SANDBOX_DEMO_DIR="${SANDBOX_DEMO_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/tallora-sandbox/demo}"
  export SANDBOX_DEMO_DIR="$(realpath -m "$SANDBOX_DEMO_DIR")"
  export TALLORA_OPEN_DIALOG_DIR="$SANDBOX_DEMO_DIR"
  build/sandbox_api --port "$port" > "$sandbox_log" 2>&1 &
  sandbox_pid=$!
  trap 'kill "$sandbox_pid" 2>/dev/null || true; rm -f "$sandbox_log"' EXIT
  API_BASE_URL="http://127.0.0.1:$port"
  # Wait until it says it listens (it also prints the demo user), so the app's first request finds it.
  for _ in $(seq 100); do
    if grep -q "listening on" "$sandbox_log"; then break; fi
    if ! kill -0 "$sandbox_pid" 2>/dev/null; then
      cat "$sandbox_log" >&2
      echo "run: the sandbox API could not start on port $port (set SANDBOX_PORT to another one)" >&2
      exit 1
    fi
    sleep 0.1
  done
  cat "$sandbox_log"
fi

# The built .env is the user's: the build copies it only while there is none.
# Only its address is set here; every other value stays as the user left it.
env_file=build/data/assets/.env
if [ ! -f "$env_file" ]; then cp assets/.env "$env_file"; fi
if grep -q '^API_BASE_URL=' "$env_file"; then
  sed -i "s|^API_BASE_URL=.*|API_BASE_URL=$API_BASE_URL|" "$env_file"
else
  printf 'API_BASE_URL=%s\n' "$API_BASE_URL" >> "$env_file"
fi

app=(build/tallora_app "$@")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  # No desktop session: run in a virtual X server (display :99, or the next free one).
  app=(xvfb-run -a -s "-screen 0 1920x1080x24"
           bash -c 'echo "run: Tallora is on display $DISPLAY"; exec "$@"' run "${app[@]}")
fi
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  # No session bus, so no secret service: start a private one with an unlocked
  # keyring that outlives the run, so the next start restores the session.
  app=(dbus-run-session -- scripts/with-private-keyring.sh "${app[@]}")
fi
"${app[@]}"
