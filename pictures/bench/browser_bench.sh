#!/bin/sh
# Times the resource browser and the picture tools on a game file (default
# freedoom2) with a 1280 x 1024 browser: the first page of textures and of
# sprites cold and warm, paging through all of them at the smallest size,
# the sprite editor's reading of the game file's directory, a 320 x 200
# rotation. Budget: first page cold 0.3 s, warm 30 ms; all pages 2 s; the
# directory 0.2 s; the rotation 0.5 s.
#
#   pictures/bench/browser_bench.sh [build folder] [game file]
#
# Not a test: the figures depend on the machine (configure the build with
# -DCMAKE_BUILD_TYPE=Release for fair times).
set -e
here=$(dirname "$0")
build=${1:-$here/../../build}
cmake --build "$build" --target pictures_browser_bench >/dev/null
"$build/bin/pictures_browser_bench" ${2:-/usr/share/games/doom/freedoom2.wad}
