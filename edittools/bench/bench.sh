#!/bin/sh
# Times the editing tools' heavy operations on freedoom2 MAP12 (10,884
# linedefs) and prints each figure beside its target:
#   Auto Fix Sector over every linedef        <= 300 ms
#   the superimposed-linedef check, whole map  <= 0.5 s
#   "Find LineDef Type" 0, "Find All Wall Texture"  <= 100 ms each
#   a sector split                             <= 100 ms
#   LineDraw: right click to finished sectors  <= 50 ms
#   a rectangle (1,024 and 2,048 units) and a 32-sided polygon drawn
#     across walls, last click to finished sectors, on MAP01, on MAP12
#     and on MAP12 four times over (43,536 linedefs)  <= 50 ms each
#   the LineDraw (Ctrl+D), rectangle (Ctrl+R) and polygon (Ctrl+P) tools
#     as their commands run them, from the last click to the finished
#     sectors with the checks after the tool, the undo snapshot and the
#     redraws: rooms on open ground and in a sector, drawings across walls,
#     a 32-sided polygon of radius 128, on MAP12 and on MAP12 four times
#     over                                     <= 50 ms each
#   a 1,024 square drawn with LineDraw across MAP01 tiled to 8,552, 34,208
#     and 68,416 linedefs, closed with a right click and ended with Esc:
#     the CPU time from that last input to the finished sectors, alike on
#     all three
#   one drag step / one rotate step of 1,000 vertexes <= 33 ms
#   the checks after that drag                 <= 100 ms
#   paste outline step of the whole level       <= 33 ms
#   dropping the whole level                   <= 0.5 s (<= 2 s adjusted to the area)
#   the whole level saved and opened as a prefab <= 0.2 s
#   a shape tool's outline step                <= 16 ms
#   a 200-step stair with its checks           <= 0.5 s
#   a 64-sided dome of 8 rings                 <= 0.5 s
#
#   edittools/bench/bench.sh [path/to/edittools_tests]
#
# Not a test: the figures depend on the machine. The timings live in the
# disabled "Bench" tests of the edittools test program (build/ by default).
here=$(dirname "$0")
tests=${1:-$here/../../build/bin/edittools_tests}
exec "$tests" --gtest_also_run_disabled_tests --gtest_filter='Bench.*:ToolBench.*:PasteBench.*' 2>&1 | grep -E '^(bench|\[  (PASSED|FAILED))'
