#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

export CCACHE_BASEDIR="$PWD"
werror=OFF
if [ -n "${CI:-}" ]; then werror=ON; fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTALLORA_WERROR="$werror"
cmake --build build

# Parsers of outside input under libFuzzer, for a bounded time.
bash scripts/fuzz.sh

ctest --test-dir build --output-on-failure -j"$(nproc)"
