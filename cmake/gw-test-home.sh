#!/bin/sh
# gw-test-home.sh <folder> <command> [args...]
# Runs one test program with HOME and the XDG user folders inside <folder>, made afresh for
# every run, so that no test reads or writes the settings, documents or caches of the person
# who runs the tests.
set -e
home=$1
shift
rm -rf "$home"
mkdir -p "$home/.config" "$home/.local/share" "$home/.local/state" "$home/.cache" "$home/runtime"
chmod 700 "$home/runtime"
HOME=$home
XDG_CONFIG_HOME=$home/.config
XDG_DATA_HOME=$home/.local/share
XDG_STATE_HOME=$home/.local/state
XDG_CACHE_HOME=$home/.cache
XDG_RUNTIME_DIR=$home/runtime
export HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_STATE_HOME XDG_CACHE_HOME XDG_RUNTIME_DIR
exec "$@"
