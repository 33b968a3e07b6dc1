#!/bin/sh
# Times the texture editor on a game file (default freedoom2): opening the
# edit tables, "Verify &Text", one texture added and deleted, the save into
# a new PWAD. Budgets: 0.25 s, 0.25 s, 2 ms, 0.1 s.
#
#   pictures/bench/texeditor_bench.sh [build folder] [game file]
#
# Not a test: the figures depend on the machine (configure the build with
# -DCMAKE_BUILD_TYPE=Release for fair times).
set -e
here=$(dirname "$0")
build=${1:-$here/../../build}
cmake --build "$build" --target pictures_texeditor_bench >/dev/null
"$build/bin/pictures_texeditor_bench" ${2:-/usr/share/games/doom/freedoom2.wad}
