#!/bin/sh
# Sets up, builds and runs every test. With --sanitize the build goes to
# build-san/ with AddressSanitizer and UndefinedBehaviorSanitizer.
set -e
cd "$(dirname "$0")/.."
scripts/setup.sh
SKIP=
if [ "$1" = "--sanitize" ]; then
  export BUILD_DIR=build-san
  scripts/build.sh -DVOSK_SANITIZE=ON
  export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  # Sweeps that build every freedoom level again through code the other
  # sweeps already drive here (the node types, GL nodes and the program
  # are each built over every level by ValidateFreedoom, GlFreedoom and the
  # program's own tests), that start the editor on zdbsp's nodes of three
  # levels in five forms (the save's tests read and keep each form), or
  # that time the ports' play of the levels: the normal half runs them.
  SKIP="^(FreedoomChecksums\.|FreedoomProgram\.|PortsTimedemo\.|NodesDueRunTest\.ZdbspNodesAreNodesTheLevelHas$)"
else
  export BUILD_DIR=build
  scripts/build.sh
  # Every benchmark program is compiled, none is run: each stays in step
  # with the code it times.
  TARGETS=benchmarks scripts/build.sh
fi
cd "$BUILD_DIR"
# A failed test runs once more: the desktop tests drive a real X server and
# window system, where a loaded machine can lose a step now and then. The
# tests that pass only then are named, so that a flaky one is seen.
# Twice as many job slots as cores: a headless test takes two (its core), a
# desktop test, which mostly waits for its X server, one.
if ctest --output-on-failure -j "$((2 * $(nproc)))" --timeout 900 ${SKIP:+-E "$SKIP"}; then
  exit 0
fi
first=$(cat Testing/Temporary/LastTestsFailed.log 2>/dev/null)
status=0
ctest --output-on-failure --timeout 900 --rerun-failed || status=$?
still=$(cat Testing/Temporary/LastTestsFailed.log 2>/dev/null)
[ $status -eq 0 ] && still=""
echo "$first" | while IFS= read -r line; do
  [ -n "$line" ] || continue
  echo "$still" | grep -qxF "$line" || echo "passed only on its second run: ${line#*:}"
done
exit $status
