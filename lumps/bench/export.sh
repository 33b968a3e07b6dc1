#!/bin/sh
# Times the lump export dialog's "&AUTO conversion" of every lump it lists
# for freedoom2 beside DeuTex extracting the same file as BMP pictures
# (deutex -xtract -bmp), each into an empty folder:
# - headless, whole processes in turn, RUNS times each (5 unless given)
#   after a warm-up round, with hyperfine; budget: at most 1.5 times
#   DeuTex's (median of the pairs' wall-clock ratios);
# - on the desktop under Xvfb ("Select ALL" clicked in the open dialog, the
#   batch with its progress window and status line, until the final state
#   is drawn), RUNS times beside DeuTex; budget: the median of the runs'
#   ratios at most twice DeuTex's time;
# - the system calls of one headless run and of one DeuTex run, where
#   strace is installed: the file look-ups (stat calls, and those that
#   fail), the reads and the seeks.
#
#   lumps/bench/export.sh [build folder] [RUNS]
#
# Not a test: the figures depend on the machine (configure the build with
# -DCMAKE_BUILD_TYPE=Release for fair times).
set -e
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../scripts/bench_lib.sh"
build=$(cd "${1:-$here/../../build}" && pwd)
runs=${2:-5}
game=/usr/share/games/doom/freedoom2.wad
[ -x /usr/games/deutex ] || { echo "deutex is not installed"; exit 1; }
need_hyperfine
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
deutex="cd $work/deutex && exec /usr/games/deutex -doom2 $work/main -bmp -xtract $game"
ours="exec $build/bin/lumps_exportbench $game $work/ours"
time_beside "$runs" "$ours" "$deutex" \
    --prepare "rm -rf $work/ours && mkdir $work/ours" --prepare "rm -rf $work/deutex && mkdir $work/deutex"
echo "headless whole process, median wall ratio to deutex -xtract: $ratio (budget 1.5)"
late=""
if over "$ratio" 1.5; then late=yes; fi
echo "files written: $(ls "$work/ours" | wc -l) headless"
rm -rf "$work/ours" "$work/deutex"

if command -v strace >/dev/null 2>&1; then
    # The calls named by the pattern, summed over every process, and those
    # of them that failed.
    calls() {
        awk -v kind="^($2)\$" '$NF ~ kind {calls += $4; if (NF == 6) failed += $5}
                              END {printf "%d", calls; if (failed) printf " (%d failing)", failed}' "$1"
    }
    tally() {
        echo "$(calls "$1" 'stat|lstat|fstat|newfstatat|statx') stat," \
             "$(calls "$1" 'read|pread64|readv|preadv') read, $(calls "$1" lseek) lseek calls"
    }
    mkdir "$work/ours" "$work/deutex"
    strace -f -c -o "$work/ours.strace" sh -c "$ours" >/dev/null
    strace -f -c -o "$work/deutex.strace" sh -c "$deutex" >/dev/null 2>&1
    echo "system calls: ours $(tally "$work/ours.strace"); deutex $(tally "$work/deutex.strace")"
    rm -rf "$work/ours" "$work/deutex"
fi

if [ -n "$desktop" ]; then
    seconds() { sed -n 's/.*: \([0-9.]*\) s$/\1/p'; }
    for run in $(seq 1 "$runs"); do
        mkdir "$work/x" "$work/desk"
        start=$(date +%s.%N)
        (cd "$work/x" && /usr/games/deutex -doom2 "$work/main" -bmp -xtract "$game" >/dev/null 2>&1)
        end=$(date +%s.%N)
        line=$(sh "$here/../../scripts/desktop_run.sh" 1280x1024 "$build/bin/lumps_exportbench_fltk" "$game" "$work/desk")
        shown=$(echo "$line" | seconds)
        [ -n "$shown" ] || { echo "$line"; exit 1; }
        awk -v start="$start" -v end="$end" -v shown="$shown" 'BEGIN {
            printf "deutex -xtract -bmp: %.3f s; desktop: %.3f s, ratio %.2f\n", end - start, shown, shown / (end - start) }'
        rm -rf "$work/x" "$work/desk"
    done | tee "$work/runs"
    median=$(sed 's/.*ratio //' "$work/runs" | sort -n | awk '{r[NR]=$1} END {print r[int((NR+1)/2)]}')
    echo "desktop median ratio to deutex: $median (budget 2)"
    if over "$median" 2; then late=yes; fi
fi
[ -z "$late" ] || { echo "OVER BUDGET"; exit 1; }
