#!/usr/bin/env bash
# Runs the window-manager layout checks (ctest's tst_layout_wm_*) again and again on a loaded
# machine, to catch a fault that shows only now and then. Not part of the test command or CI.
#   scripts/wm-layout-soak.sh [runs] [busy-loops] [suite-loops]
#     runs         rounds of the three checks (default 100)
#     busy-loops   processes that keep a core busy meanwhile (default: as many as there are cores)
#     suite-loops  copies of a load like the rest of the suite's: each runs the offscreen layout
#                  checks (tst_layout_<size>) over and over in a test home of its own (default 0)
# Each failed check keeps its output and, from tst_layout, the pictures of the windows it checked
# and a picture of the whole virtual screen at the fault (GW_LAYOUT_PICTURES), in
# build/wm-soak/<round>-<test>/. The last line gives the rounds run and the checks failed.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-100}
busy=${2:-$(nproc)}
suites=${3:-0}
cmake -S . -B build -G Ninja >/dev/null
cmake --build build -j "$(nproc)" --target tst_layout
out=$PWD/build/wm-soak
rm -rf "$out"
mkdir -p "$out"

loads=()
stop() {
  for p in "${loads[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap stop EXIT
for ((i = 0; i < busy; i++)); do
  sh -c 'while :; do :; done' &
  loads+=($!)
done
for ((i = 0; i < suites; i++)); do
  home="$out/suite-$i"
  mkdir -p "$home"
  (
    export HOME="$home" XDG_CONFIG_HOME="$home" XDG_DATA_HOME="$home" XDG_CACHE_HOME="$home" TMPDIR="$home"
    cd build/tests/app
    while :; do
      for size in 1280x1024 1366x768 1024x768; do
        QT_QPA_PLATFORM="offscreen:configfile=screen-$size.json" ../../bin/tst_layout >/dev/null 2>&1 || true
      done
    done
  ) &
  loads+=($!)
done

failed=0
for ((r = 1; r <= runs; r++)); do
  for size in 1280x1024 1366x768 1024x768; do
    t=tst_layout_wm_$size
    keep="$out/$r-$t"
    mkdir -p "$keep"
    if GW_LAYOUT_PICTURES="$keep" ctest --test-dir build -R "^$t\$" --output-on-failure --timeout 300 \
         >"$keep/output.txt" 2>&1; then
      rm -rf "$keep"
    else
      failed=$((failed + 1))
      echo "round $r: $t failed, kept in $keep"
    fi
  done
  echo "round $r: $failed failed so far"
done
echo "wm-layout-soak: $runs rounds, $busy busy loops, $suites suite loops: $failed checks failed"
[ "$failed" -eq 0 ]
