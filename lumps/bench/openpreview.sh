#!/bin/sh
# Times the open dialog's pane on a folder holding freedoom2.wad and a
# one-level PWAD of its MAP12: a selection change to freedoom2.wad lists it
# (budget 20 ms); one to the PWAD lists it and draws MAP12 (budget 100 ms).
#
#   lumps/bench/openpreview.sh [build folder]
#
# Not a test: the figures depend on the machine (configure the build with
# -DCMAKE_BUILD_TYPE=Release for fair times).
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ln -s /usr/share/games/doom/freedoom2.wad "$work/freedoom2.wad"
python3 "$here/../../shell/desktop/copy_level.py" /usr/share/games/doom/freedoom2.wad MAP12 "$work/map12.wad"
cmake --build "$build" --target lumps_openpreview_bench >/dev/null
"$build/bin/lumps_openpreview_bench" "$work" freedoom2.wad map12.wad
