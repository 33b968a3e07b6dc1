#!/bin/sh
# The graphics editor's circle and "Save as" on the desktop, driven like a
# mapper with xdotool under Xvfb: TROOA1 of a PWAD of freedoom2's pictures
# opened with EDIT and zoomed in, P draws the outline circle, "Save as"
# writes CIRCLE.WAD: the picture and the file equal the headless run of
# the same steps (gfxedit_tests' GraphicsEditor.DesktopStrokeFixture);
# CIRCLE.WAD is one of the project's files afterwards: back in the list
# its TROOA1 is the one shown, and the project file names it. Screenshots
# go to OUTDIR.
#   graphics_save_as.sh PROGRAM GFXEDIT_TESTS OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
TESTS=$2
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need /usr/bin/python3
desk_need_game "$PROGRAM"
desk_begin gfx-save-as "$3"
. "$HERE/gfx_trooa1.sh"

# P: the outline circle at image pixel (20, 30); then "Save as" CIRCLE.WAD.
key p
# The circle follows the pointer before the click draws it.
move $((px + 8 * 20 + 1)) $((py + 8 * 30 + 1))
xdotool mousemove $((px + 8 * 20 + 1)) $((py + 8 * 30 + 1)) click 1
settle
shot 24-circle
key a
win "Graphic PWAD"; key ctrl+a; xdotool type "$WORK/CIRCLE.WAD"; key Return
win '^Voskmar$'; key Return
gone '^Voskmar$'
for i in $(seq 1 50); do [ -s "$WORK/CIRCLE.WAD" ] && break; sleep 0.1; done
cmp "$WORK/CIRCLE.WAD" "$WORK/fixtures/CIRCLE.WAD" || fail "CIRCLE.WAD differs from the headless one"
echo "desktop: CIRCLE.WAD equals the headless one"
desk_pictures
gfx_same_as_headless 24-circle gfx-circle
# Back in the list CIRCLE.WAD's TROOA1 is shown beside GFX.WAD's.
key Escape
shot 25-list-after-save-as
case "$(xdotool getwindowname "$editor")" in *TROOA1*CIRCLE.WAD*) ;; *) fail "the list shows $(xdotool getwindowname "$editor")" ;; esac
gfx_close
grep -l "CIRCLE.WAD" "$WORK"/*.PRJ >/dev/null || fail "the project does not list CIRCLE.WAD"
echo "desktop: the project lists CIRCLE.WAD"
exit 0
