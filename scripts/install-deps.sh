#!/usr/bin/env bash
# Installs every Debian package Tallora needs to build and run; with --tests,
# also what only the tests, fuzzing and benchmarks use, and the npm package the
# tests compare against (the one step that needs the npm registry, so a machine
# that cannot reach it still builds and starts the app).
# Idempotent: only missing packages are installed.
set -euo pipefail

with_tests=0
case "${1:-}" in
  --tests) with_tests=1 ;;
  "") ;;
  *) echo "usage: install-deps.sh [--tests]" >&2; exit 2 ;;
esac

PACKAGES=(
  # build
  build-essential cmake ninja-build ccache lld-15 pkg-config
  # Qt and libraries
  qt6-base-dev qt6-base-dev-tools libgl-dev qcoro-qt6-dev qt6-websockets-dev qtkeychain-qt6-dev
  qt6-svg-dev qt6-charts-dev qt6-pdf-dev qt6-speech-dev qt6-multimedia-dev
  # Qt's own Spanish texts for its file and print dialogs
  qt6-translations-l10n
  libzxing-dev libcups2-dev qt6-httpserver-dev
  # asks the X server whether a compositor runs
  libxcb1-dev
  # speech: output through speech-dispatcher's espeak-ng voices (Qt's TextToSpeech
  # package needs the QML integration headers), recognition with pocketsphinx and
  # pronunciations from espeak-ng's phonemes
  qt6-declarative-dev qt6-speech-speechd-plugin speech-dispatcher speech-dispatcher-espeak-ng
  libpocketsphinx-dev pocketsphinx-en-us libespeak-ng-dev espeak-ng
  fonts-material-design-icons-iconfont fonts-noto-core fonts-noto-color-emoji
  # the build configures its test programs too, whose runner these are
  libgtest-dev libgmock-dev
  # the demo run's peers: a private session bus with a keyring, a display, the
  # printing system, and the sandbox's throwaway electronic signature (.p12)
  dbus dbus-x11 gnome-keyring cups xvfb xauth openssl
)

TEST_PACKAGES=(
  # fuzzing
  clang libclang-rt-14-dev
  # runs the assistant's patterns in a JavaScript engine to compare with ours
  nodejs
  # the Windows sources checked by the MinGW cross compiler (syntax only)
  g++-mingw-w64-x86-64-posix
  # where a benchmark's memory goes (bench/README.md)
  heaptrack
  # the start-up benchmark's watcher of first frames on the X display (bench/README.md)
  libxcb-damage0-dev libxcb-shm0-dev
)
if [ "$with_tests" = 1 ]; then PACKAGES+=("${TEST_PACKAGES[@]}"); fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
else
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  echo "install-deps: installing ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

[ "$with_tests" = 1 ] || exit 0

# The npm packages the tests compare against, exactly as their lock file pins them.
npm_dir="$(dirname "$0")/../tools/number_words"
if [ ! -d "$npm_dir/node_modules" ] || [ "$npm_dir/package-lock.json" -nt "$npm_dir/node_modules" ]; then
  echo "install-deps: npm ci in tools/number_words"
  npm ci --prefix "$npm_dir" --no-audit --no-fund --loglevel=error
fi
