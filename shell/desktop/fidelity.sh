#!/bin/sh
# The desktop as a new user meets it, under Xvfb on freedoom2 MAP01:
# - "Edit a Level": End selects MAP32 with the list's last page full (the
#   last item on the last row, no empty rows below it);
# - every shown window has a desktop name, the caption-less prompts too
#   ("InputObject" for the jump);
# - things mode: the object tip over a thing is mapped above the main window
#   and shows its text;
# - the linedef dialog's "Sector Tag" prompt on linedef 198 (tag 1) opens
#   with its text selected: typing 42 saves 42; a number out of range names
#   its message window "NumSizeError";
# - a digit pressed at once after a pointer move zooms at the new place (the
#   map as when the pointer rested there first);
# - the project name beside the menus is the same after the info line was
#   drawn again and again (text drawn over itself does not thicken);
# - the 3D viewer's "Place Cursor at View Point" panel is shown, painted,
#   above the main window.
# (The error list's place is checked by checks/desktop/lists_desk.sh.)
# Screenshots go to OUTDIR.
#   fidelity.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need python3 xprop xwininfo
desk_need_game "$PROGRAM"
BIN=$(dirname "$PROGRAM")
desk_begin fidelity "$2"
DESK_XWD=1
cp "$BIN/VoskBSP" "$WORK/" 2>/dev/null

# Whether window $1 lies above window $2 in the desktop's stacking order.
above()
{
    xwininfo -root -children | awk -v a="$(printf '0x%x' "$1")" -v b="$(printf '0x%x' "$2")" '
        $1 == a && !seen { print "above"; exit } $1 == b { seen = 1 }' | grep -q above
}

# Every shown top-level window has a name.
names_present()
{
    for w in $(xdotool search --onlyvisible --maxdepth 1 --name '' 2>/dev/null); do
        [ "$w" = "$(xdotool search --maxdepth 0 --name '' 2>/dev/null | head -n 1)" ] && continue
        [ -n "$(xdotool getwindowname "$w" 2>/dev/null)" ] || fail "window $w has no name ($1)"
    done
}

# --- the first run, with End in the level list ---------------------------------
cp "$PROGRAM" "$WORK/Voskmar" || exit 1
desk_run "$WORK/Voskmar"
win "Voskmar Information"; answer "Voskmar Information"
win "Game Project"; answer "Game Project"
win "Voskmar Confirm"; answer "Voskmar Confirm" Return moving
shown "About Voskmar"; desk_about_closed
win "Voskmar Information"; answer "Voskmar Information"
win "Voskmar - Edit a Level"; levels=$id
names_present "the level dialog"
key End
shot 01-level-list-end
eval "$(xdotool getwindowgeometry --shell --prefix L "$levels")"
# The list (10, 32, 120 x 290 in the dialog): the selected row (dark
# blue) is its last row, and the rows above hold text.
python3 - "$HERE" "$OUTDIR/01-level-list-end.xwd" $((LX + 12)) $((LY + 34)) $((LX + 112)) $((LY + 320)) <<'PY' ||
import sys
sys.path.insert(0, sys.argv[1])
from find_pixel import read_ppm, pixel
shot = read_ppm(sys.argv[2])
l, t, r, b = map(int, sys.argv[3:7])
rows = [y for y in range(t, b) if sum(1 for x in range(l, r)
        if (lambda p: p[0] > 90 and p[1] < 70 and p[2] < 70)(pixel(shot, x, y))) > (r - l) // 2]
print("selected rows", rows[:1], rows[-1:] , "of", t, b)
sys.exit(0 if rows and min(rows) > t + (b - t) * 3 // 4 else 1)
PY
    fail "End did not leave MAP32 on the list's last row"
key Home; key Return
win "Voskmar 1.0"; desk_first_tip_closed; main=$id
eval "$(xdotool getwindowgeometry --shell "$main")"
shot 02-map01-open
names_present "the main window"

# --- the object tip ----------------------------------------------------------------
key t
rest="$((X + 100)) $((Y + 100))"
move $rest
shot 03-things-mode
set -- $(python3 "$HERE/find_pixel.py" --cross "$OUTDIR/03-things-mode.xwd" $((X + 2)) $((Y + 60)) \
         $((X + WIDTH / 2)) $((Y + HEIGHT - 200)))
[ $# -eq 2 ] || fail "no thing found in the map's left half"
xdotool mousemove "$1" "$2"
tip=
for i in $(seq 1 25); do
    tip=$(xdotool search --onlyvisible --maxdepth 1 --name '\([0-9]+\)' 2>/dev/null | tail -n 1)
    [ -n "$tip" ] && break
    sleep 0.2
done
[ -n "$tip" ] || fail "no object tip over the thing"
shot 04-object-tip
above "$tip" "$main" || fail "the object tip \"$(xdotool getwindowname "$tip")\" lies below the main window"
names_present "the object tip"
move $rest

# --- the sector tag prompt ------------------------------------------------------------
desk_jump l 198
key Return
win "LineDef 198"; linedef=$id
shot 05-linedef-dialog
key alt+9
win_untitled; prompt=$id
[ "$(xdotool getwindowname "$prompt")" = Input1 ] || fail "the tag prompt is named \"$(xdotool getwindowname "$prompt")\""
shot 06-sector-tag-prompt
xdotool type --delay 60 99999; key Return
win NumSizeError
shot 07-range-message
names_present "the range message"
key Return
gone NumSizeError
xdotool windowfocus --sync "$prompt"
key ctrl+a; xdotool type --delay 60 1; key Return
gone Input1
key alt+9
win_untitled
xdotool type --delay 60 42
shot 08-sector-tag-typed
key Return
win "LineDef 198"
key Return
gone "LineDef 198"
desk_save "$WORK/tag.wad"
python3 - "$WORK/tag.wad" <<'PY' || fail "linedef 198 was not saved with tag 42"
import struct, sys
data = open(sys.argv[1], "rb").read()
count, at = struct.unpack("<4xii", data[:12])
entries = [struct.unpack("<ii8s", data[at + 16 * i:at + 16 * i + 16]) for i in range(count)]
for i, (pos, size, name) in enumerate(entries):
    if name.rstrip(b"\0") == b"LINEDEFS":
        tag = struct.unpack("<h", data[pos + 14 * 198 + 8:pos + 14 * 198 + 10])[0]
        print("linedef 198 tag", tag)
        sys.exit(0 if tag == 42 else 1)
sys.exit(1)
PY
win "Voskmar 1.0"; main=$id

# --- a key at once after a pointer move -------------------------------------------------
# The map above the view's middle, where the digit leaves the pointer (an
# object tip may show there).
map="$((X + 2)) $((Y + 30)) $((X + WIDTH - 2)) $((Y + HEIGHT / 2 - 40))"
px=$((X + WIDTH / 3)); py=$((Y + HEIGHT / 3))
# The status bar's "Scale" part: the digit's zoom is there once it is done.
scale="$((X + 72)) $((Y + HEIGHT - 18)) $((X + 144)) $((Y + HEIGHT - 2))"
zoomed()
{
    xwd -root -silent >"$WORK/now.xwd" &&
        python3 "$HERE/find_pixel.py" --same "$OUTDIR/09-digit-after-rest.xwd" "$WORK/now.xwd" $scale >/dev/null
}
key End; move $px $py; key 1
shot 09-digit-after-rest
for n in 1 2 3; do
    key End; move $((X + WIDTH * 2 / 3)) $((Y + HEIGHT / 2))
    xdotool mousemove $px $py key 1
    desk_until 20 "the digit did not zoom (try $n)" zoomed
    shot 10-digit-at-once-$n
    # The same view; only the highlight of the line nearest the pointer may
    # differ (a few hundred pixels), where a zoom at the old place moves
    # every line.
    python3 "$HERE/find_pixel.py" --same "$OUTDIR/09-digit-after-rest.xwd" "$OUTDIR/10-digit-at-once-$n.xwd" $map 1000 ||
        fail "the digit zoomed at the pointer's old place (try $n)"
done
key End

# --- the project name beside the menus ----------------------------------------------------
name="$((X + WIDTH / 2)) $Y $((X + WIDTH - 294)) $((Y + 25))"
move $((X + 300)) $((Y + 300))
shot 11-name-once
for n in 1 2 3 4 5 6; do move $((X + 300 + 40 * n)) $((Y + 300 + 20 * n)); done
move $((X + 300)) $((Y + 300))
shot 12-name-redrawn
python3 "$HERE/find_pixel.py" --same "$OUTDIR/11-name-once.xwd" "$OUTDIR/12-name-redrawn.xwd" $name ||
    fail "the project name changed as the info line was drawn again"

# --- the 3D viewer's help panel --------------------------------------------------------------
key asciitilde
win "Voskmar 3D Viewer Help"; panel=$id
shot 13-viewer-help
above "$panel" "$main" || fail "the viewer's help panel lies below the main window"
eval "$(xdotool getwindowgeometry --shell --prefix P "$panel")"
python3 - "$HERE" "$OUTDIR/13-viewer-help.xwd" $((PX + 4)) $((PY + 4)) <<'PY' || fail "the viewer's help panel is not painted"
import sys
sys.path.insert(0, sys.argv[1])
from find_pixel import read_ppm, pixel
p = pixel(read_ppm(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]))
print("panel corner", p)
sys.exit(0 if min(p) > 150 else 1)
PY
xdotool windowfocus --sync "$main"
key Escape
gone "Voskmar 3D Viewer Help"
win "Voskmar 1.0"
