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
  build/sandbox_api --port "$port" &
  sandbox_pid=$!
  trap 'kill "$sandbox_pid" 2>/dev/null || true' EXIT
  API_BASE_URL="http://127.0.0.1:$port"
  # Wait until it answers, so the app's first request finds it.
  for _ in $(seq 50); do
    if ! kill -0 "$sandbox_pid" 2>/dev/null; then
      echo "run: the sandbox API could not start on port $port (set SANDBOX_PORT to another one)" >&2
      exit 1
    fi
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then break; fi
    sleep 0.1
  done
fi

env_file=build/data/assets/.env
sed "s|^API_BASE_URL=.*|API_BASE_URL=$API_BASE_URL|" assets/.env > "$env_file"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  # No desktop session: run in a virtual X server.
  xvfb-run -a -s "-screen 0 1920x1080x24" build/tallora_app "$@"
else
  build/tallora_app "$@"
fi
