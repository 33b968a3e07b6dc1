#!/bin/sh
# Sets up, builds and starts the editor. Arguments go to Voskmar.
set -e
cd "$(dirname "$0")/.."
scripts/setup.sh
TARGETS="Voskmar VoskBSP" scripts/build.sh
exec build/bin/Voskmar "$@"
