#!/usr/bin/env bash
# Builds the image fuzz target with clang in a build folder of its own and runs it for a short while
# over the committed seed corpus. Usage: run-fuzz.sh SOURCE_DIR WORK_DIR [SECONDS]
# Exits 77 (skipped) when clang is missing.
set -euo pipefail
src=$1
work=$2
secs=${3:-20}

if ! command -v clang++ >/dev/null || ! command -v clang >/dev/null; then
  echo "clang not found: fuzzing skipped"
  exit 77
fi

cmake -S "$src" -B "$work/build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DETIQUETAS_FUZZ=ON -DETIQUETAS_BUILD_APP=OFF \
  -DETIQUETAS_BUILD_TESTS=OFF -DETIQUETAS_BUILD_BENCH=OFF >"$work.configure.log" 2>&1 \
  || { cat "$work.configure.log"; exit 1; }
cmake --build "$work/build" --target fuzz_vorn_image -j1

# New inputs go to a scratch folder; the committed seeds stay as they are.
rm -rf "$work/corpus"
mkdir -p "$work/corpus" "$work/artifacts"
"$work/build/tests/fuzz/fuzz_vorn_image" -max_total_time="$secs" -max_len=4096 -rss_limit_mb=1024 \
  -timeout=5 -print_final_stats=1 -artifact_prefix="$work/artifacts/" \
  "$work/corpus" "$src/tests/fuzz/corpus"
