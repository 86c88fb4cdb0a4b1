#!/usr/bin/env bash
# Installs what is needed, builds, starts the demo store and opens the program connected to it.
#
# The demo store is a private MariaDB server (its own data folder under BUILD_DIR/demo, a free
# loopback port) loaded with tests/fixtures/loja.sql; it stops when the program ends. The program
# finds it through the files the store's IT would set up: sys.txt and etiquetas.ini beside the
# program, and a password option file readable by its owner only.
#
# Without a display the program runs under a virtual display (Xvfb, with a window manager so that
# the caption shows), a screenshot of its main window is saved, and everything stops.
set -euo pipefail
cd "$(dirname "$0")/.."
RAIZ=$(pwd)

bash scripts/install-deps.sh
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)" --target etiquetas

BUILD_DIR=$(cd "$BUILD_DIR" && pwd)
PROGRAMA=$BUILD_DIR/app/etiquetas
PASTA_PROGRAMA=$(dirname "$PROGRAMA")
DEMO=$BUILD_DIR/demo
mkdir -p "$DEMO"

# Sets KEY=VALUE in [SECTION] of an INI file, keeping the rest of the file.
ini_definir() {
    local arquivo=$1 secao=$2 chave=$3 valor=$4 tmp
    touch "$arquivo"
    tmp=$(mktemp)
    awk -v s="[$secao]" -v k="$chave" -v v="$valor" '
        BEGIN { dentro = 0; feito = 0 }
        /^\[/ { if (dentro && !feito) { print k "=" v; feito = 1 } dentro = ($0 == s) }
        dentro && index($0, k "=") == 1 { if (!feito) { print k "=" v; feito = 1 } next }
        { print }
        END { if (!feito) { if (!dentro) print s; print k "=" v } }' "$arquivo" >"$tmp"
    mv "$tmp" "$arquivo"
}

PIDS=()
terminar() {
    local i
    for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do
        kill "${PIDS[$i]}" 2>/dev/null || true
        wait "${PIDS[$i]}" 2>/dev/null || true
    done
    loja_parar
}
source scripts/loja-privada.sh
trap terminar EXIT

SENHA=demo-etiquetas
echo "Starting the demo store database..."
loja_iniciar "$DEMO/loja" "$SENHA"
echo "Demo store: MariaDB on 127.0.0.1:$LOJA_PORTA, database $LOJA_BANCO (data in $DEMO/loja)."

# What a store's IT sets up once: the server in sys.txt, the connection settings in the settings
# file, the first-attempt password in an option file only its owner can read.
(umask 077 && printf '[client]\npassword=%s\n' "$SENHA" >"$DEMO/senha.cnf")
chmod 600 "$DEMO/senha.cnf"
printf '127.0.0.1\r\n' >"$PASTA_PROGRAMA/sys.txt"
ini_definir "$PASTA_PROGRAMA/etiquetas.ini" Conexao Porta "$LOJA_PORTA"
ini_definir "$PASTA_PROGRAMA/etiquetas.ini" Conexao ArquivoSenha "\"$DEMO/senha.cnf\""

# The demo prints into a file: the first port found (often COM1, with nothing attached) would take
# a newcomer's first job to nowhere to be seen. Each print run empties the file and writes its job.
IMPRESSAO=$DEMO/etiquetas.prn
PORTA="FILE:$IMPRESSAO"
echo "Printing goes to $IMPRESSAO (port $PORTA); look at a job with: cat -v $IMPRESSAO"

if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    export XDG_RUNTIME_DIR=$DEMO/xdg
    mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
fi

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    echo "Opening the program; the demo store stops when it closes."
    "$PROGRAMA" --porta "$PORTA" "$@"
    exit 0
fi

TELA=$DEMO/tela-principal.png
echo "No display found (DISPLAY is not set): running the program under a virtual display (Xvfb)"
echo "and saving a screenshot of its main window to $TELA"

rm -f "$DEMO/display" "$TELA"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$DEMO/display" >"$DEMO/xvfb.log" 2>&1 &
PIDS+=($!)
for _ in $(seq 1 100); do
    [ -s "$DEMO/display" ] && break
    sleep 0.1
done
[ -s "$DEMO/display" ] || { echo "Xvfb did not start; see $DEMO/xvfb.log" >&2; exit 1; }
export DISPLAY=:$(head -n1 "$DEMO/display")
openbox >"$DEMO/openbox.log" 2>&1 &
PIDS+=($!)
sleep 0.5

QT_QPA_PLATFORM=xcb "$PROGRAMA" --porta "$PORTA" "$@" >"$DEMO/etiquetas.log" 2>&1 &
PIDS+=($!)
JANELA=
for _ in $(seq 1 150); do
    JANELA=$(xwininfo -root -tree 2>/dev/null | grep 'ETIQUETAS' | awk '{print $1}' | head -n1 || true)
    [ -n "$JANELA" ] && break
    sleep 0.1
done
if [ -z "$JANELA" ]; then
    import -window root "$TELA"
    echo "The main window did not appear; the screen is in $TELA and the program's output in $DEMO/etiquetas.log" >&2
    exit 1
fi
sleep 1.5 # let it paint
import -window "$JANELA" -frame "$TELA" 2>/dev/null || import -window root "$TELA"
echo "Main window: $(xwininfo -id "$JANELA" | sed -n 's/^xwininfo: Window id: [^ ]* //p')"
echo "Screenshot saved: $TELA"
