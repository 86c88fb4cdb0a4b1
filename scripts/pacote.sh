#!/usr/bin/env bash
# Builds the Debian package: BUILD_DIR/etiquetas_<version>_amd64.deb (BUILD_DIR defaults to build),
# the version being the project's CMake version. Installs the packages the build needs first, builds
# only what the package carries, and prints the package's path on its last line.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

BUILD_DIR=${BUILD_DIR:-build}
# An existing build tree keeps its settings (the test suite runs this inside its own tree); a new one
# gets the usual release build.
if [ ! -f "$BUILD_DIR/CMakeCache.txt" ]; then
    cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$BUILD_DIR" -j"$(nproc)" --target conteudo_pacote

BUILD_DIR=$(cd "$BUILD_DIR" && pwd)
versao=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$BUILD_DIR/CPackConfig.cmake")
arquitetura=$(dpkg --print-architecture)
pacote=$BUILD_DIR/etiquetas_${versao}_${arquitetura}.deb
rm -f "$pacote"
# Staging under the build tree; the package lands in the build folder itself.
(cd "$BUILD_DIR" && cpack --config CPackConfig.cmake -G DEB >cpack.log 2>&1) || {
    cat "$BUILD_DIR/cpack.log" >&2
    echo "cpack falhou" >&2
    exit 1
}
[ -f "$pacote" ] || { echo "o pacote $pacote não foi gerado; veja $BUILD_DIR/cpack.log" >&2; exit 1; }
echo "$pacote"
