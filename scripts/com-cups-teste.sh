#!/usr/bin/env bash
# Runs a command (a test executable) beside a private CUPS server of its own, never the machine's:
# its own folders in a temporary directory, a socket file to listen on, and three raw queues:
#   Etiquetadora  socket:// to a local listener that appends what it receives to $VORN_CUPS_SAIDA_ETIQUETADORA
#   Balcao        socket:// to a second listener writing $VORN_CUPS_SAIDA_BALCAO
#   Fila_Remota   a connection to the queue "expedicao" of another computer (never printed to)
# No queue is the default. The command finds the server through CUPS_SERVER; the listener port of
# Etiquetadora is in VORN_CUPS_PORTA_ETIQUETADORA (for queues a test adds). Everything started here
# is stopped, and the directory removed, when the command ends.
set -euo pipefail

D=$(mktemp -d /tmp/vorn-cups.XXXXXX)
# The spooler's backends run as another user and must reach the job files.
chmod 755 "$D"
PIDS=()
parar() {
  for p in "${PIDS[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${PIDS[@]}"; do wait "$p" 2>/dev/null || true; done
  rm -rf "$D"
}
trap parar EXIT

# shellcheck source=scripts/cups-privado.sh
. "$(dirname "$0")/cups-privado.sh"

cups_pastas
cups_conf "Listen $D/cups.sock"

cupsd -f -c "$D/conf/cupsd.conf" -s "$D/conf/cups-files.conf" >"$D/log/cupsd.out" 2>&1 &
PIDS+=($!)

export CUPS_SERVER="$D/cups.sock"
# Nothing of the user's own settings decides the default printer.
export HOME="$D"
unset LPDEST PRINTER

pronto=0
for _ in $(seq 1 100); do
  if [ -S "$CUPS_SERVER" ] && lpstat -r >/dev/null 2>&1; then pronto=1; break; fi
  sleep 0.05
done
if [ "$pronto" != 1 ]; then
  echo "com-cups-teste: the private CUPS server did not start" >&2
  cat "$D/log/cupsd.out" "$D/log/error_log" >&2 2>/dev/null || true
  exit 1
fi

export VORN_CUPS_SAIDA_ETIQUETADORA="$D/etiquetadora.prn"
export VORN_CUPS_SAIDA_BALCAO="$D/balcao.prn"
ouvinte "$VORN_CUPS_SAIDA_ETIQUETADORA"
export VORN_CUPS_PORTA_ETIQUETADORA=$PORTA
ouvinte "$VORN_CUPS_SAIDA_BALCAO"
PORTA_BALCAO=$PORTA

# Raw queues print a deprecation warning; they are what label printers need.
lpadmin -p Etiquetadora -E -v "socket://127.0.0.1:$VORN_CUPS_PORTA_ETIQUETADORA" -m raw 2>/dev/null
lpadmin -p Balcao -E -v "socket://127.0.0.1:$PORTA_BALCAO" -m raw 2>/dev/null
lpadmin -p Fila_Remota -E -v "lpd://192.0.2.10/expedicao" -m raw 2>/dev/null

set +e
"$@"
rc=$?
set -e
if [ "$rc" != 0 ] && [ -s "$D/log/error_log" ]; then
  echo "--- private CUPS server log" >&2
  cat "$D/log/error_log" >&2
fi
exit "$rc"
