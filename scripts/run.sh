#!/usr/bin/env bash
# Sets up the machine, builds the program and starts it against the simulated ECU.
#   scripts/run.sh                       start the program
#   scripts/run.sh --screenshot out.png  (no display) start it on a virtual display, save a
#                                        picture of the screen after a few seconds, and stop
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja
cmake --build build -j "$(nproc)"

SHOT=""
if [ "${1:-}" = "--screenshot" ]; then SHOT="${2:-screenshot.png}"; fi

if [ -n "$SHOT" ] || [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  if [ -z "$SHOT" ]; then
    echo "No display found: starting the program on a virtual X display (xvfb-run)."
    exec xvfb-run -a -s "-screen 0 1280x800x24" build/bin/gasworkshop
  fi
  echo "Starting the program on a virtual X display; the screenshot goes to $SHOT."
  SHOT_ABS="$(realpath -m "$SHOT")"
  xvfb-run -a -s "-screen 0 1280x800x24" bash -c '
    build/bin/gasworkshop & pid=$!
    sleep "${GW_SHOT_DELAY:-6}"
    if ! kill -0 $pid 2>/dev/null; then
      echo "The program stopped before the screenshot was taken." >&2
      exit 1
    fi
    import -window root "$0"; rc=$?
    kill $pid 2>/dev/null; wait $pid 2>/dev/null
    exit $rc' "$SHOT_ABS"
  echo "Screenshot saved to $SHOT."
  exit 0
fi
exec build/bin/gasworkshop
