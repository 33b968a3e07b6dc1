#!/bin/sh
# Times the picture-file texture generator on freedoom2's patches saved as
# BMP files (deutex -bmp extracts them) against deutex -build making the
# patches and textures from the same files, in turn RUNS times (5 unless
# given), the median ratio last. Budget: at most 1.5 times deutex.
#
#   lumps/bench/texgen.sh [build folder] [RUNS]
#
# Not a test: the figures depend on the machine (configure the build with
# -DCMAKE_BUILD_TYPE=Release for fair times).
set -e
here=$(dirname "$0")
build=${1:-$here/../../build}
game=/usr/share/games/doom/freedoom2.wad
[ -x /usr/games/deutex ] || { echo "deutex is not installed"; exit 1; }
cmake --build "$build" --target lumps_texgenbench >/dev/null
# deutex does not find its main file under a folder name with capitals.
work=/tmp/vosktexgenbench-$$
mkdir "$work"
trap 'rm -rf "$work"' EXIT
mkdir "$work/main" && ln -s "$game" "$work/main/doom2.wad"
mkdir "$work/x"
(cd "$work" && /usr/games/deutex -doom2 "$work/main" -dir "$work/x" -bmp -patches -textures -x "$game" >/dev/null 2>&1)
echo "pictures: $(ls "$work/x/patches" | wc -l) BMP files"
runs=${2:-5}
mkdir "$work/out"
for run in $(seq 1 "$runs"); do
    start=$(date +%s.%N)
    (cd "$work/x" && /usr/games/deutex -doom2 "$work/main" -bmp -patches -textures -build wadinfo.txt "$work/deutex.wad" >/dev/null 2>&1)
    end=$(date +%s.%N)
    rm -f "$work/deutex.wad"
    deutex=$(echo "$end - $start" | bc)
    line=$("$build/bin/lumps_texgenbench" "$work/x/patches" "$work/out/textures.wad" "$game")
    tool=$(echo "$line" | sed -n 's/.*textures: \([0-9.]*\) s.*/\1/p')
    [ -n "$tool" ] || { echo "$line"; exit 1; }
    echo "deutex -build: $deutex s; $line; ratio $(echo "scale=2; $tool / $deutex" | bc)"
done | tee "$work/runs"
echo "median ratio to deutex: $(sed 's/.*ratio //' "$work/runs" | sort -n | awk '{r[NR]=$1} END {print r[int((NR+1)/2)]}')"
