#!/bin/sh
# A door from a sector on the desktop, driven like a mapper with xdotool
# under Xvfb on freedoom2 MAP01: in sectors mode J and "60" make sector 60
# current, F8 opens the Misc operations menu and "D" (Make DOOR from Sector)
# builds the door; the map is zoomed in on it (06-closed-door.png shows the
# closed door, the info panel ceiling = floor = 16), F2 saves. The saved
# PWAD must hold the door: sector 60's ceiling at its floor (16) with
# FLAT20, its two facing lines special 1, its tracks flags 17, nothing else
# of the level changed but their textures and the turned face.
#   door_desk.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
SHELL_DESK=$HERE/../../shell/desktop
. "$HERE/../../scripts/desktop_lib.sh"
desk_need python3
desk_need_game "$PROGRAM"
desk_begin door "$2" 1366x768
cp "$(dirname "$PROGRAM")/VoskBSP" "$WORK/" 2>/dev/null

desk_first_run "$PROGRAM"
desk_jump s 60
shot 01-sector-60-current
key F8
shot 02-misc-menu
key d
shot 03-door-built
# Zoomed in round the pointer, which the jump left on the door.
for i in $(seq 1 16); do key plus; done
shot 04-closed-door

desk_save "$WORK/MAP01.wad"
win "Voskmar 1.0"
desk_close 05-exit-question || fail "exit code $?"
python3 "$SHELL_DESK/level_diff.py" --objects /usr/share/games/doom/freedoom2.wad "$WORK/MAP01.wad" MAP01 \
    > "$OUTDIR/diff.txt" || fail "the saved level cannot be read"
cat "$OUTDIR/diff.txt"
python3 - "$OUTDIR/diff.txt" <<'PY' || fail "the saved level does not hold the door"
import sys
rows = [l.split() for l in open(sys.argv[1])]
sector = {r[2]: r[4] for r in rows if r[:2] == ["sector", "60"]}
specials = sorted(r[1] for r in rows if r[0] == "linedef" and r[2] == "special" and r[4] == "1")
tracks = sorted(r[1] for r in rows if r[0] == "linedef" and r[2] == "flags" and r[4] == "17")
others = [r for r in rows if r[0] not in ("linedef", "sidedef") and r[:2] != ["sector", "60"]]
ok = sector == {"ceiling": "16", "ceilingflat": "FLAT20"} and len(specials) == 2 and len(tracks) >= 1 and not others
print("sector 60", sector, "faces", specials, "tracks", tracks, "other changes", others)
sys.exit(0 if ok else 1)
PY
echo "desktop: door from sector 60 passed, screenshots in $OUTDIR"
