#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time.
# The targets are those fuzz/CMakeLists.txt lists; each starts from its seeds
# in fuzz/corpus/<name>/. Skips (exit 0) when clang is missing; exits non-zero
# when any target crashes (after running the others), keeping the input that
# did it under <build dir>/artifacts/.
#   FUZZ_SECONDS   time per target (default 20)
#   FUZZ_TARGETS   names to run, separated by blanks (default: all)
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
failed=()
for name in $targets; do
  # New inputs go to a scratch corpus; the seeds in the tree stay as they are.
  work="$build_dir/corpus/$name"
  mkdir -p "$work" "$build_dir/artifacts"
  echo "fuzz: $name for ${seconds}s"
  if ! "$build_dir/${name}_fuzzer" -max_total_time="$seconds" -max_len=8192 -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$build_dir/artifacts/$name-" -print_final_stats=1 "$work" "fuzz/corpus/$name"; then
    failed+=("$name")
  fi
done

if [ "${#failed[@]}" -gt 0 ]; then
  echo "fuzz: crashes in ${failed[*]}; inputs under $build_dir/artifacts/" >&2
  exit 1
fi
