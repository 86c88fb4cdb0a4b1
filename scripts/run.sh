#!/usr/bin/env bash
# Installs what is needed, builds, starts the demo store and opens the program connected to it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)"

if [ ! -x "$BUILD_DIR/app/etiquetas" ]; then
  echo "The program itself is not built yet: only the label engine and its tests exist so far." >&2
  exit 1
fi
exec "$BUILD_DIR/app/etiquetas" "$@"
