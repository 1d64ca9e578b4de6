#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time.
# The targets are those fuzz/CMakeLists.txt lists; each starts from its seeds
# in fuzz/corpus/<name>/. Skips (exit 0) when clang is missing; exits non-zero
# when any target crashes (after running the others), keeping the input that
# did it under <build dir>/artifacts/.
#   FUZZ_SECONDS   time per target (default 20)
#   FUZZ_TARGETS   names to run, separated by blanks (default: all)
#   FUZZ_JOBS      targets run side by side (default: the number of cores)
#   FUZZ_BUILD_DIR build folder (default build-fuzz)
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ not found; fuzzing skipped"
  exit 0
fi

seconds="${FUZZ_SECONDS:-20}"
build_dir="${FUZZ_BUILD_DIR:-build-fuzz}"
export CCACHE_BASEDIR="$PWD"

CXX=clang++ cmake -S fuzz -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build_dir"

targets="${FUZZ_TARGETS:-$(cat "$build_dir/fuzz_targets.txt")}"
jobs="${FUZZ_JOBS:-$(nproc)}"
mkdir -p "$build_dir/artifacts" "$build_dir/logs"

# fuzz_one <name>: runs one target for its time, its output kept in a log file.
fuzz_one() {
  local name="$1"
  # New inputs go to a scratch corpus; the seeds in the tree stay as they are.
  local work="$build_dir/corpus/$name"
  mkdir -p "$work"
  "$build_dir/${name}_fuzzer" -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$build_dir/artifacts/$name-" -print_final_stats=1 "$work" "fuzz/corpus/$name" \
    > "$build_dir/logs/$name.log" 2>&1
}

# The targets run side by side, one per core; a failing target's log is printed when it ends.
declare -A running=()
failed=()
finish_one() {
  local pid
  wait -n -p pid "${!running[@]}" && status=0 || status=$?
  local name="${running[$pid]}"
  unset "running[$pid]"
  if [ "$status" -eq 0 ]; then
    echo "fuzz: $name done: $(grep -E '^Done [0-9]+ runs' "$build_dir/logs/$name.log" || true)"
  else
    echo "fuzz: $name FAILED (status $status):"
    tail -n 60 "$build_dir/logs/$name.log"
    failed+=("$name")
  fi
}
for name in $targets; do
  while [ "${#running[@]}" -ge "$jobs" ]; do finish_one; done
  echo "fuzz: $name for ${seconds}s"
  fuzz_one "$name" &
  running[$!]="$name"
done
while [ "${#running[@]}" -gt 0 ]; do finish_one; done

if [ "${#failed[@]}" -gt 0 ]; then
  echo "fuzz: crashes in ${failed[*]}; inputs under $build_dir/artifacts/, logs under $build_dir/logs/" >&2
  exit 1
fi
