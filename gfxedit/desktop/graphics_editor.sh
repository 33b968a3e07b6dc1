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
# With the drawing unsaved, the E&xit of "Manage Lumps" asks first and No
# keeps both open. TROOA1 opened again, the PWAD rewritten by another
# program with a lump before TROOA1, S writes the picture where it moved;
# with TROOA1 taken out, S refuses in a message and writes nothing.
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

# The drawing is still unsaved: the E&xit of "Manage Lumps" below asks as
# the editor's own Exit does, and No keeps both open.
win "Manage Lumps"
xdotool key --clearmodifiers alt+x
win "Changes made"
shot 24-lump-tools-exit-asks
answer "Changes made" Escape
gfx_shown || fail "No at the Exit of Manage Lumps closed the graphics editor"
xdotool search --onlyvisible --name "Manage Lumps" >/dev/null || fail "No at its Exit closed Manage Lumps"
echo "desktop: the Exit of Manage Lumps asked; No kept it and the editor open"

key Escape  # back to the list: the strokes are not saved
win "Changes made"; answer "Changes made"

# TROOA1 opened again (its stroke went into its holes, which only "Save as"
# can write); then another program puts a lump of 1,000 bytes before it: S
# writes the picture where the file now holds it, and that lump keeps its
# bytes.
xdotool windowfocus --sync "$editor"
click "$editor" 85 310  # EDIT
python3 "$HERE/rewrite_wad.py" "$WORK/GFX.WAD" before TROOA1 || exit 1
cp "$WORK/GFX.WAD" "$WORK/moved.wad"
touch -d '1 minute ago' "$WORK/GFX.WAD" "$WORK/moved.wad"
gfx_keys() { click "$editor" 85 700; }  # the panel's empty part takes the keys
gfx_keys
xdotool key --clearmodifiers s
# "Saved Successfully" shows for a second; the file's time says it is written.
shot 25-saved-where-it-moved
gfx_saved() { [ "$WORK/GFX.WAD" -nt "$WORK/moved.wad" ]; }
desk_until 10 "S wrote nothing" gfx_saved
python3 "$HERE/rewrite_wad.py" "$WORK/GFX.WAD" same "$WORK/moved.wad" TROOA1 ||
    fail "S wrote outside the place TROOA1 moved to"
echo "desktop: S wrote TROOA1 where it moved; the lump before it kept its bytes"
# Taken out by another program: S says so and writes nothing.
python3 "$HERE/rewrite_wad.py" "$WORK/GFX.WAD" drop TROOA1 || exit 1
cp "$WORK/GFX.WAD" "$WORK/dropped.wad"
gfx_keys
key s
win "Voskmar Error"
shot 26-save-refused
answer "Voskmar Error"
cmp "$WORK/GFX.WAD" "$WORK/dropped.wad" || fail "S wrote into the file that no longer holds TROOA1"
echo "desktop: S refused the file without TROOA1 and wrote nothing"
key Escape  # back to the list: nothing is unsaved
gfx_close
exit 0
