#!/bin/sh
# Times the lump export dialog's "&AUTO conversion" of every lump it lists
# for freedoom2 beside DeuTex extracting the same file as BMP pictures
# (deutex -xtract -bmp), in turn RUNS times (5 unless given): the batch
# headless, then on the desktop under Xvfb ("Select ALL" clicked in the open
# dialog, the batch with its progress window and status line, until the
# final state is drawn); the median ratios last. Budget: at most twice
# DeuTex's time, on the desktop too.
#
#   lumps/bench/export.sh [build folder] [RUNS]
#
# Not a test: the figures depend on the machine (configure the build with
# -DCMAKE_BUILD_TYPE=Release for fair times).
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
runs=${2:-5}
game=/usr/share/games/doom/freedoom2.wad
[ -x /usr/games/deutex ] || { echo "deutex is not installed"; exit 1; }
cmake --build "$build" --target lumps_exportbench >/dev/null
desktop=""
if command -v Xvfb >/dev/null 2>&1 && cmake --build "$build" --target lumps_exportbench_fltk >/dev/null 2>&1; then
    desktop=yes
fi
# deutex does not find its main file under a folder name with capitals.
work=/tmp/voskexportbench-$$
mkdir "$work" "$work/main"
trap 'rm -rf "$work"' EXIT
ln -s "$game" "$work/main/doom2.wad"
# The seconds a line of the bench gives.
seconds() { sed -n 's/.*: \([0-9.]*\) s$/\1/p'; }
ratio() { echo "scale=2; $1 / $2" | bc; }
for run in $(seq 1 "$runs"); do
    rm -rf "$work/x" "$work/ours" "$work/desk"
    mkdir "$work/x" "$work/ours" "$work/desk"
    start=$(date +%s.%N)
    (cd "$work/x" && /usr/games/deutex -doom2 "$work/main" -bmp -xtract "$game" >/dev/null 2>&1)
    end=$(date +%s.%N)
    deutex=$(echo "$end - $start" | bc)
    line=$("$build/bin/lumps_exportbench" "$game" "$work/ours")
    headless=$(echo "$line" | seconds)
    [ -n "$headless" ] || { echo "$line"; exit 1; }
    out="deutex -xtract -bmp: $deutex s; headless: $headless s, ratio $(ratio "$headless" "$deutex")"
    if [ -n "$desktop" ]; then
        line=$(sh "$here/../../scripts/desktop_run.sh" 1280x1024 "$build/bin/lumps_exportbench_fltk" "$game" "$work/desk")
        shown=$(echo "$line" | seconds)
        [ -n "$shown" ] || { echo "$line"; exit 1; }
        out="$out; desktop: $shown s, ratio $(ratio "$shown" "$deutex")"
    fi
    echo "$out"
done | tee "$work/runs"
echo "files written: $(ls "$work/ours" | wc -l) headless, $(ls "$work/desk" | wc -l) on the desktop"
median() { sort -n | awk '{r[NR]=$1} END {print r[int((NR+1)/2)]}'; }
echo "median ratio to deutex: headless $(sed 's/.*headless: [0-9.]* s, ratio \([0-9.]*\).*/\1/' "$work/runs" | median)" \
    "${desktop:+desktop $(sed -n 's/.*desktop: [0-9.]* s, ratio \([0-9.]*\).*/\1/p' "$work/runs" | median)}"
