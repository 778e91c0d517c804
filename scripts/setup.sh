#!/usr/bin/env bash
# Installs, from Debian packages only, everything the build, the tests and the program need.
# Safe to run again: packages already present are left alone.
set -euo pipefail

PACKAGES=(
  g++ cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev
  libgl-dev libglu1-mesa-dev libgcrypt20-dev
  xvfb xauth x11-apps imagemagick libgl1-mesa-dri mesa-utils
  xdg-utils openbox
  clang libclang-rt-14-dev
  qt6-translations-l10n locales
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
# No package lists yet (a fresh machine or a trimmed image): fetch them first.
if ! compgen -G "/var/lib/apt/lists/*_Packages*" >/dev/null || [ "${SETUP_UPDATE:-0}" = 1 ]; then
  $SUDO apt-get update
fi
if ! $SUDO apt-get install -y --no-install-recommends "${missing[@]}"; then
  $SUDO apt-get update
  $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi
