#!/usr/bin/env bash
# Builds the program and lets it photograph its own windows into docs/screenshots/ (the
# whole program against the simulated ECU, on a virtual X display of 1280 x 1024 under a window
# manager, openbox, when xvfb-run and openbox are there, so that a window maximised fills the
# screen as on a desktop; else on Qt's offscreen platform). Arguments go to the tool (for
# example --only diagnosis).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja
cmake --build build -j "$(nproc)" --target gw-screenshots
if command -v xvfb-run >/dev/null && command -v openbox >/dev/null; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" sh tests/app/under-wm.sh openbox \
    env QT_QPA_PLATFORM=xcb build/bin/gw-screenshots --out docs/screenshots --check "$@"
fi
exec env QT_QPA_PLATFORM=offscreen build/bin/gw-screenshots --out docs/screenshots --check "$@"
