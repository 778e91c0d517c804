#!/bin/sh
# under-wm.sh <window-manager> <command...>
# Runs the command on the X display of the run (DISPLAY, a virtual one from xvfb-run) under a
# window manager, as on a workshop PC: windows get title bars and borders. The window manager
# (openbox) is started first, and the command only once it manages the screen (it tells so by
# running its start-up command), so that every window of the command is framed; it is ended
# after the command. The command's exit code is the script's.
wm="$1"
shift
ready=$(mktemp -u "${TMPDIR:-/tmp}/wm-ready.XXXXXX")
# The window manager keeps its log in a cache folder of its own, not in the user's.
cache=$(mktemp -d "${TMPDIR:-/tmp}/wm-cache.XXXXXX")
# The start-up command is a line that the window manager splits into words itself: the file's
# path reaches it through the environment, so that a folder with a space or an apostrophe in its
# name stays one word.
GW_WM_READY="$ready" XDG_CACHE_HOME="$cache" "$wm" --sm-disable --startup 'sh -c "touch \"\$GW_WM_READY\""' \
  >/dev/null 2>&1 &
wmpid=$!
tries=0
while [ ! -e "$ready" ]; do
  tries=$((tries + 1))
  if [ "$tries" -gt 200 ] || ! kill -0 "$wmpid" 2>/dev/null; then
    echo "under-wm.sh: the window manager did not start" >&2
    kill "$wmpid" 2>/dev/null
    rm -rf "$cache"
    exit 1
  fi
  sleep 0.05
done
rm -f "$ready"
"$@"
rc=$?
kill "$wmpid" 2>/dev/null
wait "$wmpid" 2>/dev/null
rm -rf "$cache"
exit "$rc"
