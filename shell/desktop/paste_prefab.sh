#!/bin/sh
# Shapes, paste and prefabs on the desktop, driven like a mapper with
# xdotool under Xvfb on freedoom2 MAP01: a Sunken Pool placed with Alt+R
# after the prefab dialog; a straight stair in open ground (Ctrl+A); a
# sector selected and saved as a prefab PWAD
# (Ctrl+F3), opened again (Ctrl+I) and placed in open ground with a click
# after the "PasteTag" options; then Ctrl+V places the copy buffer once
# more. F2 saves; the saved level holds the pool, the stair's 8 step
# sectors and both pastes.
# 00-prefab-dialog.png shows the dialog with the pictures of its textures
# and flats, 00-pool-sizing.png the pool's outline with its size label
# beside the pointer, 02-paste-outline.png the outline that follows the
# pointer.
#   paste_prefab.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need python3
desk_need_game "$PROGRAM"
desk_begin paste-prefab "$2"
cp "$(dirname "$PROGRAM")/VoskBSP" "$WORK/" 2>/dev/null

desk_first_run "$PROGRAM"
# A Sunken Pool of 32 x 32 in the middle hall.
xdotool mousemove --window "$main" $((WIDTH / 2 + 40)) 500; settle 3
key alt+r
win "Prefabricated Objects"
dialog=$id
xdotool mousemove --window "$dialog" 60 123 click 1; settle 3
for f in "200 19" "200 47"; do
    set -- $f; xdotool mousemove --window "$dialog" "$1" "$2" click 1; settle 2
    key ctrl+a; xdotool type 32; settle 2
done
shot 00-prefab-dialog
answer "Prefabricated Objects"
xdotool mousemove --window "$main" $((WIDTH / 2 + 40)) 500; settle 3
xdotool click 1; settle 5
xdotool mousemove --window "$main" $((WIDTH / 2 + 44)) 504; settle 5
shot 00-pool-sizing
xdotool click 1; settle 10
key Escape
# A small room of the middle hall in sectors mode, saved as a prefab.
key s
xdotool mousemove --window "$main" $((WIDTH / 2 + 150)) 615; settle 3; xdotool click 1; settle 5
shot 01-sector-selected
key ctrl+F3
win "Prefab PWAD"; key ctrl+a; xdotool type "$WORK/room.wad"; key Return
for i in $(seq 1 50); do [ -s "$WORK/room.wad" ] && break; sleep 0.2; done
[ -s "$WORK/room.wad" ] || fail "no prefab written"

# Zoomed out, open ground lies round the level.
xdotool mousemove --window "$main" $((WIDTH / 2)) $((HEIGHT / 2)); settle 3
key minus; key minus; key minus
win "Voskmar 1.0"
key ctrl+i
win "Open Prefab PWAD"; key ctrl+a; xdotool type "$WORK/room.wad"; key Return
win_untitled; key Return
x=$((WIDTH / 10)); y=$((HEIGHT / 5))
xdotool mousemove --window "$main" $((x - 20)) $((y - 20)); settle 3
xdotool mousemove --window "$main" "$x" "$y"; settle 5
shot 02-paste-outline
xdotool click 1; settle 10
shot 03-prefab-placed

# A straight stair of 8 steps in open ground with Ctrl+A.
win "Voskmar 1.0"
xdotool mousemove --window "$main" $((WIDTH / 10)) $((HEIGHT - 250)); settle 3
key ctrl+a
win "Stair Type"
shot 03-stair-type
answer "Stair Type"
xdotool mousemove --window "$main" $((WIDTH / 10)) $((HEIGHT - 250)); settle 3
xdotool click 1; settle 5
shot 03-stair-sizing
xdotool click 1; settle 10
key Escape

# Ctrl+V places the copy buffer (the prefab) once more, lower down.
win "Voskmar 1.0"
key ctrl+v
win_untitled; key Return
xdotool mousemove --window "$main" "$x" $((y + 150)); settle 5
xdotool click 1; settle 10
shot 04-pasted-again

desk_save "$WORK/MAP01.wad"
win "Voskmar 1.0"
key alt+F4
settle 10
xdotool search --onlyvisible --name "Voskmar Confirm" >/dev/null 2>&1 && { shot 05-exit-question; answer "Voskmar Confirm" n; }
desk_wait_end || fail "exit code $?"
python3 "$HERE/level_diff.py" /usr/share/games/doom/freedoom2.wad "$WORK/MAP01.wad" MAP01 > "$OUTDIR/diff.txt" ||
    fail "the saved level cannot be read"
cat "$OUTDIR/diff.txt"
python3 - "$OUTDIR/diff.txt" <<'PY' || fail "the pastes are not in the saved level"
import sys
counts = {l.split()[0]: (int(l.split()[1]), int(l.split()[2])) for l in open(sys.argv[1]) if not l.startswith("flags")}
added = counts["sectors"][1] - counts["sectors"][0]
sys.exit(0 if added >= 11 and counts["linedefs"][1] > counts["linedefs"][0] + 24 else 1)
PY
echo "desktop: paste and prefab passed, screenshots in $OUTDIR"
