#!/bin/sh
# Times the editing tools' heavy operations on freedoom2 MAP12 (10,884
# linedefs) and prints each figure beside its target:
#   Auto Fix Sector over every linedef        <= 300 ms
#   the superimposed-linedef check, whole map  <= 0.5 s
#   "Find LineDef Type" 0, "Find All Wall Texture"  <= 100 ms each
#   a sector split                             <= 100 ms
#   LineDraw: right click to finished sectors  <= 50 ms
#   one drag step / one rotate step of 1,000 vertexes <= 33 ms
#   the checks after that drag                 <= 100 ms
#
#   edittools/bench/bench.sh [path/to/edittools_tests]
#
# Not a test: the figures depend on the machine. The timings live in the
# disabled "Bench" tests of the edittools test program (build/ by default).
here=$(dirname "$0")
tests=${1:-$here/../../build/bin/edittools_tests}
exec "$tests" --gtest_also_run_disabled_tests --gtest_filter='Bench.*:ToolBench.*' 2>&1 | grep -E '^(bench|\[  (PASSED|FAILED))'
