#!/bin/sh
# Times the palette editor on a game file (default freedoom2): one step of
# the R trackbar over all 256 colours and "Create 32 ColorMaps" with gamma
# -100 %. Budget: 50 ms each.
#
#   gfxedit/bench/bench.sh [build folder] [game file]
#
# Not a test: the figures depend on the machine (configure the build with
# -DCMAKE_BUILD_TYPE=Release for fair times).
set -e
here=$(dirname "$0")
build=${1:-$here/../../build}
cmake --build "$build" --target gfxedit_bench >/dev/null
"$build/bin/gfxedit_bench" ${2:-/usr/share/games/doom/freedoom2.wad}
