#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test through CTest,
# then once more in a second build tree under the sanitizers.
#
# The plain tests spend most of their time waiting (on the sandbox's sockets,
# timers, layouts settling), so they run several per core, and while they run
# the fuzz targets and the sanitizer tree build at the lowest priority on the
# cycles they leave idle: a build never slows a test down, and on two cores
# the whole command takes a little over half the time it took one step after
# another.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh --tests

export CCACHE_BASEDIR="$PWD"
werror=OFF
if [ -n "${CI:-}" ]; then werror=ON; fi
sanitize="${TALLORA_TEST_SANITIZE:-1}"
cores="$(nproc)"

# Line tables only (-g1): enough for a failing test's stack, and a third less
# compile time than full debug information. A tree for the debugger is
# configured without it.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DTALLORA_WERROR="$werror"
cmake --build build

# The tests' tree under AddressSanitizer and UndefinedBehaviorSanitizer (the
# sanitizer options travel with each test: tests/CMakeLists.txt; any report
# fails its test). TALLORA_TEST_SANITIZE=0 skips it.
asan_log="$(mktemp)"
fuzz_log="$(mktemp)"
trap 'rm -f "$asan_log" "$fuzz_log"' EXIT
asan_build=""
if [ "$sanitize" != "0" ]; then
  (
    cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTALLORA_SANITIZE=ON -DTALLORA_WERROR="$werror"
    nice -n 19 cmake --build build-asan
  ) > "$asan_log" 2>&1 &
  asan_build=$!
fi

tests_status=0
ctest --test-dir build --output-on-failure -j"$((cores * 3))" || tests_status=$?

if [ -n "$asan_build" ]; then
  asan_status=0
  wait "$asan_build" || asan_status=$?
  cat "$asan_log"
  if [ "$asan_status" -ne 0 ]; then
    echo "test: the sanitizer tree did not build" >&2
    exit 1
  fi
fi

# The parsers of outside input under libFuzzer for a bounded time, on the
# cycles the sanitized tests leave idle. Both print when both are done, the
# tests last.
asan_tests_log="$(mktemp)"
trap 'rm -f "$asan_log" "$fuzz_log" "$asan_tests_log"' EXIT
nice -n 19 bash scripts/fuzz.sh > "$fuzz_log" 2>&1 &
fuzz=$!
if [ -n "$asan_build" ]; then
  ctest --test-dir build-asan --output-on-failure -j"$((cores * 2))" > "$asan_tests_log" 2>&1 || tests_status=$?
fi
fuzz_status=0
wait "$fuzz" || fuzz_status=$?
cat "$fuzz_log" "$asan_tests_log"
if [ "$fuzz_status" -ne 0 ]; then
  echo "test: a fuzz target failed" >&2
  exit 1
fi
exit "$tests_status"
