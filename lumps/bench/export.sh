#!/bin/sh
# Times the lump export dialog's "&AUTO conversion" of every lump it lists
# for freedoom2 beside DeuTex extracting the same file as BMP pictures
# (deutex -xtract -bmp), each into a new folder of its own:
# - headless, whole processes in turn, RUNS times each (5 unless given),
#   with farm-bench; budget: at most 1.5 times DeuTex's (median of the
#   pairs' wall-clock ratios);
# - on the desktop under Xvfb ("Select ALL" clicked in the open dialog, the
#   batch with its progress window and status line, until the final state
#   is drawn), RUNS times beside DeuTex; budget: at most twice DeuTex's time;
# - the file look-ups (stat calls, and those that fail) of one headless run
#   and of one DeuTex run, where strace is installed.
#
#   lumps/bench/export.sh [build folder] [RUNS]
#
# Not a test: the figures depend on the machine (configure the build with
# -DCMAKE_BUILD_TYPE=Release for fair times).
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
runs=${2:-5}
game=/usr/share/games/doom/freedoom2.wad
[ -x /usr/games/deutex ] || { echo "deutex is not installed"; exit 1; }
command -v farm-bench >/dev/null || { echo "farm-bench is not installed"; exit 1; }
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
deutex="cd \$(mktemp -d $work/deutex.XXXXXX) && exec /usr/games/deutex -doom2 $work/main -bmp -xtract $game"
ours="exec $build/bin/lumps_exportbench $game \$(mktemp -d $work/ours.XXXXXX)"
farm-bench -n "$runs" --vs "sh -c '$deutex'" -- sh -c "$ours" | tee "$work/figures"
ratio=$(awk '/^A\/B wall/ {print $4}' "$work/figures")
echo "headless whole process, median wall ratio to deutex -xtract: $ratio (budget 1.5)"
over=""
awk -v r="$ratio" 'BEGIN {exit !(r != "" && r <= 1.5)}' || over=yes
one=$(ls -d "$work"/ours.* | head -1)
echo "files written: $(ls "$one" | wc -l) headless"
rm -rf "$work"/ours.* "$work"/deutex.*

if command -v strace >/dev/null 2>&1; then
    # The stat calls of every kind (stat, lstat, fstat, newfstatat, statx).
    lookups() {
        awk '$NF ~ /stat/ {calls += $4; if (NF == 6) failed += $5} END {printf "%d stat calls, %d failing", calls, failed}' "$1"
    }
    strace -f -c -o "$work/ours.strace" sh -c "$ours" >/dev/null
    strace -f -c -o "$work/deutex.strace" sh -c "$deutex" >/dev/null 2>&1
    echo "look-ups: ours $(lookups "$work/ours.strace"); deutex $(lookups "$work/deutex.strace")"
    rm -rf "$work"/ours.* "$work"/deutex.*
fi

if [ -n "$desktop" ]; then
    seconds() { sed -n 's/.*: \([0-9.]*\) s$/\1/p'; }
    for run in $(seq 1 "$runs"); do
        mkdir "$work/x" "$work/desk"
        start=$(date +%s.%N)
        (cd "$work/x" && /usr/games/deutex -doom2 "$work/main" -bmp -xtract "$game" >/dev/null 2>&1)
        end=$(date +%s.%N)
        took=$(echo "$end - $start" | bc)
        line=$(sh "$here/../../scripts/desktop_run.sh" 1280x1024 "$build/bin/lumps_exportbench_fltk" "$game" "$work/desk")
        shown=$(echo "$line" | seconds)
        [ -n "$shown" ] || { echo "$line"; exit 1; }
        echo "deutex -xtract -bmp: $took s; desktop: $shown s, ratio $(echo "scale=2; $shown / $took" | bc)"
        rm -rf "$work/x" "$work/desk"
    done | tee "$work/runs"
    median=$(sed 's/.*ratio //' "$work/runs" | sort -n | awk '{r[NR]=$1} END {print r[int((NR+1)/2)]}')
    echo "desktop median ratio to deutex: $median (budget 2)"
    awk -v r="$median" 'BEGIN {exit !(r != "" && r <= 2)}' || over=yes
fi
[ -z "$over" ] || { echo "OVER BUDGET"; exit 1; }
