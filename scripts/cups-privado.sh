# Pieces shared by the scripts that start a private CUPS server beside a test (sourced, not run). The
# caller has D (the server's temporary directory) and PIDS (what to stop at the end).

# A listener on a free loopback port that appends each connection's bytes to a file, standing for a
# raw printer; its port goes to PORTA.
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
  echo "$(basename "$0"): no free port for a listener" >&2
  return 1
}

# The server's folders under $D and the file that places them there.
cups_pastas() {
  mkdir -p "$D/conf/ppd" "$D/spool/tmp" "$D/cache" "$D/state" "$D/log"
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
}

# The server's settings: the lines given (where it listens), then no browsing, no web interface and
# every request allowed to whoever reaches it (only this machine's tests can).
cups_conf() {
  {
    printf '%s\n' "$@"
    cat <<CONF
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
  } >"$D/conf/cupsd.conf"
}
