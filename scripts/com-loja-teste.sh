#!/usr/bin/env bash
# Runs a test program with a private MariaDB store loaded with tests/fixtures/loja.sql, then stops the
# server, whatever the outcome. The test program finds the server through the environment:
#   ETIQUETAS_TEST_DB_PORTA   loopback TCP port (server 127.0.0.1, user root, database sortan)
#   ETIQUETAS_TEST_DB_SENHA   root's password (the usual second-attempt password, 4406281)
#   ETIQUETAS_TEST_DB_SOCKET  the server's socket file, for the mariadb client
#   ETIQUETAS_TEST_LOJA_SQL   the fixture, to put the store back after a test that writes
# It also runs Qt offscreen with a private XDG_RUNTIME_DIR.
# Usage: com-loja-teste.sh PROGRAM [ARGS...]
set -euo pipefail
source "$(dirname "$0")/loja-privada.sh"

pasta=$(mktemp -d "${TMPDIR:-/tmp}/etiquetas-teste.XXXXXX")
terminar() {
    loja_parar
    rm -rf "$pasta"
}
trap terminar EXIT

loja_iniciar "$pasta/loja" 4406281
export ETIQUETAS_TEST_DB_PORTA=$LOJA_PORTA
export ETIQUETAS_TEST_DB_SENHA=$LOJA_SENHA
export ETIQUETAS_TEST_DB_SOCKET=$LOJA_SOCKET
export ETIQUETAS_TEST_LOJA_SQL=$LOJA_RAIZ/tests/fixtures/loja.sql
export QT_QPA_PLATFORM=offscreen
mkdir -m 0700 "$pasta/xdg"
export XDG_RUNTIME_DIR=$pasta/xdg
unset ETIQUETAS_SENHA_BANCO

set +e
"$@"
rc=$?
set -e
exit $rc
