#!/bin/sh
# Installs what Voskmar and VoskBSP need to build, run, test and time
# beside their peers (*/bench/: hyperfine times whole processes, time reads
# a program's peak memory), from Debian's packages. Safe to run again:
# apt-get skips what is there.
set -e
PACKAGES="build-essential cmake ninja-build pkg-config
  libfltk1.3-dev libx11-dev libxdamage-dev libpng-dev zlib1g-dev libfreetype-dev fonts-liberation
  libgtest-dev libgmock-dev
  xvfb xauth x11-apps x11-utils x11-xserver-utils imagemagick xdotool
  libasound2-dev libfluidsynth-dev fluid-soundfont-gm python3-mido sox
  freedoom zdbsp glbsp dsda-doom chocolate-doom eureka deutex
  xdg-utils kchmviewer fp-utils
  hyperfine time"
# Printing: libcups for the editor (opened when first used); the print server, its client programs
# and its pass-through filter for the tests' own server; pdftoppm to read
# the pages back. Without the desktop's printer discovery (avahi,
# cups-browsed), which the recommended packages would bring.
PRINT_PACKAGES="libcups2 cups-daemon cups-client cups-server-common cups-core-drivers poppler-utils"

missing_of()
{
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || printf ' %s' "$p"
  done
}
missing=$(missing_of $PACKAGES)
missing_print=$(missing_of $PRINT_PACKAGES)
[ -z "$missing" ] && [ -z "$missing_print" ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
$SUDO apt-get update -qq
[ -n "$missing" ] && DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing
[ -n "$missing_print" ] && DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing_print
exit 0
