#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer in a folder of its own
# (build-asan) and runs every test there, LeakSanitizer included. The fuzz target is left out: it
# builds and runs with sanitizers of its own. Ends with CTest's summary line.
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD_DIR=${BUILD_DIR:-build-asan}
JOBS=${JOBS:-2}
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache); fi
cmake -S . -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Debug -DETIQUETAS_SANITIZE=ON -DETIQUETAS_BUILD_BENCH=OFF \
  "${launcher[@]}" >/dev/null
cmake --build "$BUILD_DIR" -j"$JOBS"

# umockdev-wrapper preloads its library ahead of the ASan runtime, which works as long as ASan does
# not insist on coming first. Full unwinding gives whole stacks through Qt's frames, which the leak
# suppressions match on.
export ASAN_OPTIONS=detect_leaks=1:verify_asan_link_order=0:fast_unwind_on_malloc=0:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

cd "$BUILD_DIR"
ctest --output-on-failure -j"$JOBS" -E '^fuzz_'
