#!/bin/sh
# Times the picture-file texture generator on freedoom2's patches saved as
# BMP files (deutex -bmp extracts them) against deutex -build making the
# patches and textures from the same files: whole processes in turn, RUNS
# times each (7 unless given) after a warm-up round, with hyperfine. First
# the output is checked: each patch is deutex's, pixel for pixel wherever
# deutex's has a pixel. Budget: the whole process at most 1.5 times
# deutex's (median of the pairs' wall-clock ratios). Last the peak memory
# of one run (/usr/bin/time).
#
#   lumps/bench/texgen.sh [build folder] [RUNS]
#
# Not a test: the figures depend on the machine (configure the build with
# -DCMAKE_BUILD_TYPE=Release for fair times).
set -e
here=$(dirname "$0")
. "$here/../../scripts/bench_lib.sh"
build=$(cd "${1:-$here/../../build}" && pwd)
runs=${2:-7}
game=/usr/share/games/doom/freedoom2.wad
[ -x /usr/games/deutex ] || { echo "deutex is not installed"; exit 1; }
need_hyperfine
cmake --build "$build" --target lumps_texgenbench >/dev/null
# deutex does not find its main file under a folder name with capitals.
work=/tmp/vosktexgenbench-$$
mkdir "$work"
trap 'rm -rf "$work"' EXIT
mkdir "$work/main" && ln -s "$game" "$work/main/doom2.wad"
mkdir "$work/x" "$work/out"
(cd "$work" && /usr/games/deutex -doom2 "$work/main" -dir "$work/x" -bmp -patches -textures -x "$game" >/dev/null 2>&1)
echo "pictures: $(ls "$work/x/patches" | wc -l) BMP files"
deutex="cd $work/x && rm -f $work/deutex.wad && exec /usr/games/deutex -doom2 $work/main -bmp -patches -textures -build wadinfo.txt $work/deutex.wad"
sh -c "$deutex" >/dev/null 2>&1
ours="$build/bin/lumps_texgenbench $work/x/patches $work/out/textures.wad $game"
$ours
"$build/bin/lumps_texgenbench" --compare "$work/out/textures.wad" "$work/deutex.wad"
time_beside "$runs" "exec $ours" "$deutex"
echo "whole process, median wall ratio to deutex -build: $ratio (budget 1.5)"
/usr/bin/time -f %M -o "$work/peak" $ours >/dev/null
echo "peak resident memory of one run: $(cat "$work/peak") KiB"
if over "$ratio" 1.5; then echo "OVER BUDGET"; exit 1; fi
