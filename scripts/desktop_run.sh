#!/bin/sh
# desktop_run.sh WxH PROGRAM ARGS... - runs a test program that opens
# windows on a private Xvfb server (see desktop_lib.sh), so that such tests
# can run side by side; exits with the program's exit code.
. "$(dirname "$0")/desktop_lib.sh"
size=$1
shift
WORK=$(mktemp -d /tmp/vosk-xvfb-XXXXXX) || exit 1
trap desk_cleanup EXIT
trap 'exit 1' INT TERM
desk_xvfb "$size"
"$@"
