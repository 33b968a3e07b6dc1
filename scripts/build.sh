#!/bin/sh
# Configures and builds into build/ (or the folder given by BUILD_DIR).
# Extra arguments go to cmake's configure step.
set -e
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja "$@" >/dev/null
cmake --build "$BUILD_DIR" -j "$(nproc)"
