#!/bin/sh
# Times the picture-file texture generator on freedoom2's patches saved as
# BMP files (deutex -bmp extracts them) against deutex -build making the
# patches and textures from the same files. Budget: at most twice deutex.
#
#   lumps/bench/texgen.sh [build folder]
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
start=$(date +%s.%N)
(cd "$work/x" && /usr/games/deutex -doom2 "$work/main" -bmp -patches -textures -build wadinfo.txt "$work/deutex.wad" >/dev/null 2>&1)
end=$(date +%s.%N)
echo "deutex -build of the patches and textures: $(echo "$end - $start" | bc) s"
mkdir "$work/out"
"$build/bin/lumps_texgenbench" "$work/x/patches" "$work/out/textures.wad" "$game"
