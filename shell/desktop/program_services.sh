#!/bin/sh
# The program's small services on the desktop under Xvfb: on MAP01, A opens
# the calculator, "256 + 44" and Return show the answer while the dialog
# stays open, Escape closes it; then Exit. Screenshots go to OUTDIR.
#   program_services.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need_game "$PROGRAM"
desk_begin program-services "$2"

desk_first_run "$PROGRAM"
key a
win "Voskmar Calculator"; calc=$id; fits
xdotool type "256 + 44"; key Return; sleep 0.5
shot 01-calculator
xdotool search --onlyvisible --name "Voskmar Calculator" >/dev/null || fail "Calculate closed the calculator"
answer "Voskmar Calculator" Escape
win "Voskmar 1.0"; key alt+F4
desk_wait_end || fail "exit code $?"
