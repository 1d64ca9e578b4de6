#!/usr/bin/env bash
# Builds the benchmarks in a Release tree (build-bench) and runs them: start-up
# and memory of the app against a bare Qt window (under Xvfb), the speech
# recogniser on spoken commands, the PDF signing viewer on a 200-page
# document, ApiClient
# against a raw QNetworkAccessManager GET, and the point of sale's page
# offscreen, all over a sandbox API of their own
# on 127.0.0.1:${BENCH_SANDBOX_PORT:-18190}. Arguments go to bench_startup
# (e.g. --runs 9 --signed-in-runs 0). BENCH_JOBS sets the build's parallelism.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --tests

export CCACHE_BASEDIR="$PWD"
cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTALLORA_BUILD_BENCH=ON -DTALLORA_BUILD_TESTS=OFF
cmake --build build-bench -j"${BENCH_JOBS:-2}" --target bench_startup bench_api_client bench_pos bench_speech bench_pos_page bench_pos_sales bench_analytics_page bench_pdf_viewer bench_voice_view bench_pos_large_reply sandbox_api

port="${BENCH_SANDBOX_PORT:-18190}"
password="Bench-$RANDOM$RANDOM"
otp="$(printf '%06d' $((RANDOM % 1000000)))"
sandbox_log="$(mktemp)"
# The programs keep their settings and caches in a scratch home of their own, not the user's.
scratch="$(mktemp -d)"
export XDG_CONFIG_HOME="$scratch/config" XDG_DATA_HOME="$scratch/data" XDG_CACHE_HOME="$scratch/cache"
SANDBOX_DEMO_PASSWORD="$password" SANDBOX_DEMO_OTP="$otp" SANDBOX_DEMO_CONFIGURED=1 build-bench/sandbox_api --port "$port" > "$sandbox_log" 2>&1 &
sandbox_pid=$!
trap 'kill "$sandbox_pid" 2>/dev/null || true; rm -rf "$sandbox_log" "$scratch"' EXIT
for _ in $(seq 100); do
  if grep -q "listening on" "$sandbox_log"; then break; fi
  if ! kill -0 "$sandbox_pid" 2>/dev/null; then
    cat "$sandbox_log" >&2
    echo "bench: the sandbox API could not start on port $port (set BENCH_SANDBOX_PORT to another one)" >&2
    exit 1
  fi
  sleep 0.1
done
email="$(sed -n 's/^Demo user: \([^ ]*\) .*/\1/p' "$sandbox_log")"
base_url="http://127.0.0.1:$port"

# The app of the Release tree talks to this sandbox.
sed "s|^API_BASE_URL=.*|API_BASE_URL=$base_url|" assets/.env > build-bench/data/assets/.env

echo "== Point of sale: sale operations on a 1,000-line draft, and the 50-line ticket's bytes"
QT_QPA_PLATFORM=offscreen build-bench/bench_pos

echo "== Assistant voice view (offscreen): orb and wave animating for 10 s, frame work p95 and CPU use"
QT_QPA_PLATFORM=offscreen build-bench/bench_voice_view

echo "== Point of sale searches (offscreen, its own sandbox): 10,000 products for a page of 25, reply to first row painted; 48,712 customers, reply to the customer shown and the longest stall meanwhile"
QT_QPA_PLATFORM=offscreen build-bench/bench_pos_large_reply

echo "== Speech recognition: commands spoken by espeak-ng, word accuracy and real-time factor"
build-bench/bench_speech

echo "== PDF signing viewer (offscreen): a 200-page document opened, scrolled through, memory with every page visited"
QT_QPA_PLATFORM=offscreen build-bench/bench_pdf_viewer

echo "== ApiClient against a raw QNetworkAccessManager GET"
build-bench/bench_api_client --base-url "$base_url"

echo "== Start-up and memory: tallora_app against a bare frameless window (Xvfb, xcb platform)"
# Always a fresh virtual X server, even on a desktop: the same display for every run,
# and the real X11 platform plugin (the offscreen one would skip mapping and exposing).
BENCH_EMAIL="$email" BENCH_PASSWORD="$password" BENCH_OTP="$otp" QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1920x1080x24" build-bench/bench_startup "$@"

# The page's benchmarks last: they add products and invoices to the sandbox, which the runs above must not see.
echo "== Point of sale page (offscreen): scan to line on screen, and event-loop stalls of a 1,000-line sale"
BENCH_EMAIL="$email" BENCH_PASSWORD="$password" BENCH_OTP="$otp" QT_QPA_PLATFORM=offscreen \
  build-bench/bench_pos_page --base-url "$base_url"

echo "== Point of sale page (offscreen): memory over 1,000 sales after a warm-up"
BENCH_EMAIL="$email" BENCH_PASSWORD="$password" BENCH_OTP="$otp" QT_QPA_PLATFORM=offscreen \
  build-bench/bench_pos_sales --base-url "$base_url"

echo "== Analytics page (offscreen): open to charts painted, and event-loop stalls while the series arrive"
BENCH_EMAIL="$email" BENCH_PASSWORD="$password" BENCH_OTP="$otp" QT_QPA_PLATFORM=offscreen \
  build-bench/bench_analytics_page --base-url "$base_url"
