#!/bin/sh
# The LineDraw tool on the desktop, driven like a mapper with xdotool under
# Xvfb: a first run opens MAP01, the map is zoomed out, Ctrl+D starts the
# tool, four clicks in open space and two right clicks draw a room and
# leave, F2 saves. The saved level must have one sector and four linedefs
# more than freedoom2's MAP01; 03-room.png shows the room, and
# 02-crossing-no-line.png the tool's fields over open ground.
#   linedraw_room.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need python3
desk_need_game "$PROGRAM"
desk_begin linedraw "$2"
cp "$(dirname "$PROGRAM")/VoskBSP" "$WORK/" 2>/dev/null

desk_first_run "$PROGRAM"
# Zoomed out, the level sits in the middle and open ground lies round it.
move --window "$main" $((WIDTH / 2)) $((HEIGHT / 2))
key minus; key minus; key minus
shot 01-zoomed-out
key ctrl+d
x1=$((WIDTH / 12)); y1=$((HEIGHT / 6)); x2=$((x1 + 90)); y2=$((y1 + 90))
# Over open ground the fourth field reads "Crossing NO Line" whole.
move --window "$main" $((x1 + 45)) $((y1 + 45)); settle
shot 02-crossing-no-line
for p in "$x1 $y1" "$x2 $y1" "$x2 $y2" "$x1 $y2"; do
  set -- $p; move --window "$main" "$1" "$2"; xdotool click 1; settle
done
shot 02-drawing
move --window "$main" $((x1 + 40)) $((y2 + 60)); xdotool click 3; settle
xdotool click 3; settle
xdotool mousemove --window "$main" $((WIDTH / 2)) $((HEIGHT - 60))
shot 03-room

desk_save "$WORK/MAP01.wad"
win "Voskmar 1.0"
# A question about unsaved changes would mean the save did not count.
desk_close 04-exit-question || fail "exit code $?"
python3 "$HERE/level_diff.py" /usr/share/games/doom/freedoom2.wad "$WORK/MAP01.wad" MAP01 > "$OUTDIR/diff.txt" ||
    fail "the saved level cannot be read"
cat "$OUTDIR/diff.txt"
python3 - "$OUTDIR/diff.txt" <<'PY' || fail "not one sector and four linedefs more"
import sys
counts = {l.split()[0]: (int(l.split()[1]), int(l.split()[2])) for l in open(sys.argv[1]) if not l.startswith("flags")}
ok = counts["sectors"][1] == counts["sectors"][0] + 1 and counts["linedefs"][1] == counts["linedefs"][0] + 4
sys.exit(0 if ok else 1)
PY
echo "desktop: linedraw room passed, screenshots in $OUTDIR"
