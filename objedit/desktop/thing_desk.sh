#!/bin/sh
# "ThingEdit" in the running editor on the desktop, driven like a mapper
# with xdotool under Xvfb (1366x768) on freedoom2 MAP01: in things mode J
# and "4" make thing 4 (a Trooper, flags 7) current, Enter opens the
# dialog; "Type", "6" (Enemies) and "2" in the popup give type 9 (the
# preview must change); "Set / Clear Skills", one click on the "Easy" label
# (blue: clear), two on "Deaf" (red: set), none on "Medium" (black: leave):
# the labels' pixels must be of those colours and the help must cover none
# of them; "Flags" and Cancel apply, OK closes. F2 saves: thing 4 alone
# differs from MAP01, type 3004 -> 9, flags 7 -> 14. Screenshots go to OUTDIR.
#   thing_desk.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
SHELL_DESK=$HERE/../../shell/desktop
. "$HERE/../../scripts/desktop_lib.sh"
desk_need python3
desk_need_game "$PROGRAM"
desk_begin thing "$2" 1366x768
DESK_XWD=1
cp "$(dirname "$PROGRAM")/VoskBSP" "$WORK/" 2>/dev/null

desk_first_run "$PROGRAM"
desk_jump t 4
key Return
win "^Thing 4 "; thing=$id
fits
TX=$DX; TY=$DY
shot 01-thing-edit
click $thing 70 24           # "Type": the category menu
shot 02-categories
key 6
shot 03-enemies-popup
key 2
win "^Thing 4 Sarge"
shot 04-type-chosen
python3 "$SHELL_DESK/find_pixel.py" --differ "$OUTDIR/01-thing-edit.xwd" "$OUTDIR/04-type-chosen.xwd" \
    $((TX + 12)) $((TY + 48)) $((TX + 148)) $((TY + 184)) || fail "the preview did not change"

click $thing 170 136         # "Set / Clear Skills"
win "HELP for Set/Clear Flags"; fits
# The help lies beside the flags, not over them.
[ $((DX + DWIDTH)) -le $((TX + 320)) ] || [ "$DX" -ge $((TX + 690)) ] || [ $((DY + DHEIGHT)) -le $((TY + 4)) ] ||
    [ "$DY" -ge $((TY + 244)) ] || fail "the set/clear help covers the flags"
win "^Thing 4 "
click $thing 370 33          # "Easy": blue
click $thing 370 105         # "Deaf": blue, then red
click $thing 370 105
xdotool mousemove --window $thing 300 300; settle 5
shot 05-set-clear
# Each label's pixels near its colour (xwd pixels are blue, green, red).
python3 - "$SHELL_DESK" "$OUTDIR/05-set-clear.xwd" $TX $TY <<'PY' || fail "the flag labels are not blue, red and black"
import sys
sys.path.insert(0, sys.argv[1])
from find_pixel import read_ppm, pixel
shot = read_ppm(sys.argv[2])
tx, ty = int(sys.argv[3]), int(sys.argv[4])
colours = {"blue": (255, 0, 0), "red": (0, 0, 255), "black": (0, 0, 0)}
def near(top, colour):
    c = colours[colour]
    return sum(sum((a - b) ** 2 for a, b in zip(pixel(shot, x, y), c)) < 60 * 60
               for y in range(ty + top, ty + top + 18) for x in range(tx + 352, tx + 502))
ok = True
for name, top, colour in (("Easy", 24, "blue"), ("Medium", 48, "black"), ("Deaf", 96, "red")):
    counts = {c: near(top, c) for c in colours}
    print(name, counts)
    ok = ok and counts[colour] >= 8 and all(counts[c] == 0 for c in colours if c != colour)
sys.exit(0 if ok else 1)
PY
click $thing 235 85          # "Flags": the hex input, cancelled to apply
win_untitled; key Escape
win "^Thing 4 "
shot 06-flags-applied
click $thing 205 529         # OK
gone "^Thing 4 "
shot 07-map-after
rm -f "$OUTDIR"/*.xwd

desk_save "$WORK/MAP01.wad"
win "Voskmar 1.0"
desk_close 08-exit-question || fail "exit code $?"
python3 "$SHELL_DESK/level_diff.py" --objects /usr/share/games/doom/freedoom2.wad "$WORK/MAP01.wad" MAP01 \
    > "$OUTDIR/diff.txt" || fail "the saved level cannot be read"
cat "$OUTDIR/diff.txt"
[ "$(sort "$OUTDIR/diff.txt")" = "$(printf 'thing 4 flags 7 14\nthing 4 type 3004 9')" ] ||
    fail "the saved level does not hold the thing's edits alone"
echo "desktop: thing dialog passed, screenshots in $OUTDIR"
