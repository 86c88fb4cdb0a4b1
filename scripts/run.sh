#!/usr/bin/env bash
# Installs what is needed, builds, starts the demo store and opens the program connected to it.
#
# The demo store is a private MariaDB server (its own data folder under BUILD_DIR/demo, a free
# loopback port) loaded with tests/fixtures/loja.sql; it stops when the program ends. The program
# finds it through the files the store's IT would set up: sys.txt and etiquetas.ini beside the
# program, and a password option file readable by its owner only.
#
# The demo prints into the virtual label printer (etiquetas-impressora-virtual), started beside the
# program on a free loopback port that the program gets as its port: each "Imprimir" shows its
# labels in the virtual printer's window. It stops with the program.
#
# Without a display both run under a virtual display (Xvfb, with a window manager so that the
# captions show), a screenshot of the two windows is saved, and everything stops.
set -euo pipefail
cd "$(dirname "$0")/.."
RAIZ=$(pwd)

bash scripts/install-deps.sh
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)" --target etiquetas etiquetas-impressora-virtual

BUILD_DIR=$(cd "$BUILD_DIR" && pwd)
PROGRAMA=$BUILD_DIR/app/etiquetas
IMPRESSORA=$BUILD_DIR/tools/impressora-virtual/etiquetas-impressora-virtual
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

# The demo prints into the virtual printer: the first port found (often COM1, with nothing attached)
# would take a newcomer's first job to nowhere to be seen. It listens on a free loopback port, which
# it prints ("Porta: TCP:127.0.0.1:PORT"); that text becomes the program's port. It also keeps each
# job's labels as PNG files and its bytes under the demo folder.
PORTA=
impressora_virtual_iniciar() {
    local log=$DEMO/impressora-virtual.log
    rm -f "$log"
    "$IMPRESSORA" --tcp 127.0.0.1:0 --saida "$DEMO/impressora-virtual" "$@" >"$log" 2>&1 &
    PIDS+=($!)
    for _ in $(seq 1 100); do
        PORTA=$(sed -n 's/^Porta: \(TCP:.*\)$/\1/p' "$log" | head -n1)
        [ -n "$PORTA" ] && break
        kill -0 "${PIDS[-1]}" 2>/dev/null || break
        sleep 0.1
    done
    [ -n "$PORTA" ] || { echo "The virtual printer did not start; see $log" >&2; exit 1; }
    echo "Printing goes to the virtual label printer on $PORTA: its window shows each job's labels,"
    echo "and $DEMO/impressora-virtual/trabalho-NNNN/ keeps them as PNG files with the job's bytes."
}

if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
    export XDG_RUNTIME_DIR=$DEMO/xdg
    mkdir -p -m 0700 "$XDG_RUNTIME_DIR"
fi

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
    impressora_virtual_iniciar
    echo "Opening the program; the demo store and the virtual printer stop when it closes."
    "$PROGRAMA" --porta "$PORTA" "$@"
    exit 0
fi

TELA=$DEMO/tela-principal.png
echo "No display found (DISPLAY is not set): running the program and the virtual printer under a"
echo "virtual display (Xvfb) and saving a screenshot of their windows to $TELA"

rm -f "$DEMO/display" "$TELA"
Xvfb -displayfd 3 -screen 0 1600x900x24 -nolisten tcp 3>"$DEMO/display" >"$DEMO/xvfb.log" 2>&1 &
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

# Side by side: the main window (820 wide) on the left, the virtual printer on the right.
export QT_QPA_PLATFORM=xcb
impressora_virtual_iniciar -geometry 700x640+840+0
"$PROGRAMA" -geometry +0+0 --porta "$PORTA" "$@" >"$DEMO/etiquetas.log" 2>&1 &
PIDS+=($!)
janela() { xwininfo -root -tree 2>/dev/null | grep "$1" | awk '{print $1}' | head -n1 || true; }
JANELA= JANELA_IMPRESSORA=
for _ in $(seq 1 150); do
    JANELA=$(janela 'ETIQUETAS')
    JANELA_IMPRESSORA=$(janela 'Impressora virtual')
    [ -n "$JANELA" ] && [ -n "$JANELA_IMPRESSORA" ] && break
    sleep 0.1
done
if [ -z "$JANELA" ] || [ -z "$JANELA_IMPRESSORA" ]; then
    import -window root "$TELA"
    echo "A window did not appear; the screen is in $TELA, the outputs in $DEMO/etiquetas.log and" \
        "$DEMO/impressora-virtual.log" >&2
    exit 1
fi
sleep 1.5 # let them paint
# The screen without its empty background: both windows with their frames.
import -window root "$TELA" && convert "$TELA" -trim +repage "$TELA"
echo "Main window: $(xwininfo -id "$JANELA" | sed -n 's/^xwininfo: Window id: [^ ]* //p')"
echo "Virtual printer: $(xwininfo -id "$JANELA_IMPRESSORA" | sed -n 's/^xwininfo: Window id: [^ ]* //p')"
echo "Screenshot saved: $TELA"
