#!/bin/sh
# Times Make IWAD, Group and the lump import of all of freedoom2 against
# deutex rebuilding freedoom2 from its extraction (deutex -build), the
# budget of each.
#
#   lumps/bench/wadbuild.sh [build folder]
#
# Not a test: the figures depend on the machine (configure the build with
# -DCMAKE_BUILD_TYPE=Release for fair times).
set -e
here=$(dirname "$0")
build=${1:-$here/../../build}
game=/usr/share/games/doom/freedoom2.wad
cmake --build "$build" --target lumps_wadbench >/dev/null
# deutex does not find its main file under a folder name with capitals.
work=/tmp/voskwadbench-$$
mkdir "$work"
trap 'rm -rf "$work"' EXIT
if [ -x /usr/games/deutex ]; then
    mkdir "$work/main" && ln -s "$game" "$work/main/doom2.wad"
    mkdir "$work/x"
    (cd "$work" && /usr/games/deutex -doom2 "$work/main" -dir "$work/x" -x "$game" >/dev/null 2>&1)
    start=$(date +%s.%N)
    (cd "$work/x" && /usr/games/deutex -doom2 "$work/main" -build wadinfo.txt "$work/rebuilt.wad" >/dev/null 2>&1)
    end=$(date +%s.%N)
    echo "deutex -build of freedoom2's extraction: $(echo "$end - $start" | bc) s"
fi
"$build/bin/lumps_wadbench" "$game" "$work/out"
