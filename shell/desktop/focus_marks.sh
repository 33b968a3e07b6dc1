#!/bin/sh
# Where the keyboard is, on the desktop under Xvfb: the first run's IWAD
# question shows the default frame and the focus mark on "Yes"; Tab moves
# both to "No" (both halves of the button row change), Shift+Tab brings
# them back (the box as at first), Enter answers Yes. In the Tip of the Day
# left open with the keys, Alt+N shows the next tip and puts the keyboard
# on "Next Tip": the default frame leaves "OK" and goes to "Next Tip", with
# the focus mark. Alt+O closes the tip. Screenshots go to OUTDIR.
#   focus_marks.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need python3
desk_need_game "$PROGRAM"
desk_begin focus-marks "$2"
DESK_XWD=1

cp "$PROGRAM" "$WORK/Voskmar" || exit 1
desk_run "$WORK/Voskmar"
win "Voskmar Information"; answer "Voskmar Information"
win "Game Project"; answer "Game Project"
win "Voskmar Confirm"
eval "$(xdotool getwindowgeometry --shell --prefix B "$id")"
shot 01-iwad-yes
key Tab
shot 02-iwad-no
key shift+Tab
shot 03-iwad-yes-again
# The buttons stand in the lower third of the box, "Yes" left of "No".
top=$((BY + BHEIGHT * 2 / 3)); bottom=$((BY + BHEIGHT - 1)); middle=$((BX + BWIDTH / 2))
cd "$OUTDIR"
python3 "$HERE/find_pixel.py" --differ 01-iwad-yes.xwd 02-iwad-no.xwd "$BX" $top $middle $bottom ||
    fail "Tab left the marks on Yes"
python3 "$HERE/find_pixel.py" --differ 01-iwad-yes.xwd 02-iwad-no.xwd $middle $top $((BX + BWIDTH - 1)) $bottom ||
    fail "Tab showed no mark on No"
python3 "$HERE/find_pixel.py" --same 01-iwad-yes.xwd 03-iwad-yes-again.xwd "$BX" "$BY" $((BX + BWIDTH - 1)) $bottom ||
    fail "Shift+Tab did not bring the marks back to Yes"
cd "$WORK"
answer "Voskmar Confirm" Return moving
shown "About Voskmar"; desk_about_closed
win "Voskmar Information"; answer "Voskmar Information"
win "Voskmar - Edit a Level"; answer "Voskmar - Edit a Level"
# The tip of the day keeps the keys over the map.
for i in $(seq 1 200); do
    xdotool search --onlyvisible --name "Voskmar 1.0" >/dev/null 2>&1 &&
        xdotool search --onlyvisible --name "Tip of the Day" >/dev/null 2>&1 && break
    sleep 0.1
done
win "Tip of the Day"
eval "$(xdotool getwindowgeometry --shell --prefix T "$id")"
shot 04-tip
key alt+n
shot 05-tip-next
cd "$OUTDIR"
# "OK" at 220,194 and "Next Tip" at 310,194 (80 x 26).
for box in "OK 218 192 302 222" "Next 308 192 392 222"; do
    set -- $box
    python3 "$HERE/find_pixel.py" --differ 04-tip.xwd 05-tip-next.xwd $((TX + $2)) $((TY + $3)) $((TX + $4)) \
        $((TY + $5)) || fail "Alt+N left the marks of $1 as they were"
done
cd "$WORK"
rm -f "$OUTDIR"/*.xwd
key alt+o
gone "Tip of the Day"
win "Voskmar 1.0"
desk_close || fail "exit code $?"
echo "desktop: focus marks passed, screenshots in $OUTDIR"
