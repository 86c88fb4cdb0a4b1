#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test. Ends with CTest's summary line;
# exits non-zero when any test fails.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

BUILD_DIR=${BUILD_DIR:-build}
JOBS=$(nproc)
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DETIQUETAS_WERROR=ON >/dev/null
cmake --build "$BUILD_DIR" -j"$JOBS"

cd "$BUILD_DIR"
ctest --output-on-failure -j"$JOBS"
