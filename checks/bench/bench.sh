#!/bin/sh
# Times each check pass, the chain "&B" and the cleanup commands on
# freedoom2's MAP12 and freedoom1's E1M5 and prints the figures.
# Budget on MAP12 (idle machine): the chain under 0.5 s, each cleanup under
# 0.5 s.
set -e
cd "$(dirname "$0")/../.."
BUILD_DIR=${BUILD_DIR:-build}
cmake --build "$BUILD_DIR" --target checks_tests >/dev/null
"$BUILD_DIR"/bin/checks_tests --gtest_also_run_disabled_tests \
    --gtest_filter='ChecksBench.DISABLED_*' | grep -v '^\[\|^Note:\|^$'
