#!/bin/sh
# under-wm.sh <window-manager> <command...>
# Runs the command on the X display of the run (DISPLAY, a virtual one from xvfb-run) under a
# window manager, as on a workshop PC: windows get title bars and borders. The window manager
# is started first and ended after the command; the command's exit code is the script's.
wm="$1"
shift
"$wm" --sm-disable >/dev/null 2>&1 &
wmpid=$!
"$@"
rc=$?
kill "$wmpid" 2>/dev/null
wait "$wmpid" 2>/dev/null
exit "$rc"
