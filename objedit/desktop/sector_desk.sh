#!/bin/sh
# "EditSector" and "ChooseFloor" in the running editor on the desktop,
# driven like a mapper with xdotool under Xvfb (1366x768) on freedoom2
# MAP01: in sectors mode J and "29" make sector 29 current, Enter opens the
# sector dialog; a click on the light spin's upper arrow and one on the
# floor spin's lower arrow step them by 8, the floor flat button opens
# "Choose New Floor", FLAT5_4 is typed there (its preview must change) and
# OK takes it (the dialog's floor preview must change too), OK writes the
# sector. Both dialogs must lie wholly on the screen. F2 saves: the saved
# level differs from MAP01 only in sector 29's light (+8), floor (-8) and
# floor flat (FLAT5_4). Screenshots go to OUTDIR.
#   sector_desk.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
SHELL_DESK=$HERE/../../shell/desktop
. "$HERE/../../scripts/desktop_lib.sh"
desk_need python3
desk_need_game "$PROGRAM"
desk_begin sector "$2" 1366x768
DESK_XWD=1
cp "$(dirname "$PROGRAM")/VoskBSP" "$WORK/" 2>/dev/null

desk_first_run "$PROGRAM"
desk_jump s 29
key Return
win "^Sector 29"; sector=$id
fits
SX=$DX; SY=$DY
shot 01-edit-sector
click $sector 282 133        # the light spin, upper arrow
click $sector 282 242        # the floor spin, lower arrow
shot 02-spins
click $sector 100 107        # "3." the floor flat: the chooser
win "Choose New Floor"; chooser=$id
fits
CX=$DX; CY=$DY
shot 03-choose-floor
click $chooser 60 41         # the name field
key ctrl+a; xdotool type --delay 40 FLAT5_4; settle
shot 04-flat-typed
python3 "$SHELL_DESK/find_pixel.py" --differ "$OUTDIR/03-choose-floor.xwd" "$OUTDIR/04-flat-typed.xwd" \
    $((CX + 142)) $((CY + 32)) $((CX + 290)) $((CY + 180)) || fail "the chooser's preview did not change"
click $chooser 73 305        # OK
gone "Choose New Floor"
win "^Sector 29"
shot 05-flat-chosen
python3 "$SHELL_DESK/find_pixel.py" --differ "$OUTDIR/02-spins.xwd" "$OUTDIR/05-flat-chosen.xwd" \
    $((SX + 404)) $((SY + 212)) $((SX + 504)) $((SY + 312)) || fail "the floor preview did not change"
click $sector 55 394         # OK
gone "^Sector 29"
shot 06-map-after
rm -f "$OUTDIR"/*.xwd

desk_save "$WORK/MAP01.wad"
win "Voskmar 1.0"
desk_close 07-exit-question || fail "exit code $?"
python3 "$SHELL_DESK/level_diff.py" --objects /usr/share/games/doom/freedoom2.wad "$WORK/MAP01.wad" MAP01 \
    > "$OUTDIR/diff.txt" || fail "the saved level cannot be read"
cat "$OUTDIR/diff.txt"
python3 - "$OUTDIR/diff.txt" <<'PY' || fail "the saved level does not hold the sector's edits alone"
import sys
rows = [l.split() for l in open(sys.argv[1])]
changed = {r[2]: (r[3], r[4]) for r in rows if r[:2] == ["sector", "29"]}
ok = len(rows) == 3 and set(changed) == {"light", "floor", "floorflat"}
ok = ok and int(changed["light"][1]) == int(changed["light"][0]) + 8
ok = ok and int(changed["floor"][1]) == int(changed["floor"][0]) - 8
ok = ok and changed["floorflat"][1] == "FLAT5_4"
sys.exit(0 if ok else 1)
PY
echo "desktop: sector dialog passed, screenshots in $OUTDIR"
