#!/usr/bin/env bash
# Installs every Debian package Quiribo, Cofrelo and Renovex need to build, run and test.
# Safe to run more than once.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev libqt6opengl6-dev
  qt6-translations-l10n  # Qt's own texts in Portuguese: standard buttons, context menus, the file picker
  libgl-dev libxkbcommon-dev
  libsqlite3-dev sqlite3
  libzip-dev zipcmp zipmerge ziptool
  arj
  zip unzip
  libgtest-dev googletest
  # The Windows faces the windows are laid out for (Courier New, Arial, Times New Roman), with
  # their original widths; DejaVu stays as the fallback.
  fonts-liberation2 fonts-dejavu-core fontconfig
  python3
  unrtf
  xdg-utils  # xdg-open: help pages, quotations and reports open in their viewers
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  # Through env, so that the setting survives sudo's clean environment and no package asks questions.
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
