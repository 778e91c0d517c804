#!/bin/sh
# gw-test-home.sh <folder> <command> [args...]
# Runs one test program with HOME, the XDG user folders and the temporary folder (TMPDIR)
# inside <folder>, made afresh for every run, so that no test reads or writes the settings,
# documents, caches or temporary files of the person who runs the tests, or of another test
# running at the same time.
set -e
home=$1
shift
rm -rf "$home"
mkdir -p "$home/.config" "$home/.local/share" "$home/.local/state" "$home/.cache" "$home/runtime" "$home/tmp"
chmod 700 "$home/runtime"
HOME=$home
XDG_CONFIG_HOME=$home/.config
XDG_DATA_HOME=$home/.local/share
XDG_STATE_HOME=$home/.local/state
XDG_CACHE_HOME=$home/.cache
XDG_RUNTIME_DIR=$home/runtime
TMPDIR=$home/tmp
export HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_STATE_HOME XDG_CACHE_HOME XDG_RUNTIME_DIR TMPDIR
exec "$@"
