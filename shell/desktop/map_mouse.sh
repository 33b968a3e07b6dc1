#!/bin/sh
# The mouse on the map on the desktop, driven with xdotool under Xvfb: on
# MAP01 in linedef mode the pointer goes onto a line (it becomes current:
# highlight and info bar), a click selects it, a click on the info bar's
# "secret" flag cell sets that flag; then "~", a click and the viewer's keys
# draw the wireframe, solid and hidden-line views of the whole level (the
# selection cleared first), and Esc gives back the map. F2 saves: exactly one linedef of the saved level has its secret flag
# (0x20) changed. Screenshots go to OUTDIR; the map after Esc must equal
# the map before "~".
#   map_mouse.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need python3
desk_need_game "$PROGRAM"
desk_begin map-mouse "$2"
DESK_XWD=1
cp "$(dirname "$PROGRAM")/VoskBSP" "$WORK/" 2>/dev/null

desk_first_run "$PROGRAM"
key l
xdotool mousemove $((X + 5)) $((Y + 60)); settle 5
shot 01-linedef-mode
# A pixel of a one-sided line (the brightest colour) well inside the map.
set -- $(python3 "$HERE/find_pixel.py" "$OUTDIR/01-linedef-mode.xwd" $X $((Y + 80)) $((X + WIDTH - 40)) \
         $((Y + HEIGHT - 200)))
[ $# -eq 2 ] || fail "no line found"
lx=$1; ly=$2
xdotool mousemove $((lx - 3)) $((ly - 3)); settle 5; move $lx $ly
shot 02-hover-line
xdotool click 1; settle
# The info bar's title row: resting there changes no current object.
bottom=$((Y + HEIGHT - 22))
tx=$((X + 150)); ty=$((bottom - 125))
xdotool mousemove $tx $ty; settle 5
shot 03-line-selected
# The "secret" cell: the fifth of the linedef box first column, whose
# first cell lies 44 pixels below the box top (131 above the map bottom).
cx=$((X + 60)); cy=$((bottom - 131 + 44 + 4 * 15 + 7))
xdotool mousemove $cx $cy; settle 5; xdotool click 1; settle
xdotool mousemove $tx $ty; settle 5
shot 05-after-flag
python3 "$HERE/find_pixel.py" --differ "$OUTDIR/03-line-selected.xwd" "$OUTDIR/05-after-flag.xwd" \
    $((cx - 30)) $((cy - 6)) $((cx + 30)) $((cy + 6)) || fail "the flag cell did not change"
# With the selection cleared the viewer shows every wall, not the line.
xdotool mousemove $((X + WIDTH / 2)) $((Y + 100)); settle 5
key c
shot 06-map-before-viewer
# The viewer waits for a click on the map: nothing new to see.
xdotool key asciitilde; settle 5
shot 07-viewer-pick
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1; settle
shot 08-viewer-wireframe
key Next; key End
shot 09-viewer-turned
key s
shot 10-viewer-solid
key h
shot 11-viewer-hidden
key s
key Escape
xdotool mousemove $((X + WIDTH / 2)) $((Y + 100)); settle 5
shot 12-map-after-viewer
python3 "$HERE/find_pixel.py" --same "$OUTDIR/06-map-before-viewer.xwd" "$OUTDIR/12-map-after-viewer.xwd" \
    $((X + 2)) $((Y + 60)) $((X + WIDTH - 2)) $((bottom - 140)) 8 || fail "the map differs after Esc"
rm -f "$OUTDIR"/*.xwd

desk_save "$WORK/MAP01.wad"
win "Voskmar 1.0"
key alt+F4
desk_wait_end || fail "exit code $?"
python3 "$HERE/level_diff.py" /usr/share/games/doom/freedoom2.wad "$WORK/MAP01.wad" MAP01 > "$OUTDIR/diff.txt" ||
    fail "the saved level cannot be read"
cat "$OUTDIR/diff.txt"
[ "$(grep -c '^flags' "$OUTDIR/diff.txt")" -eq 1 ] || fail "not exactly one linedef changed its flags"
python3 - "$OUTDIR/diff.txt" <<'PY' || fail "the secret flag did not change"
import sys
line = [l.split() for l in open(sys.argv[1]) if l.startswith("flags")][0]
sys.exit(0 if int(line[2], 16) ^ int(line[3], 16) == 0x20 else 1)
PY
echo "desktop: map mouse passed, screenshots in $OUTDIR"
