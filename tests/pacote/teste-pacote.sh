#!/usr/bin/env bash
# The Debian package from end to end: built from this tree (scripts/pacote.sh), inspected
# (dpkg-deb, lintian), installed with apt-get (which must bring the database driver back), used from
# /usr/bin by an operator account against a private store, upgraded, removed and purged.
#
# Everything from the install on happens on a throw-away view of this machine: a private mount
# namespace with an overlay over / (the changes in a tmpfs) and a chroot into it. /usr/bin, dpkg's
# database, /etc and the accounts of the machine stay as they were, and the tests running beside
# this one never see /etc/etiquetas/sys.txt appear. Without the rights for that (root, or sudo
# without a password) the test is skipped (exit 77) rather than installing on the machine itself.
#
# Usage: teste-pacote.sh BUILD_DIR
set -euo pipefail

RAIZ_FONTES=$(cd "$(dirname "$0")/../.." && pwd)
ESTE=$RAIZ_FONTES/tests/pacote/teste-pacote.sh

falha() {
    echo "FALHA: $*" >&2
    exit 1
}

# ---- 1. Build and inspect (on the machine itself: reads only) --------------------------------

construir_e_inspecionar() {
    local build=$1 pacote lista programas p
    build=$(cd "$build" && pwd)
    pacote=$(BUILD_DIR=$build bash "$RAIZ_FONTES/scripts/pacote.sh" | tail -n1)
    echo "Pacote: $pacote"
    mapfile -t programas <"$build/packaging/programas.txt"

    [ "$(dpkg-deb -f "$pacote" Package)" = etiquetas ] || falha "nome do pacote"
    local versao
    versao=$(sed -n 's/^project(Etiquetas VERSION \([^ ]*\) .*/\1/p' "$RAIZ_FONTES/CMakeLists.txt")
    [ "$(dpkg-deb -f "$pacote" Version)" = "$versao" ] || falha "versão do pacote diferente de $versao"
    [ "$(basename "$pacote")" = "etiquetas_${versao}_amd64.deb" ] || falha "nome do arquivo: $pacote"
    local depende
    depende=$(dpkg-deb -f "$pacote" Depends)
    echo "Depends: $depende"
    local necessarios=(libqt6sql6-mysql libqt6widgets6 libc6)
    # The job renderer draws printer fonts with DejaVu Sans.
    if grep -qx 'etiquetas-visualizar' "$build/packaging/programas.txt"; then necessarios+=(fonts-dejavu-core); fi
    for p in "${necessarios[@]}"; do
        grep -Eq "(^|, )$p( |,|$)" <<<"$depende" || falha "Depends sem $p"
    done

    lista=$(dpkg-deb -c "$pacote")
    if awk '$2 != "root/root"' <<<"$lista" | grep -q .; then falha "arquivos sem dono root: $lista"; fi
    local esperados=(
        ./usr/share/applications/etiquetas.desktop
        ./usr/share/icons/hicolor/scalable/apps/etiquetas.svg
        ./usr/share/doc/etiquetas/README.md
        ./usr/share/doc/etiquetas/changelog.gz
        ./usr/share/doc/etiquetas/copyright
        ./usr/share/doc/etiquetas/exemplos/sys.txt
        ./usr/share/doc/etiquetas/exemplos/etiquetas.ini
        ./usr/share/doc/etiquetas/exemplos/senha.cnf
        ./etc/etiquetas/
    )
    for t in 16 32 48 64 128 256; do esperados+=("./usr/share/icons/hicolor/${t}x${t}/apps/etiquetas.png"); done
    for p in "${programas[@]}"; do
        esperados+=("./usr/bin/$p" "./usr/share/man/man1/$p.1.gz")
    done
    for e in "${esperados[@]}"; do
        awk '{print $6}' <<<"$lista" | grep -qxF -- "$e" || falha "o pacote não tem $e"
    done
    # The store's folder comes empty: no file under /etc is the package's, so dpkg never replaces one.
    if awk '{print $6}' <<<"$lista" | grep -E '^\./etc/.+[^/]$'; then falha "o pacote traz arquivos em /etc"; fi
    # Only the programs of this tree go to /usr/bin.
    [ "$(awk '{print $6}' <<<"$lista" | grep -c '^\./usr/bin/.')" = "${#programas[@]}" ] ||
        falha "programas em /usr/bin diferentes de: ${programas[*]}"

    # Each manual page renders without a warning from the formatter.
    local extraido
    extraido=$(mktemp -d)
    dpkg-deb -x "$pacote" "$extraido"
    for p in "${programas[@]}"; do
        local avisos
        avisos=$(MANWIDTH=80 man --warnings -E UTF-8 -l "$extraido/usr/share/man/man1/$p.1.gz" 2>&1 >/dev/null)
        [ -z "$avisos" ] || falha "página de manual de $p: $avisos"
    done
    # The changelog's newest entry is this version.
    [ "$(zcat "$extraido/usr/share/doc/etiquetas/changelog.gz" | head -n1)" = "etiquetas ($versao) stable; urgency=medium" ] ||
        falha "o changelog não começa pela versão $versao"
    rm -rf "$extraido"

    echo "lintian:"
    lintian --fail-on error,warning --display-info "$pacote" || falha "lintian"

    PACOTE=$pacote
    PROGRAMAS=("${programas[@]}")
}

# ---- 2. A throw-away root: overlay over /, in a private mount namespace ----------------------

# Runs in the new namespace: mounts the view, runs the rest of the test inside it, and leaves no
# trace on the machine (the mounts go with the namespace; the folder they hung on is removed).
entrar_na_copia() {
    local pacote=$1 area raiz rc=0
    shift
    area=$(mktemp -d /tmp/etiquetas-pacote.XXXXXX)
    mount -t tmpfs -o mode=0755 tmpfs "$area"
    mkdir "$area/camada" "$area/trabalho" "$area/raiz"
    raiz=$area/raiz
    mount -t overlay overlay -o "lowerdir=/,upperdir=$area/camada,workdir=$area/trabalho" "$raiz"
    mount --rbind /dev "$raiz/dev"
    mount --rbind /proc "$raiz/proc"
    mount --rbind /sys "$raiz/sys"
    # A fresh /tmp: the private servers and sockets of this run only.
    mount -t tmpfs -o mode=1777 tmpfs "$raiz/tmp"
    chroot "$raiz" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 \
        bash "$ESTE" --dentro "$pacote" "$@" || rc=$?
    umount -R -l "$area"
    rmdir "$area"
    return $rc
}

# ---- 3. Inside the throw-away root: install, use, upgrade, remove, purge ---------------------

OPERADOR=operador
PIDS=()
parar_processos() {
    local i
    for ((i = ${#PIDS[@]} - 1; i >= 0; i--)); do
        # A program started as the operator runs under runuser, a child of the background shell
        # whose PID is kept: that child is stopped first, or it outlives the test.
        pkill -TERM -P "${PIDS[$i]}" 2>/dev/null || true
        kill "${PIDS[$i]}" 2>/dev/null || true
        wait "${PIDS[$i]}" 2>/dev/null || true
    done
    PIDS=()
}
parar_tudo() {
    parar_processos
    if declare -F loja_parar >/dev/null; then loja_parar; fi
}

como_operador() {
    runuser -u "$OPERADOR" -- env HOME="/home/$OPERADOR" XDG_RUNTIME_DIR="/tmp/xdg-$OPERADOR" \
        PATH=/usr/bin:/bin LANG=C.UTF-8 "$@"
}

soma_arquivos_loja() {
    (cd /etc/etiquetas && stat -c '%n %a %U' sys.txt senha.cnf && sha256sum sys.txt senha.cnf)
}

# Starts the installed program on a virtual display, waits for its main window and puts the
# window's caption (as the window manager reads it) into LEGENDA; then stops both.
ler_legenda_janela_principal() {
    local pasta=/tmp/tela janela=
    mkdir -p "$pasta"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$pasta/display" >"$pasta/xvfb.log" 2>&1 &
    PIDS+=($!)
    for _ in $(seq 1 100); do
        [ -s "$pasta/display" ] && break
        sleep 0.1
    done
    [ -s "$pasta/display" ] || falha "o Xvfb não iniciou: $(cat "$pasta/xvfb.log")"
    local display=:$(head -n1 "$pasta/display")
    como_operador env DISPLAY="$display" QT_QPA_PLATFORM=xcb /usr/bin/etiquetas >"$pasta/etiquetas.log" 2>&1 &
    PIDS+=($!)
    for _ in $(seq 1 300); do
        janela=$(DISPLAY=$display xwininfo -root -tree 2>/dev/null | awk '/ETIQUETAS/ {print $1; exit}')
        [ -n "$janela" ] && break
        kill -0 "${PIDS[-1]}" 2>/dev/null || break
        sleep 0.1
    done
    [ -n "$janela" ] || falha "a janela principal não apareceu; saída do programa: $(cat "$pasta/etiquetas.log")"
    LEGENDA=$(DISPLAY=$display xprop -id "$janela" _NET_WM_NAME)
    parar_processos
}

# The installed virtual printer, headless on a free loopback port, takes a job and writes its label.
receber_na_impressora_virtual() {
    local log=/tmp/virtual.log porta= job=/tmp/job-virtual.zpl
    como_operador /usr/bin/etiquetas-impressora-virtual --sem-janela --tcp 127.0.0.1:0 --saida /tmp/virtual \
        >"$log" 2>&1 &
    PIDS+=($!)
    for _ in $(seq 1 100); do
        porta=$(sed -n 's/^Porta: TCP:127\.0\.0\.1:\([0-9]*\)$/\1/p' "$log")
        [ -n "$porta" ] && break
        kill -0 "${PIDS[-1]}" 2>/dev/null || break
        sleep 0.1
    done
    [ -n "$porta" ] || falha "etiquetas-impressora-virtual não abriu a porta TCP: $(cat "$log")"
    printf '^XA^FO40,20^A0N,30,30^FDTESTE^FS^FO40,70^BY2^BEN,60,Y,N^FD7896000000019^FS^XZ' >"$job"
    (exec 3<>"/dev/tcp/127.0.0.1/$porta" && cat "$job" >&3) || falha "não foi possível enviar à impressora virtual"
    for _ in $(seq 1 100); do
        grep -q '^Trabalho 1:' "$log" && [ -s /tmp/virtual/trabalho-0001/etiqueta-0001.png ] && break
        sleep 0.1
    done
    grep -q '^Trabalho 1: 1 etiqueta' "$log" || falha "a impressora virtual não mostrou o trabalho: $(cat "$log")"
    cmp -s "$job" /tmp/virtual/trabalho-0001/trabalho.prn || falha "a impressora virtual gravou outros bytes"
    [ -s /tmp/virtual/trabalho-0001/etiqueta-0001.png ] || falha "a impressora virtual não gravou a etiqueta"
    echo "etiquetas-impressora-virtual: $(grep '^Trabalho 1:' "$log")"
    parar_processos
}

dentro_da_copia() {
    local pacote=$1
    shift
    local programas=("$@") p
    trap parar_tudo EXIT
    export DEBIAN_FRONTEND=noninteractive

    # Only the copy's apt runs here: another apt run on the machine never holds this one's lock.
    # The driver the program needs at run time goes, so that the install must bring it back.
    dpkg --purge libqt6sql6-mysql >/dev/null
    if dpkg-query -W -f='${Status}' etiquetas 2>/dev/null | grep -q installed; then
        dpkg --purge etiquetas >/dev/null
    fi
    rm -rf /etc/etiquetas
    local antes
    antes=$(mktemp)
    dpkg-deb -c "$pacote" | awk '{print substr($6, 2)}' | while read -r c; do
        c=${c%/}
        if [ -e "$c" ]; then echo "$c"; fi
    done >"$antes"

    echo "apt-get install $pacote"
    apt-get install -y --no-install-recommends "$pacote" >/tmp/apt-install.log 2>&1 ||
        falha "apt-get install: $(tail -n 20 /tmp/apt-install.log)"
    dpkg-query -W -f='${Status}\n' libqt6sql6-mysql | grep -q 'install ok installed' ||
        falha "a instalação não trouxe libqt6sql6-mysql"
    [ -d /etc/etiquetas ] && [ "$(stat -c '%a %U' /etc/etiquetas)" = "755 root" ] ||
        falha "o pacote não criou /etc/etiquetas (755, root)"
    for p in "${programas[@]}"; do
        [ -x "/usr/bin/$p" ] || falha "/usr/bin/$p não instalado"
        # (A machine whose dpkg leaves manual pages out has no page to find.)
        if ! grep -rqs 'path-exclude.*/usr/share/man' /etc/dpkg/dpkg.cfg.d; then
            man -w "$p" >/dev/null || falha "man $p não encontra a página"
        fi
    done

    # The store's IT sets the workstation up as the README tells: the server, an operator in the
    # printer groups, and the password in a file only the operator can read.
    source "$RAIZ_FONTES/scripts/loja-privada.sh"
    loja_iniciar /tmp/loja pacote-senha-loja >/dev/null
    useradd -m -G lp,dialout "$OPERADOR"
    install -d -m 0700 -o "$OPERADOR" "/tmp/xdg-$OPERADOR"
    printf '127.0.0.1\n' >/etc/etiquetas/sys.txt
    install -m 600 -o "$OPERADOR" /usr/share/doc/etiquetas/exemplos/senha.cnf /etc/etiquetas/senha.cnf
    sed -i "s/^password=.*/password=$LOJA_SENHA/" /etc/etiquetas/senha.cnf
    como_operador mkdir -p "/home/$OPERADOR/.config/etiquetas"
    # The example settings with the private store's port; no second-attempt password that could
    # let a wrong first attempt pass unnoticed.
    sed -e "s/^Porta=.*/Porta=$LOJA_PORTA/" /usr/share/doc/etiquetas/exemplos/etiquetas.ini |
        como_operador tee "/home/$OPERADOR/.config/etiquetas/etiquetas.ini" >/dev/null
    printf 'SenhaAlternativa=nao-e-esta\n' | como_operador tee -a "/home/$OPERADOR/.config/etiquetas/etiquetas.ini" >/dev/null
    local loja_antes
    loja_antes=$(soma_arquivos_loja)

    ler_legenda_janela_principal
    echo "Legenda da janela principal: $LEGENDA"
    [ "$LEGENDA" = '_NET_WM_NAME(UTF8_STRING) = "IMPRESSÃO DE ETIQUETAS | 12.345.678/0001-90 | SUPERMERCADO BOA ESPERANÇA"' ] ||
        falha "legenda inesperada"

    if [[ " ${programas[*]} " == *" etiquetas-lote "* ]]; then
        local saida
        saida=$(como_operador /usr/bin/etiquetas-lote --version) || falha "etiquetas-lote --version"
        echo "etiquetas-lote --version: $saida"
        grep -q "$(dpkg-deb -f "$pacote" Version)" <<<"$saida" || falha "etiquetas-lote --version sem a versão"
        como_operador /usr/bin/etiquetas-lote --simular --solicitacoes >/tmp/lote.log 2>&1 ||
            falha "etiquetas-lote --simular: $(cat /tmp/lote.log)"
        echo "etiquetas-lote --simular --solicitacoes: $(tail -n1 /tmp/lote.log)"
    fi

    if [[ " ${programas[*]} " == *" etiquetas-visualizar "* ]]; then
        printf '^XA^FO40,20^A0N,30,30^FDTESTE^FS^FO40,70^BY2^BEN,60,Y,N^FD7896000000019^FS^XZ' >/tmp/job.zpl
        como_operador /usr/bin/etiquetas-visualizar /tmp/job.zpl --saida /tmp/visualizar >/tmp/visualizar.log 2>&1 ||
            falha "etiquetas-visualizar: $(cat /tmp/visualizar.log)"
        [ "$(head -c 8 /tmp/visualizar/etiqueta-0001.png | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
            falha "etiquetas-visualizar não gravou a etiqueta em PNG"
        echo "etiquetas-visualizar: $(head -n1 /tmp/visualizar.log)"
    fi

    if [[ " ${programas[*]} " == *" etiquetas-impressora-virtual "* ]]; then
        receber_na_impressora_virtual
    fi

    # An upgrade (the same package again runs the upgrade path) keeps the store's files.
    dpkg -i "$pacote" >/tmp/dpkg-i.log 2>&1 || falha "reinstalação: $(cat /tmp/dpkg-i.log)"
    [ "$(soma_arquivos_loja)" = "$loja_antes" ] || falha "a atualização mexeu nos arquivos da loja"

    apt-get remove -y etiquetas >/tmp/apt-remove.log 2>&1 || falha "apt-get remove: $(cat /tmp/apt-remove.log)"
    for p in "${programas[@]}"; do [ ! -e "/usr/bin/$p" ] || falha "/usr/bin/$p ficou após a remoção"; done
    [ "$(soma_arquivos_loja)" = "$loja_antes" ] || falha "a remoção mexeu nos arquivos da loja"

    # With no configuration file of its own the package leaves nothing behind on remove; the purge
    # still must succeed and keep the store's files.
    dpkg --purge etiquetas >/tmp/dpkg-purge.log 2>&1 || falha "dpkg --purge: $(cat /tmp/dpkg-purge.log)"
    local estado
    estado=$(dpkg-query -W -f='${Status}' etiquetas 2>/dev/null || true)
    [[ -z $estado || $estado == *not-installed ]] || falha "o dpkg ainda tem o pacote: $estado"
    [ "$(soma_arquivos_loja)" = "$loja_antes" ] || falha "a remoção completa mexeu nos arquivos da loja"
    [ "$(ls -A /etc/etiquetas | sort | tr '\n' ' ')" = "senha.cnf sys.txt " ] ||
        falha "/etc/etiquetas guarda mais que os arquivos da loja: $(ls -A /etc/etiquetas)"
    # Nothing else of the package is left: every path it brought that was not there before is gone.
    local restos
    restos=$(dpkg-deb -c "$pacote" | awk '{print substr($6, 2)}' | while read -r c; do
        c=${c%/}
        [ "$c" != /etc/etiquetas ] || continue
        if [ -e "$c" ] && ! grep -qxF -- "$c" "$antes"; then echo "$c"; fi
    done)
    [ -z "$restos" ] || falha "ficou do pacote: $restos"
    echo "Instalação, uso, atualização, remoção e remoção completa: ok"
}

# ---- Entry -----------------------------------------------------------------------------------

case "${1:-}" in
--dentro)
    shift
    dentro_da_copia "$@"
    exit 0
    ;;
--namespace)
    shift
    entrar_na_copia "$@"
    exit 0
    ;;
esac

[ $# -eq 1 ] || { echo "uso: teste-pacote.sh BUILD_DIR" >&2; exit 2; }
construir_e_inspecionar "$1"

PRIVILEGIO=()
if [ "$(id -u)" -ne 0 ]; then
    if sudo -n true 2>/dev/null; then PRIVILEGIO=(sudo -n); else
        echo "SKIP: instalar o pacote numa cópia descartável do sistema precisa de root (ou sudo sem senha)"
        exit 77
    fi
fi
if ! "${PRIVILEGIO[@]}" unshare --mount --propagation private true 2>/dev/null; then
    echo "SKIP: sem namespaces de montagem (unshare --mount) para instalar numa cópia descartável do sistema"
    exit 77
fi
"${PRIVILEGIO[@]}" unshare --mount --propagation private -- bash "$ESTE" --namespace "$PACOTE" "${PROGRAMAS[@]}"
