#!/bin/sh
# Installs what Voskmar and VoskBSP need to build, run and test, from
# Debian's packages. Safe to run again: apt-get skips what is there.
set -e
PACKAGES="build-essential cmake ninja-build pkg-config
  libfltk1.3-dev libx11-dev libxdamage-dev libpng-dev zlib1g-dev libfreetype-dev fonts-liberation
  libgtest-dev libgmock-dev
  xvfb xauth x11-apps x11-utils imagemagick xdotool
  libasound2-dev libfluidsynth-dev fluid-soundfont-gm python3-mido sox
  freedoom zdbsp glbsp dsda-doom chocolate-doom eureka deutex
  xdg-utils kchmviewer fp-utils"

missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing
