#!/bin/sh
# The linedef dialog and the BOOM chooser on the desktop, driven like a
# user with xdotool under Xvfb: on linedef 50 of freedoom2 MAP01 the
# "Secret" box, a pick in the NORMAL list, a name typed for UPPER, a click
# on the y up-down and a type from the type popup; then "&Door" in the BOOM
# chooser and DR in the door dialog. Screenshots go to OUTDIR.
#   lineedit_desk.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need_game "$PROGRAM"
desk_begin lineedit "$2" 1366x768
desk_run "$PROGRAM" "$WORK"

win "LineDef 50"
shot 01-linedef-open
click $id 18 167             # Secret
click $id 560 162            # the third name of the NORMAL list
click $id 360 106            # the UPPER name field
key ctrl+a; xdotool type --delay 40 BROWN1; settle
click $id 606 475            # the y up-down, upper arrow
click $id 60 484             # the type button: the category popup
key 3; key 1                 # Door (open), its first type
shot 02-linedef-edited
click $id 644 613            # OK

win "ZDOOM & BOOM LineDefs"
shot 03-boom-chooser
click $id 44 86              # &Door
win "ZDOOM & BOOM Door"
click $id 36 224             # DR
shot 04-boom-door
xdotool mousemove --window $id 249 271 click 1      # OK
desk_wait_end
cat "$OUTDIR/program.out"
grep -q "^flags=....*upper=BROWN1 " "$OUTDIR/program.out" || fail "the typed name did not arrive"
grep -q " y=1$" "$OUTDIR/program.out" || fail "the up-down did not arrive"
grep -q "^boom=3C0F ok=1$" "$OUTDIR/program.out" || fail "the door type is not DR"
echo "desktop: linedef dialog passed, screenshots in $OUTDIR"
