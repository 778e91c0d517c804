#!/usr/bin/env bash
# Sets up the machine, builds the program and starts it against the simulated ECU.
#   scripts/run.sh                       start the program
#   scripts/run.sh --screenshot out.png  start it on a virtual display; the program saves a
#                                        picture of the screen once it is at rest after its
#                                        automatic connect, and stops (a relative name is
#                                        taken from the folder the command was started in)
# Environment:
#   GW_EDITION=skinned                   the skinned look (the personalisation stand-in)
#   GW_EDITION_CODE=CAD-QLN2             the CAD edition: the installation's edition code, in
#                                        place of the settings' EditionCode (see the README)
set -euo pipefail
START_DIR="$PWD"
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja
cmake --build build -j "$(nproc)"

# The edition code goes to the program as it is (empty: the settings' EditionCode).
export GW_EDITION_CODE="${GW_EDITION_CODE:-}"

SHOT=""
if [ "${1:-}" = "--screenshot" ]; then SHOT="${2:-screenshot.png}"; fi

if [ -n "$SHOT" ] || [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  if [ -z "$SHOT" ]; then
    echo "No display found: starting the program on a virtual X display (xvfb-run)."
    exec xvfb-run -a -s "-screen 0 1280x800x24" build/bin/gasworkshop
  fi
  SHOT_ABS="$(cd "$START_DIR" && realpath -m -- "$SHOT")"
  echo "Starting the program on a virtual X display; the screenshot goes to $SHOT_ABS."
  rm -f -- "$SHOT_ABS"
  # The program itself takes the picture when its connect has ended, then stops; the time
  # limit only guards against a program that never comes to rest.
  if ! timeout "${GW_SHOT_TIMEOUT:-180}" xvfb-run -a -s "-screen 0 1280x800x24" \
      build/bin/gasworkshop --screenshot "$SHOT_ABS" || [ ! -s "$SHOT_ABS" ]; then
    echo "The program stopped before the screenshot was taken." >&2
    exit 1
  fi
  echo "Screenshot saved to $SHOT_ABS."
  exit 0
fi
exec build/bin/gasworkshop
