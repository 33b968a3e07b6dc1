#!/bin/sh
# Times the lump export dialog's "&AUTO conversion" of every lump it lists
# for freedoom2 beside DeuTex extracting the same file as BMP pictures
# (deutex -xtract -bmp). Budget: at most twice DeuTex's time.
#
#   lumps/bench/export.sh [build folder]
#
# Not a test: the figures depend on the machine (configure the build with
# -DCMAKE_BUILD_TYPE=Release for fair times).
set -e
here=$(dirname "$0")
build=${1:-$here/../../build}
game=/usr/share/games/doom/freedoom2.wad
cmake --build "$build" --target lumps_exportbench >/dev/null
# deutex does not find its main file under a folder name with capitals.
work=/tmp/voskexportbench-$$
mkdir "$work" "$work/ours"
trap 'rm -rf "$work"' EXIT
if [ -x /usr/games/deutex ]; then
    mkdir "$work/main" "$work/x" && ln -s "$game" "$work/main/doom2.wad"
    start=$(date +%s.%N)
    (cd "$work/x" && /usr/games/deutex -doom2 "$work/main" -bmp -xtract "$game" >/dev/null 2>&1)
    end=$(date +%s.%N)
    echo "deutex -xtract -bmp of freedoom2: $(echo "$end - $start" | bc) s"
fi
"$build/bin/lumps_exportbench" "$game" "$work/ours"
echo "files written: $(ls "$work/ours" | wc -l)"
