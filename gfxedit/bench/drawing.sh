#!/bin/sh
# Times the graphics editor's drawing window (headless): TITLEPIC redrawn at
# magnifications 1 to 32 in a 1600 x 1000 drawing window, a 2048 x 2048 flat
# at 32, a 5,000-pixel stroke at 8. Budget: each redraw within 16 ms, the
# stroke within 0.25 s, peak memory under 100 MB above idle. The same
# figures on the desktop backend follow under Xvfb (the picture reaching the
# X server included) when xvfb-run is there.
#
#   gfxedit/bench/drawing.sh [build folder] [game file]
#
# Not a test: the figures depend on the machine (configure the build with
# -DCMAKE_BUILD_TYPE=Release for fair times).
set -e
here=$(dirname "$0")
build=${1:-$here/../../build}
cmake --build "$build" --target gfxedit_drawing_bench >/dev/null
echo "headless:"
"$build/bin/gfxedit_drawing_bench" ${2:-/usr/share/games/doom/freedoom2.wad}
if command -v xvfb-run >/dev/null 2>&1 && cmake --build "$build" --target gfxedit_drawing_bench_fltk >/dev/null 2>&1; then
    echo "FLTK under Xvfb:"
    xvfb-run -a -s "-screen 0 1920x1200x24" "$build/bin/gfxedit_drawing_bench_fltk" \
        ${2:-/usr/share/games/doom/freedoom2.wad}
fi
