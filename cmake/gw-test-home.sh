#!/bin/sh
# gw-test-home.sh <folder> <command> [args...]
# Runs one test program with HOME, the XDG user folders and the temporary folder (TMPDIR)
# inside <folder>, made afresh for every run, so that no test reads or writes the settings,
# documents, caches or temporary files of the person who runs the tests, or of another test
# running at the same time. The Qt variables with which a desktop sets its own scaling, font
# DPI, fonts or style are dropped (see below).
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
# A desktop may set these in every terminal (a high-resolution screen's scaling, a larger font
# DPI, a style or platform theme of its own). The tests check the program's windows on the
# screens they give the platform themselves (sizes, work areas, DPI), so the same tree has to
# give the same results on any desktop: none of them reaches a test program. A test that needs
# one sets it in the program itself.
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR QT_ENABLE_HIGHDPI_SCALING \
      QT_SCALE_FACTOR_ROUNDING_POLICY QT_USE_PHYSICAL_DPI QT_FONT_DPI \
      QT_STYLE_OVERRIDE QT_QPA_PLATFORMTHEME QT_QPA_FONTDIR QT_SUBPIXEL_AA_TYPE
exec "$@"
