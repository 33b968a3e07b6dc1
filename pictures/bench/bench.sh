#!/bin/sh
# Times the picture work on a game file (default freedoom2): every picture
# decoded and every texture composed, cold and warm, and a warm thumbnail of
# the info panel. Budget: under 0.5 s cold, a thumbnail under 1 ms.
#
#   pictures/bench/bench.sh [build folder] [game file]
#
# Not a test: the figures depend on the machine (configure the build with
# -DCMAKE_BUILD_TYPE=Release for fair times).
set -e
here=$(dirname "$0")
build=${1:-$here/../../build}
cmake --build "$build" --target pictures_bench >/dev/null
"$build/bin/pictures_bench" ${2:-/usr/share/games/doom/freedoom2.wad}
