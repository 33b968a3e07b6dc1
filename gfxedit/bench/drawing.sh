#!/bin/sh
# Times the graphics editor's drawing window (headless): TITLEPIC redrawn at
# magnifications 1 to 32 in a 1600 x 1000 drawing window, a 2048 x 2048 flat
# at 32, a 5,000-pixel stroke at 8. Budget: each redraw within 16 ms, the
# stroke within 0.25 s, peak memory under 100 MB above idle.
#
#   gfxedit/bench/drawing.sh [build folder] [game file]
#
# Not a test: the figures depend on the machine (configure the build with
# -DCMAKE_BUILD_TYPE=Release for fair times).
set -e
here=$(dirname "$0")
build=${1:-$here/../../build}
cmake --build "$build" --target gfxedit_drawing_bench >/dev/null
"$build/bin/gfxedit_drawing_bench" ${2:-/usr/share/games/doom/freedoom2.wad}
