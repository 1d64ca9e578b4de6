#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test through CTest,
# then once more in a second build tree under the sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

export CCACHE_BASEDIR="$PWD"
werror=OFF
if [ -n "${CI:-}" ]; then werror=ON; fi
# Line tables only (-g1): enough for a failing test's stack, and a third less
# compile time than full debug information. A tree for the debugger is
# configured without it.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DTALLORA_WERROR="$werror"
cmake --build build

# Parsers of outside input under libFuzzer, for a bounded time.
bash scripts/fuzz.sh

ctest --test-dir build --output-on-failure -j"$(nproc)"

# The same tests again under AddressSanitizer and UndefinedBehaviorSanitizer
# (the sanitizer options travel with each test: tests/CMakeLists.txt); any
# report fails its test. TALLORA_TEST_SANITIZE=0 skips this second tree.
if [ "${TALLORA_TEST_SANITIZE:-1}" != "0" ]; then
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTALLORA_SANITIZE=ON -DTALLORA_WERROR="$werror"
  cmake --build build-asan
  ctest --test-dir build-asan --output-on-failure -j"$(nproc)"
fi
