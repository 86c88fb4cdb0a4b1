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

# A listener on a free loopback port that appends each connection's bytes to a file; prints the port.
ouvinte() {
  local arquivo=$1 porta
  for _ in $(seq 1 50); do
    porta=$((20000 + RANDOM % 40000))
    socat -u "TCP-LISTEN:$porta,bind=127.0.0.1,reuseaddr,fork" "OPEN:$arquivo,creat,append" \
      >/dev/null 2>&1 &
    local pid=$!
    sleep 0.1
    if kill -0 "$pid" 2>/dev/null; then
      PIDS+=("$pid")
      PORTA=$porta
      return 0
    fi
    wait "$pid" 2>/dev/null || true
  done
  echo "com-cups-teste: no free port for a listener" >&2
  return 1
}

mkdir -p "$D/conf/ppd" "$D/spool/tmp" "$D/cache" "$D/state" "$D/log"
cat >"$D/conf/cupsd.conf" <<CONF
Listen $D/cups.sock
LogLevel warn
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF
cat >"$D/conf/cups-files.conf" <<CONF
ServerRoot $D/conf
RequestRoot $D/spool
TempDir $D/spool/tmp
CacheDir $D/cache
StateDir $D/state
AccessLog $D/log/access_log
ErrorLog $D/log/error_log
PageLog $D/log/page_log
Printcap $D/printcap
CONF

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
