#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test.
#   scripts/test.sh              normal build in build/
#   GW_SANITIZE=1 scripts/test.sh   AddressSanitizer + UBSan build in build-asan/, then the fuzz
#                                   targets as libFuzzer binaries (clang) in build-fuzz/
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

if [ "${GW_SANITIZE:-0}" = 1 ]; then
  BUILD=build-asan
  # Line tables only (-g1): the sanitizers' reports keep file and line, and the compile takes
  # about a fifth less CPU time than with full debug information.
  EXTRA=(-DGW_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1)
  # Only what the tests run: the program, benchmarks and tools are built by the normal run.
  TARGET=gw_tests
else
  BUILD=build
  EXTRA=()
  TARGET=all
fi
# The libraries as unity builds (GW_UNITY): a from-scratch build reads Qt's headers far fewer
# times (see CMakeLists.txt).
EXTRA+=(-DGW_UNITY=ON)
JOBS=$(nproc)
# Let ccache share compilations between clones in different folders (CI builds a fresh clone and
# its sanitized run a copy elsewhere; the compiler launcher adds the rest, see CMakeLists.txt).
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-5G}"
cmake -S . -B "$BUILD" -G Ninja "${EXTRA[@]}"
cmake --build "$BUILD" -j "$JOBS" --target "$TARGET"
export QT_QPA_PLATFORM=offscreen
# Tests that need OpenGL run under a virtual X display of their own (see tests/).
# Each test program runs once: a failure fails the run.
ctest --test-dir "$BUILD" --output-on-failure -j "$JOBS" --timeout 600

if [ "${GW_SANITIZE:-0}" = 1 ]; then
  # The fuzz targets built with clang as libFuzzer binaries (with the sanitizers), each run for a
  # few seconds over its corpus: a source that moved or a crash on the corpus fails the run.
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DGW_FUZZ=ON "${EXTRA[@]}"
  cmake --build build-fuzz -j "$JOBS" --target fuzz_targets
  ctest --test-dir build-fuzz -L fuzz --output-on-failure -j "$JOBS" --timeout 600
fi
