#!/bin/sh
# Times the level save on freedoom2's MAP12 and prints the figures:
# the save with VoskBSP's node build (start delay included; budget 1 s)
# and the ".BKP" backup of the autosave (budget 100 ms).
set -e
cd "$(dirname "$0")/../.."
BUILD_DIR=${BUILD_DIR:-build}
cmake --build "$BUILD_DIR" --target checks_tests >/dev/null
"$BUILD_DIR"/bin/checks_tests --gtest_also_run_disabled_tests \
    --gtest_filter='SaveBench.DISABLED_*' | grep -v '^\[\|^Note:\|^$\|^Running'
