#!/usr/bin/env bash
# Runs a command (a test executable) beside a second private CUPS server that stands for a store's print
# server: it listens on a free loopback TCP port, as a server on another computer would, and has one raw
# queue, GONDOLA, whose printer (a local listener) appends what it receives to a file:
#   VORN_CUPS_REMOTO        host:port of the server, the value a client gives CUPS_SERVER to reach it
#   VORN_CUPS_REMOTO_SAIDA  the file GONDOLA's printer writes
# CUPS_SERVER is left as it is: the command chooses per run which server its clients use. Everything
# started here is stopped, and its directory removed, when the command ends.
set -euo pipefail
trap 'echo "com-cups-remoto: line $LINENO failed: $BASH_COMMAND" >&2' ERR

D=$(mktemp -d /tmp/vorn-cups-remoto.XXXXXX)
# The spooler's backends run as another user and must reach the job files.
chmod 755 "$D"
PIDS=()
parar() {
  for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${PIDS[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$D"
}
trap parar EXIT

porta_livre() {
  local p
  for _ in $(seq 1 100); do
    p=$((20000 + RANDOM % 40000))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then echo "$p"; return 0; fi
  done
  return 1
}

# shellcheck source=scripts/cups-privado.sh
. "$(dirname "$0")/cups-privado.sh"

export VORN_CUPS_REMOTO_SAIDA="$D/gondola.prn"
ouvinte "$VORN_CUPS_REMOTO_SAIDA"
IMPRESSORA=$PORTA

cups_pastas

SERVIDOR=
for _ in $(seq 1 20); do
  p=$(porta_livre)
  cups_conf "Listen 127.0.0.1:$p" "ServerAlias *"
  cupsd -f -c "$D/conf/cupsd.conf" -s "$D/conf/cups-files.conf" >"$D/log/cupsd.out" 2>&1 &
  pid=$!
  for _ in $(seq 1 100); do
    # Ours only while it runs: a server that could not bind the port has ended, and whatever answers
    # there is someone else's.
    kill -0 "$pid" 2>/dev/null || break
    if lpstat -h "127.0.0.1:$p" -r >/dev/null 2>&1 && kill -0 "$pid" 2>/dev/null; then
      SERVIDOR=127.0.0.1:$p
      break
    fi
    sleep 0.05
  done
  if [ -n "$SERVIDOR" ]; then PIDS+=("$pid"); break; fi
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
done
if [ -z "$SERVIDOR" ]; then
  echo "com-cups-remoto: the second private CUPS server did not start" >&2
  cat "$D/log/cupsd.out" "$D/log/error_log" >&2 2>/dev/null || true
  exit 1
fi
export VORN_CUPS_REMOTO=$SERVIDOR

# Raw queues print a deprecation warning; they are what label printers need. A server just started
# may still refuse the first administration request.
criada=0
for _ in $(seq 1 20); do
  if lpadmin -h "$SERVIDOR" -p GONDOLA -E -v "socket://127.0.0.1:$IMPRESSORA" -m raw 2>"$D/lpadmin.err"; then
    criada=1
    break
  fi
  sleep 0.1
done
if [ "$criada" != 1 ]; then
  echo "com-cups-remoto: the queue GONDOLA could not be created" >&2
  cat "$D/lpadmin.err" "$D/log/error_log" >&2 2>/dev/null || true
  exit 1
fi

set +e
"$@"
rc=$?
set -e
if [ "$rc" != 0 ] && [ -s "$D/log/error_log" ]; then
  echo "--- second private CUPS server log" >&2
  cat "$D/log/error_log" >&2
fi
exit "$rc"
