#!/bin/sh
# Times the linedef dialog on all 10,884 linedefs of freedoom2 MAP12
# selected and prints each figure beside its target (one second each):
# open, tick "Secret", type a texture, OK; Alt+2; "Delete Side2".
#
#   objedit/bench/bench.sh [path/to/objedit_tests]
#
# Not a test: the figures depend on the machine. The timings live in the
# disabled "ObjEditBench" test of the objedit test program (build/ by default).
here=$(dirname "$0")
tests=${1:-$here/../../build/bin/objedit_tests}
exec "$tests" --gtest_also_run_disabled_tests --gtest_filter='ObjEditBench.*' 2>&1 | grep -E '^(bench|\[  (PASSED|FAILED))'
