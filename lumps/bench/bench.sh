#!/bin/sh
# Times the level thumbnails of a game file (default freedoom2: its 32
# levels, 256 x 256, read from the file). Budget: under 0.25 s for all.
#
#   lumps/bench/bench.sh [build folder] [game file]
#
# Not a test: the figures depend on the machine (configure the build with
# -DCMAKE_BUILD_TYPE=Release for fair times).
set -e
here=$(dirname "$0")
build=${1:-$here/../../build}
cmake --build "$build" --target lumps_bench >/dev/null
"$build/bin/lumps_bench" ${2:-/usr/share/games/doom/freedoom2.wad}
# The directory editor on a PWAD of 3,000 lumps: open, copy all, save over
# itself. Budget: under 1 s.
cmake --build "$build" --target lumps_bench_rename >/dev/null
"$build/bin/lumps_bench_rename" ${2:-/usr/share/games/doom/freedoom2.wad}
