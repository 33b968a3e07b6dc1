#!/bin/sh
# Configures and builds into build/ (or the folder given by BUILD_DIR).
# Extra arguments go to cmake's configure step; TARGETS names the targets
# to build (all when empty), JOBS the parallel jobs (all cores when empty).
# ccache is used where it is installed.
set -e
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
LAUNCHER=""
command -v ccache >/dev/null 2>&1 && LAUNCHER="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
cmake -S . -B "$BUILD_DIR" -G Ninja $LAUNCHER "$@" >/dev/null
if [ -n "$TARGETS" ]; then
  cmake --build "$BUILD_DIR" -j "${JOBS:-$(nproc)}" --target $TARGETS
else
  cmake --build "$BUILD_DIR" -j "${JOBS:-$(nproc)}"
fi
