#!/bin/sh
# Times the 3D edit test's preparation of freedoom2's MAP12 (writing
# "~R3D.WAD" and VoskBSP's GL build of "~R3Dwork.WAD", budget 0.5 s) and the
# update of "~R3Dwork.WAD" in place after a change of one texture (budget
# 50 ms). No fixed pause is in either figure.
#
#   shell/bench/r3dtest.sh
#
# Not a test: the figures depend on the machine (configure the build with
# -DCMAKE_BUILD_TYPE=Release for fair times).
set -e
cd "$(dirname "$0")/../.."
BUILD_DIR=${BUILD_DIR:-build}
cmake --build "$BUILD_DIR" --target shell_tests VoskBSP >/dev/null
"$BUILD_DIR"/bin/shell_tests --gtest_also_run_disabled_tests \
    --gtest_filter='R3DWadTest.DISABLED_BenchMap12' | grep -v '^\[\|^Note:\|^$\|^Running'
