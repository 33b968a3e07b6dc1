#!/bin/sh
# Times the editing start (files, level, name lists, game definitions) and
# the reopen after a save on every level of freedoom2 and freedoom1,
# without drawing, then freedoom2's MAP12 as the program starts it (its
# hooks installed, the level in a project PWAD merged over the IWAD) and
# its reopen after a real save, and prints the figures. Target on MAP12:
# at most 0.25 s each.
set -e
cd "$(dirname "$0")/../.."
BUILD_DIR=${BUILD_DIR:-build}
cmake --build "$BUILD_DIR" --target shell_tests >/dev/null
"$BUILD_DIR"/bin/shell_tests --gtest_also_run_disabled_tests \
    --gtest_filter='EditStartBench.DISABLED_*' | grep -v '^\[\|^Note:\|^$'
