#!/bin/sh
# A start pays only for what it uses. Lists how many shared libraries the
# editor, the node builder (a static program: none) and a benchmark
# program load at start, fails when one of them loads a sound, MIDI or
# print library (those are opened when their feature is first used), and
# times the start of the editor and of the benchmark program beside
# deutex's with hyperfine, whole processes started without a shell, in
# turn, RUNS times each (20 unless given) after a warm-up round: each ends
# at once (the editor without a display, the benchmark program without
# arguments, deutex telling its version).
#
#   platform/bench/start.sh [build folder] [RUNS]
#
# Not a test: the figures depend on the machine.
set -e
here=$(dirname "$0")
. "$here/../../scripts/bench_lib.sh"
build=$(cd "${1:-$here/../../build}" && pwd)
runs=${2:-20}
[ -x /usr/games/deutex ] || { echo "deutex is not installed"; exit 1; }
need_hyperfine
cmake --build "$build" --target Voskmar VoskBSP lumps_texgenbench >/dev/null
loaded=""
for program in Voskmar VoskBSP lumps_texgenbench; do
    # A static program (VoskBSP) loads none: ldd has no list for it.
    if ! libraries=$(ldd "$build/bin/$program" 2>/dev/null) || echo "$libraries" | grep -q 'statically linked'; then
        echo "$program: a static program, no shared libraries at start"
        continue
    fi
    libraries=$(echo "$libraries" | awk '{print $1}')
    echo "$program: $(echo "$libraries" | wc -l) shared libraries at start"
    media=$(echo "$libraries" | grep -E 'lib(fluidsynth|cups|asound|pulse|jack|SDL2|gnutls)' || true)
    [ -z "$media" ] || { echo "  loaded before they are used: $(echo $media)"; loaded=yes; }
done
echo "deutex: $(ldd /usr/games/deutex | wc -l) shared libraries at start"
# The editor ends with 1 without a display, the benchmark program with 2
# without arguments.
for ours in "env -u DISPLAY $build/bin/Voskmar" "$build/bin/lumps_texgenbench"; do
    echo "ours: $ours"
    time_beside "$runs" "$ours" "/usr/games/deutex --version" -N --ignore-failure
    echo "start, median wall ratio to deutex --version: $ratio"
done
[ -z "$loaded" ] || { echo "a sound, MIDI or print library is loaded at start"; exit 1; }
