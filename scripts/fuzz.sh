#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time.
# Skips (exit 0) when clang is missing; exits non-zero when a target crashes.
#   FUZZ_SECONDS   time per target (default 30)
#   FUZZ_BUILD_DIR build folder (default build-fuzz)
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ not found; fuzzing skipped"
  exit 0
fi

seconds="${FUZZ_SECONDS:-30}"
build_dir="${FUZZ_BUILD_DIR:-build-fuzz}"
export CCACHE_BASEDIR="$PWD"

CXX=clang++ cmake -S fuzz -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir"

run() {
  local target="$1" seeds="$2"
  # New inputs go to a scratch corpus; the seeds in the tree stay as they are.
  local work="$build_dir/corpus/$target"
  mkdir -p "$work" "$build_dir/artifacts"
  echo "fuzz: $target for ${seconds}s"
  "$build_dir/$target" -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$build_dir/artifacts/$target-" -print_final_stats=1 "$work" "$seeds"
}

run stomp_frame_fuzzer fuzz/corpus/stomp
run catalogue_reader_fuzzer fuzz/corpus/catalogue
