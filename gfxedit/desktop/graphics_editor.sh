#!/bin/sh
# The graphics editor on the desktop, driven like a mapper with xdotool under
# Xvfb: a PWAD of freedoom2's TROOA1 and W94_1 is opened, F7's "Voskmar
# Graphics Editor" opens the editor maximised within the screen, "DRAWing
# mode" lists the PWAD's pictures, TROOA1 is chosen and opened with EDIT
# (the colour boxes show the drawing and transparent colours), zoomed in
# with "+", painted with a freehand stroke, and U takes the stroke back:
# the drawing window shows the stroke and then the picture as it was, and
# the picture after the zoom and after the stroke equals the headless run
# of the same steps (gfxedit_tests' GraphicsEditor.DesktopStrokeFixture).
# Screenshots go to OUTDIR.
#   graphics_editor.sh PROGRAM GFXEDIT_TESTS OUTDIR
# Exit 77 (skipped) when Xvfb, xdotool, ImageMagick or freedoom is missing.
PROGRAM=$1
TESTS=$2
HERE=$(cd "$(dirname "$0")" && pwd)
. "$HERE/../../scripts/desktop_lib.sh"
desk_need /usr/bin/python3
desk_need_game "$PROGRAM"
desk_begin gfx-editor "$3"
. "$HERE/gfx_trooa1.sh"

# The colour boxes are filled: the drawing colour, and the transparent
# colour in which the picture's holes show (its top-left pixel is one).
at() { convert "$OUTDIR/21-zoomed.png" -format "%[pixel:p{$1,$2}]" info:; }
panel=$(at $((EX + 5)) $((EY + 90)))
draw=$(at $((EX + 32)) $((EY + 37))); transp=$(at $((EX + 86)) $((EY + 37)))
echo "desktop: drawing colour $draw, transparent colour $transp, panel $panel"
[ "$draw" != "$panel" ] || fail "the drawing colour box is empty"
[ "$transp" = "$(at $px $py)" ] || fail "the transparent colour box shows $transp, the picture's holes $(at $px $py)"
# The headless run's stroke: from image pixel (5, 10) in eight moves. The
# program takes moves that reach it together as one, so a move onto a new
# image pixel (which draws the line to it) is seen drawn before the next;
# a move within the pixel draws nothing and costs no wait.
sx=$((px + 8 * 5 + 1)); sy=$((py + 8 * 10 + 1))
move $sx $sy
xdotool mousedown 1
for d in 4 8 12 16 20 24 28 32; do
    desk_mark
    xdotool mousemove $((sx + d)) $((sy + d / 2))
    [ $(((1 + d) / 8)) = $(((1 + d - 4) / 8)) ] && [ $(((1 + d / 2) / 8)) = $(((1 + (d - 4) / 2) / 8)) ] ||
        desk_until 10 "the stroke's move by $d drew nothing" desk_drawn
done
# The release shows the undo count in the info box.
desk_mark
xdotool mouseup 1
settle
shot 22-stroke
# Forty U presses in one go: the screen is looked at once they are taken.
xdotool key --clearmodifiers --delay 20 $(for i in $(seq 1 40); do printf 'u '; done)
settle
shot 23-undone
desk_pictures
crop="$((EWIDTH - 171))x$((EHEIGHT - 20))+$((EX + 170))+$EY"
for n in 21-zoomed 22-stroke 23-undone; do
    convert "$OUTDIR/$n.png" -crop "$crop" +repage "$OUTDIR/$n-drawing.png" || fail "crop $n"
done
# The picture after the zoom and after the stroke equals the headless one.
gfx_same_as_headless 21-zoomed gfx-zoomed
gfx_same_as_headless 22-stroke gfx-stroke
# The stroke shows; U takes every pixel of it back.
compare -metric AE "$OUTDIR/21-zoomed-drawing.png" "$OUTDIR/22-stroke-drawing.png" null: 2>"$WORK/stroke.ae"
compare -metric AE "$OUTDIR/21-zoomed-drawing.png" "$OUTDIR/23-undone-drawing.png" null: 2>"$WORK/undone.ae"
stroke=$(cut -d' ' -f1 "$WORK/stroke.ae"); undone=$(cut -d' ' -f1 "$WORK/undone.ae")
echo "desktop: stroke changed $stroke pixels; after U $undone differ"
[ "${stroke%%.*}" -gt 0 ] 2>/dev/null || fail "the stroke changed nothing on the screen"
[ "${undone%%.*}" = 0 ] || fail "U left $undone pixels changed"
key Escape  # back to the list: the strokes are not saved
win "Changes made"; answer "Changes made"
gfx_close
exit 0
