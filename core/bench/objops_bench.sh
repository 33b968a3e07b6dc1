#!/bin/sh
# Times the object operations on freedoom2's MAP12: the hover pick per edit
# mode, PushUndo, Undo, the memory of 500 undo steps, copying and pasting
# the whole level and deleting every sector at once, and prints the figures.
# Targets: a pick at most 1 ms, a push at most 10 ms, deleting all sectors
# at most 1 s.
set -e
cd "$(dirname "$0")/../.."
BUILD_DIR=${BUILD_DIR:-build}
cmake --build "$BUILD_DIR" --target core_tests >/dev/null
"$BUILD_DIR"/bin/core_tests --gtest_also_run_disabled_tests \
    --gtest_filter='ObjopsBench.DISABLED_*' | grep -v '^\[\|^Note:\|^$'
