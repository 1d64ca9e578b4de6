#!/usr/bin/env bash
# Runs a test command next to a private speech-dispatcher: its own
# configuration (the espeak-ng module only, Spanish by default), its own
# socket, runtime and log folders under a scratch folder, and ALSA's "null"
# device as its audio output, so no sound card, desktop session or system
# service is needed or touched. The test learns the socket from
# TALLORA_TEST_SPEECHD_ADDRESS (and the client library from SPEECHD_ADDRESS,
# the same value); when the daemon cannot start,
# TALLORA_TEST_SPEECHD_SKIP carries the reason and the test skips itself.
set -uo pipefail

scratch="$(mktemp -d)"
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; fi
  rm -rf "$scratch"
}
trap cleanup EXIT

start_speech_dispatcher() {
  if ! command -v speech-dispatcher >/dev/null 2>&1; then
    echo "speech-dispatcher no está instalado"
    return 1
  fi
  local modules=/etc/speech-dispatcher/modules
  if [ ! -f "$modules/espeak-ng.conf" ]; then
    echo "falta el módulo espeak-ng de speech-dispatcher ($modules/espeak-ng.conf)"
    return 1
  fi
  mkdir -p "$scratch"/{conf/modules,log,run,home}
  chmod 700 "$scratch/run"
  cp "$modules/espeak-ng.conf" "$scratch/conf/modules/"
  cat >"$scratch/conf/speechd.conf" <<CONF
LogLevel 3
LogDir "$scratch/log"
AudioOutputMethod "alsa"
AudioALSADevice "null"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
DefaultLanguage "es"
CONF
  # A client must never start a daemon of its own: the runtime folder and home are the scratch ones.
  export XDG_RUNTIME_DIR="$scratch/run" HOME="$scratch/home"
  speech-dispatcher --run-single --timeout 0 --config-dir "$scratch/conf" --communication-method unix_socket \
    --socket-path "$scratch/speechd.sock" --pid-file "$scratch/speechd.pid" --log-dir "$scratch/log" \
    >"$scratch/log/stdout" 2>&1 &
  pid=$!
  # Listing espeak-ng's voices takes a few seconds before the socket appears.
  for _ in $(seq 1 300); do
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "speech-dispatcher terminó al arrancar: $(tail -n 3 "$scratch/log/stdout" "$scratch/log/speech-dispatcher.log" 2>/dev/null | tr '\n' ' ')"
      pid=""
      return 1
    fi
    if [ -S "$scratch/speechd.sock" ] && grep -q "waiting for clients" "$scratch/log/speech-dispatcher.log" 2>/dev/null; then
      echo "unix_socket:$scratch/speechd.sock"
      return 0
    fi
    sleep 0.1
  done
  echo "speech-dispatcher no abrió su socket en 30 s"
  return 1
}

# Not in a subshell: the daemon's pid must reach the cleanup.
if start_speech_dispatcher >"$scratch/answer"; then
  export TALLORA_TEST_SPEECHD_ADDRESS="$(cat "$scratch/answer")"
  export SPEECHD_ADDRESS="$TALLORA_TEST_SPEECHD_ADDRESS"
else
  unset SPEECHD_ADDRESS
  export TALLORA_TEST_SPEECHD_SKIP="$(cat "$scratch/answer")"
fi
"$@"
status=$?
if [ "$status" -ne 0 ] && [ -f "$scratch/log/speech-dispatcher.log" ]; then
  echo "--- speech-dispatcher's log ends with:"
  grep -v "LINE here" "$scratch/log/speech-dispatcher.log" | tail -n 20
fi
exit "$status"
