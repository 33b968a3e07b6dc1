#!/bin/sh
# The thing dialog's type popup on the desktop, driven with xdotool under
# Xvfb: "ThingEdit" opens with its category menu, "6" opens the enemies;
# the pointer moves onto the first entry and then the second while the
# preview (under the popup) paints each hovered type, and a click chooses
# the second (9). Screenshots go to OUTDIR.
#   popup_desk.sh PROGRAM OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
. "$(dirname "$0")/../../scripts/desktop_lib.sh"
PROGRAM=$1
[ -x "$PROGRAM" ] || { echo "desktop: $PROGRAM is not built, skipped"; exit 77; }
[ -f /usr/share/games/doom/freedoom2.wad ] || { echo "desktop: freedoom2.wad is missing, skipped"; exit 77; }
desk_begin popups "$2" 1366x768
desk_run "$PROGRAM" "$WORK"

# The last output line starting with $1, once there is one.
line()
{
    for i in $(seq 1 200); do
        found=$(grep "^$1" "$OUTDIR/program.out" | tail -n 1)
        [ -n "$found" ] && { echo "$found"; return 0; }
        sleep 0.1
    done
    return 1
}

# Waits for more than $1 preview paints.
paints()
{
    for i in $(seq 1 200); do
        [ "$(grep -c "^preview" "$OUTDIR/program.out")" -gt "$1" ] && return 0
        sleep 0.1
    done
}

line category >/dev/null || fail "no category menu"
settle
shot 01-category-menu
key 6
# FLTK highlights the entry under the pointer once the pointer moves.
xdotool mousemove_relative 1 0
first=$(line "select 2001") || fail "no WM_MENUSELECT from the type popup"
set -- $first
left=$4; top=$5; bottom=$7
height=$((bottom - top))
[ "$height" -ge 10 ] && [ "$height" -le 40 ] || fail "entry height $height"
move $((left + 30)) $((top + height / 2))
shot 02-first-entry
firstPicture=$(line preview) || fail "the preview was not painted while the popup was up"
count=$(grep -c "^preview" "$OUTDIR/program.out")
move $((left + 30)) $((top + height + height / 2))
paints "$count"
shot 03-second-entry
secondPicture=$(line preview)
[ "$secondPicture" != "$firstPicture" ] || fail "the preview did not follow the pointer"
xdotool click 1
desk_wait_end
cat "$OUTDIR/program.out"
grep -q "^type=9 ok=1$" "$OUTDIR/program.out" || fail "the second entry (9) was not chosen"
echo "desktop: type popup hover passed (entries $height pixels high), screenshots in $OUTDIR"
