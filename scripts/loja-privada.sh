#!/usr/bin/env bash
# A private MariaDB server holding a store database, for the demo and for the tests. It has its own
# data folder and listens on a free loopback port (and a socket file in its folder); the machine's own
# database service is never touched.
#
# Sourced by other scripts:
#   loja_iniciar PASTA SENHA [FIXTURE]  starts the server in PASTA (created, must not hold a running
#                                       server), gives root@127.0.0.1 and root@localhost the password
#                                       SENHA, creates the database "sortan" and loads FIXTURE
#                                       (default tests/fixtures/loja.sql). Sets LOJA_PORTA, LOJA_SOCKET,
#                                       LOJA_PID, LOJA_PASTA, LOJA_SENHA and LOJA_BANCO.
#   loja_carregar FIXTURE              loads a SQL file into the database again
#   loja_parar                         stops the server started by loja_iniciar (by its PID)
#
# Run directly:  bash scripts/loja-privada.sh PASTA SENHA   starts a server and keeps it in the
# foreground until Ctrl+C (handy to look at the store with the mariadb client).

LOJA_RAIZ=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
LOJA_BANCO=sortan

_loja_porta_livre() {
    # A port in the dynamic range with nothing listening on 127.0.0.1; the server itself is the final
    # judge (loja_iniciar tries another port when its bind fails).
    local p
    for _ in $(seq 1 50); do
        p=$((20000 + RANDOM % 40000))
        if ! (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then
            echo "$p"
            return 0
        fi
    done
    return 1
}

_loja_cliente() {
    mariadb --no-defaults --protocol=socket --socket="$LOJA_SOCKET" -uroot "$@"
}

loja_iniciar() {
    local pasta=$1 senha=$2 fixture=${3:-$LOJA_RAIZ/tests/fixtures/loja.sql}
    local usuario
    usuario=$(id -un)
    mkdir -p "$pasta"
    LOJA_PASTA=$(cd "$pasta" && pwd)
    LOJA_SENHA=$senha
    LOJA_SOCKET=$LOJA_PASTA/mysqld.sock
    LOJA_PASTA_SOCKET=
    if [ ${#LOJA_SOCKET} -gt 100 ]; then
        # A socket path has a length limit; a deep data folder gets its socket in a short temp folder.
        LOJA_PASTA_SOCKET=$(mktemp -d "${TMPDIR:-/tmp}/loja.XXXXXX")
        LOJA_SOCKET=$LOJA_PASTA_SOCKET/mysqld.sock
    fi

    if [ ! -d "$LOJA_PASTA/dados/mysql" ]; then
        rm -rf "$LOJA_PASTA/dados"
        # A temporary folder of its own: two installs sharing /tmp at once break each other.
        mkdir -p "$LOJA_PASTA/tmp"
        if ! mariadb-install-db --no-defaults --datadir="$LOJA_PASTA/dados" --user="$usuario" \
            --auth-root-authentication-method=normal --skip-test-db --tmpdir="$LOJA_PASTA/tmp" \
            >"$LOJA_PASTA/install.log" 2>&1; then
            echo "mariadb-install-db failed; see $LOJA_PASTA/install.log" >&2
            return 1
        fi
    fi

    local tentativa
    for tentativa in 1 2 3 4 5; do
        LOJA_PORTA=$(_loja_porta_livre) || { echo "No free loopback port found" >&2; return 1; }
        rm -f "$LOJA_SOCKET" "$LOJA_PASTA/mysqld.pid"
        mariadbd --no-defaults --datadir="$LOJA_PASTA/dados" --socket="$LOJA_SOCKET" \
            --port="$LOJA_PORTA" --bind-address=127.0.0.1 --user="$usuario" \
            --pid-file="$LOJA_PASTA/mysqld.pid" --log-error="$LOJA_PASTA/mysqld.err" \
            --skip-name-resolve --character-set-server=utf8mb4 --collation-server=utf8mb4_general_ci \
            --innodb-buffer-pool-size=32M --skip-log-bin >/dev/null 2>&1 &
        LOJA_PID=$!
        local i
        for i in $(seq 1 200); do
            if mariadb-admin --no-defaults --socket="$LOJA_SOCKET" -uroot ping >/dev/null 2>&1 ||
                MYSQL_PWD=$senha mariadb-admin --no-defaults --socket="$LOJA_SOCKET" -uroot ping >/dev/null 2>&1; then
                break
            fi
            if ! kill -0 "$LOJA_PID" 2>/dev/null; then break; fi
            sleep 0.05
        done
        if kill -0 "$LOJA_PID" 2>/dev/null; then break; fi
        echo "The private MariaDB did not start on port $LOJA_PORTA (try $tentativa); see $LOJA_PASTA/mysqld.err" >&2
        LOJA_PID=
    done
    if [ -z "$LOJA_PID" ]; then return 1; fi

    # A data folder used before already has the password; a new one has none.
    local senha_sql=${senha//\\/\\\\}
    senha_sql=${senha_sql//\'/\\\'}
    local sql="ALTER USER 'root'@'localhost' IDENTIFIED BY '$senha_sql';
        CREATE USER IF NOT EXISTS 'root'@'127.0.0.1' IDENTIFIED BY '$senha_sql';
        ALTER USER 'root'@'127.0.0.1' IDENTIFIED BY '$senha_sql';
        GRANT ALL PRIVILEGES ON *.* TO 'root'@'127.0.0.1' WITH GRANT OPTION;
        FLUSH PRIVILEGES;
        DROP DATABASE IF EXISTS $LOJA_BANCO;
        CREATE DATABASE $LOJA_BANCO CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci;"
    if ! echo "$sql" | _loja_cliente 2>/dev/null && ! echo "$sql" | MYSQL_PWD=$senha _loja_cliente; then
        echo "Could not prepare the private MariaDB" >&2
        loja_parar
        return 1
    fi
    loja_carregar "$fixture" || { loja_parar; return 1; }
    export LOJA_PORTA LOJA_SOCKET LOJA_PID LOJA_PASTA LOJA_SENHA LOJA_BANCO
}

loja_carregar() {
    MYSQL_PWD=$LOJA_SENHA _loja_cliente --default-character-set=utf8mb4 "$LOJA_BANCO" <"$1"
}

loja_parar() {
    if [ -n "${LOJA_PID:-}" ] && kill -0 "$LOJA_PID" 2>/dev/null; then
        kill "$LOJA_PID"
        local i
        for i in $(seq 1 200); do
            kill -0 "$LOJA_PID" 2>/dev/null || break
            sleep 0.05
        done
        if kill -0 "$LOJA_PID" 2>/dev/null; then kill -9 "$LOJA_PID" 2>/dev/null; fi
        wait "$LOJA_PID" 2>/dev/null
    fi
    LOJA_PID=
    if [ -n "${LOJA_PASTA_SOCKET:-}" ]; then rm -rf "$LOJA_PASTA_SOCKET"; fi
    LOJA_PASTA_SOCKET=
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    set -euo pipefail
    if [ $# -lt 2 ]; then
        echo "usage: bash scripts/loja-privada.sh PASTA SENHA" >&2
        exit 2
    fi
    loja_iniciar "$1" "$2"
    trap loja_parar EXIT
    echo "Store database on 127.0.0.1:$LOJA_PORTA (socket $LOJA_SOCKET), database $LOJA_BANCO, user root."
    echo "Ctrl+C stops it."
    wait "$LOJA_PID"
fi
