#!/usr/bin/env bash
# Runs a test beside the independent ZPL II renderer zpl-renderer-js (npm, MIT), installed once into
# the build folder with the machine's Node: ETIQUETAS_ZPL_RENDERER names the script that draws a job.
# Usage: com-zpl-renderer.sh PASTA_DE_BUILD COMANDO...
set -euo pipefail
pasta="$1/npm-zpl-renderer"
shift
if [ ! -f "$pasta/node_modules/zpl-renderer-js/package.json" ]; then
  mkdir -p "$pasta"
  npm install --prefix "$pasta" --no-audit --no-fund --silent zpl-renderer-js@3.4.0 >/dev/null
fi
# The script imports the package: it must sit beside its node_modules.
cp "$(dirname "$0")/../tests/preview/zpl/renderizar-zpl.mjs" "$pasta/renderizar-zpl.mjs"
export ETIQUETAS_ZPL_RENDERER="$pasta/renderizar-zpl.mjs"
exec "$@"
