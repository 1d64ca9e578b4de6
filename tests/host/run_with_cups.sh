#!/usr/bin/env bash
# Runs a test command next to a private CUPS daemon: its own configuration,
# spool and log folders under a scratch folder and its own loopback port, so
# no system service or queue is touched. The test learns the server from
# TALLORA_TEST_CUPS_SERVER; when the daemon cannot start, the variable stays
# unset with the reason in TALLORA_TEST_CUPS_SKIP, and the test skips itself.
set -uo pipefail

scratch="$(mktemp -d)"
chmod 755 "$scratch"
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; fi
  rm -rf "$scratch"
}
trap cleanup EXIT

start_cups() {
  if ! command -v cupsd >/dev/null 2>&1; then
    echo "cupsd no está instalado"
    return 1
  fi
  local port
  port="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')"
  mkdir -p "$scratch"/{conf,spool/tmp,cache,state,log,run}
  chmod -R 777 "$scratch"/spool "$scratch"/cache "$scratch"/state "$scratch"/log "$scratch"/run
  cat >"$scratch/conf/cupsd.conf" <<CONF
Listen 127.0.0.1:$port
Browsing No
LogLevel warn
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
  cat >"$scratch/conf/cups-files.conf" <<CONF
ServerRoot $scratch/conf
RequestRoot $scratch/spool
TempDir $scratch/spool/tmp
CacheDir $scratch/cache
StateDir $scratch/state
AccessLog $scratch/log/access_log
ErrorLog $scratch/log/error_log
PageLog $scratch/log/page_log
SystemGroup root
FileDevice No
CONF
  cupsd -f -c "$scratch/conf/cupsd.conf" -s "$scratch/conf/cups-files.conf" >"$scratch/log/stdout" 2>&1 &
  pid=$!
  for _ in $(seq 1 100); do
    if ! kill -0 "$pid" 2>/dev/null; then
      echo "cupsd terminó al arrancar: $(tail -n 3 "$scratch/log/stdout" "$scratch/log/error_log" 2>/dev/null | tr '\n' ' ')"
      pid=""
      return 1
    fi
    if python3 -c "import socket,sys; socket.create_connection(('127.0.0.1',$port),0.2)" 2>/dev/null; then
      echo "127.0.0.1:$port"
      return 0
    fi
    sleep 0.1
  done
  echo "cupsd no abrió su puerto"
  return 1
}

# Not in a subshell: the daemon's pid must reach the cleanup.
if start_cups >"$scratch/answer"; then
  export TALLORA_TEST_CUPS_SERVER="$(cat "$scratch/answer")"
else
  export TALLORA_TEST_CUPS_SKIP="$(cat "$scratch/answer")"
fi
"$@"
