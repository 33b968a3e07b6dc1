#!/bin/sh
# Sets up, builds and runs every test. With --sanitize the build goes to
# build-san/ with AddressSanitizer and UndefinedBehaviorSanitizer.
set -e
cd "$(dirname "$0")/.."
scripts/setup.sh
if [ "$1" = "--sanitize" ]; then
  export BUILD_DIR=build-san
  scripts/build.sh -DVOSK_SANITIZE=ON
  export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
else
  export BUILD_DIR=build
  scripts/build.sh
fi
cd "$BUILD_DIR"
# A failed test runs once more: the desktop tests drive a real X server and
# window system, where a loaded machine can lose a step now and then.
ctest --output-on-failure -j "$(nproc)" --timeout 900 --repeat until-pass:2
