#!/bin/sh
# gw-xvfb-run.sh <xvfb-run> <width>x<height> <command> [args...]
# Runs the command on a virtual X display of its own of the given size (xvfb-run -a).
# xvfb-run keeps the display's authority file in a folder it makes in $TMPDIR and hands that
# path to the X server unquoted, so a temporary folder whose path has a space (a checkout in
# "My Projects") leaves the command with no display. It gets a short folder of plain letters
# for the run, made here and removed after it; the command itself keeps the caller's TMPDIR.
xvfb_run="$1"
size="$2"
shift 2
scratch=$(mktemp -d /tmp/gw-xvfb.XXXXXX) || exit 1
trap 'rm -rf "$scratch"' EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
TMPDIR="$scratch" "$xvfb_run" -a -s "-screen 0 ${size}x24" env TMPDIR="${TMPDIR:-/tmp}" "$@"
