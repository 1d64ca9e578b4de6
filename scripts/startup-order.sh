#!/usr/bin/env bash
# Writes src/startup_order.txt: the app library's functions that starting and
# signing in run, in the order they first run, which an optimised build places
# side by side (src/CMakeLists.txt). Builds an instrumented Release tree
# (build-startup-trace), starts it against a sandbox of its own under Xvfb,
# signs the demo user in through the screens (bench_signed_in_app) and maps
# the recorded offsets to the library's symbol names. Run it again when
# start-up changes much; a stale file only places fewer functions well.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build=build-startup-trace
export CCACHE_BASEDIR="$PWD"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTALLORA_BUILD_BENCH=ON -DTALLORA_BUILD_TESTS=OFF \
  -DTALLORA_TRACE_STARTUP=ON
cmake --build "$build" -j"${TRACE_JOBS:-$(nproc)}" --target bench_signed_in_app sandbox_api startup_trace

port="${TRACE_SANDBOX_PORT:-18191}"
password="Trace-$RANDOM$RANDOM"
otp="$(printf '%06d' $((RANDOM % 1000000)))"
work="$(mktemp -d)"
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
SANDBOX_DEMO_PASSWORD="$password" SANDBOX_DEMO_OTP="$otp" SANDBOX_DEMO_CONFIGURED=1 \
  "$build/sandbox_api" --port "$port" > "$work/sandbox.log" 2>&1 &
sandbox_pid=$!
trap 'kill "$sandbox_pid" 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 100); do
  if grep -q "listening on" "$work/sandbox.log"; then break; fi
  sleep 0.1
done
email="$(sed -n 's/^Demo user: \([^ ]*\) .*/\1/p' "$work/sandbox.log")"
sed "s|^API_BASE_URL=.*|API_BASE_URL=http://127.0.0.1:$port|" assets/.env > "$build/data/assets/.env"

# The app signs in, says so on stderr and stays up; SIGTERM makes the
# preloaded recorder write what ran.
export BENCH_EMAIL="$email" BENCH_PASSWORD="$password" BENCH_OTP="$otp" QT_QPA_PLATFORM=xcb \
  TALLORA_STARTUP_TRACE_OUT="$work/offsets.txt" TRACE_PRELOAD="$PWD/$build/tools/startup_trace/libstartup_trace.so" \
  TRACE_APP="$PWD/$build/bench_signed_in_app" TRACE_LOG="$work/app.log"
xvfb-run -a -s "-screen 0 1920x1080x24" bash -c '
  LD_PRELOAD="$TRACE_PRELOAD" "$TRACE_APP" 2> "$TRACE_LOG" &
  app=$!
  for _ in $(seq 1200); do
    grep -q TALLORA_SIGNED_IN "$TRACE_LOG" && break
    kill -0 "$app" 2>/dev/null || break
    sleep 0.1
  done
  kill -TERM "$app"
  wait "$app" || true'
if ! grep -q TALLORA_SIGNED_IN "$work/app.log" || [ ! -s "$work/offsets.txt" ]; then
  tail -20 "$work/app.log" >&2
  echo "startup-order: the traced app did not sign in" >&2
  exit 1
fi

# Offsets to names: the first name nm gives a code address; each name once.
nm --defined-only "$build/data/libapp.so" | awk '$2 ~ /^[tTwW]$/ { print $1, $3 }' > "$work/symbols.txt"
awk 'NR == FNR { if (!($1 in name)) name[$1] = $2; next }
     ($1 in name) && !(name[$1] in written) { written[name[$1]] = 1; print name[$1] }' \
  "$work/symbols.txt" "$work/offsets.txt" > src/startup_order.txt
echo "startup-order: $(wc -l < src/startup_order.txt) functions in src/startup_order.txt"
