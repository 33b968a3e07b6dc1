#!/bin/sh
# Builds every level of the freedoom IWADs with VoskBSP, zdbsp and glbsp side
# by side and prints per level and in total the time ratio against zdbsp
# and the quality of the classic node data each one wrote.
#
#   nodebuilder/bench/bench.sh [path/to/VoskBSP] [runs per level]
#
# Not a test: the figures depend on the machine. The default VoskBSP is the
# one of build/ (configure it with -DCMAKE_BUILD_TYPE=Release for fair times).
here=$(dirname "$0")
exec python3 "$here/bench.py" "$@"
